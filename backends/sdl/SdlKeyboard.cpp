#include "backends/sdl/SdlKeyboard.h"

#include "backends/sdl/SdlScanCodes.h"
#include "device/CodePage437.h"

#include <string>

namespace trainer {
namespace {

bool isModifierOrLock(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// Keys whose character is fixed, whatever the layout.
std::optional<int> fixedCharacter(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    case SDL_SCANCODE_ESCAPE:
        return 27;
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    default:
        return std::nullopt;
    }
}

bool isKeypadDigitOrPoint(SDL_Scancode code) {
    return (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) ||
           code == SDL_SCANCODE_KP_PERIOD;
}

// Keys the PC reports as a zero and the scan code: function keys and the cursor block, and
// the keypad's digits when Num Lock is off (they are its cursor keys then).
bool isExtended(SDL_Scancode code, bool numLock) {
    if ((code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) ||
        (code >= SDL_SCANCODE_INSERT && code <= SDL_SCANCODE_UP)) {
        return true;
    }
    return isKeypadDigitOrPoint(code) && !numLock;
}

KeyEvent stateOf(Uint16 mod, SDL_Scancode code) {
    KeyEvent event;
    event.scanCode = pcScanCode(code);
    event.shift = (mod & KMOD_SHIFT) != 0;
    event.ctrl = (mod & KMOD_CTRL) != 0;
    event.alt = (mod & KMOD_ALT) != 0;
    event.capsLock = (mod & KMOD_CAPS) != 0;
    event.numLock = (mod & KMOD_NUM) != 0;
    return event;
}

} // namespace

bool SdlKeyboard::isFullScreenToggle(const SDL_KeyboardEvent& key) {
    auto code = key.keysym.scancode;
    return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) && !(key.keysym.mod & KMOD_CTRL);
}

void SdlKeyboard::keyDown(const SDL_KeyboardEvent& key, PitTime at) {
    auto code = key.keysym.scancode;
    KeyEvent event = stateOf(key.keysym.mod, code);
    if (isModifierOrLock(code)) {
        return;
    }
    typing_.reset(); // a key before it typed nothing
    if (auto character = fixedCharacter(code)) {
        deliver(event, *character, at);
        return;
    }
    if (isExtended(code, event.numLock)) {
        deliver(event, -1, at);
        return;
    }
    Uint16 mod = key.keysym.mod;
    SDL_Keycode sym = key.keysym.sym;
    bool leftAlt = (mod & KMOD_LALT) != 0;
    if (event.ctrl && !event.alt) {
        // Ctrl and a letter types its control character; other Ctrl chords type nothing.
        if (sym >= SDLK_a && sym <= SDLK_z) {
            deliver(event, static_cast<int>(sym - SDLK_a) + 1, at);
        }
        typing_ = Typing{event, at, true};
        return;
    }
    if (leftAlt && !event.ctrl && event.scanCode != 0) {
        // The PC reports Alt and a typing key as an extended key. (Right Alt is AltGr on
        // many layouts and types characters.)
        deliver(event, -1, at);
        typing_ = Typing{event, at, true};
        return;
    }
    typing_ = Typing{event, at, false};
}

void SdlKeyboard::keyUp(const SDL_KeyboardEvent& key, PitTime at) {
    auto code = key.keysym.scancode;
    if (isModifierOrLock(code)) {
        return;
    }
    KeyEvent event = stateOf(key.keysym.mod, code);
    event.released = true;
    if (event.scanCode != 0) {
        deliver(event, -1, at);
    }
}

void SdlKeyboard::textInput(const char* utf8, Uint16 mod, PitTime at) {
    std::string bytes = utf8ToCodePage437(utf8);
    std::optional<Typing> typing = typing_;
    typing_.reset();
    if (typing && typing->swallowText) {
        return;
    }
    // Text that no key announced (an input method's commit) has no physical key.
    KeyEvent key = typing ? typing->key : stateOf(mod, SDL_SCANCODE_UNKNOWN);
    for (char byte : bytes) {
        deliver(key, static_cast<unsigned char>(byte), at);
    }
}

void SdlKeyboard::expire(PitTime at) {
    if (typing_ && at - typing_->at > TextWait) {
        typing_.reset();
    }
}

std::optional<SdlKeyboard::Press> SdlKeyboard::take() {
    if (ready_.empty()) {
        return std::nullopt;
    }
    Press press = ready_.front();
    ready_.pop_front();
    return press;
}

void SdlKeyboard::deliver(KeyEvent key, int character, PitTime at) {
    key.character = character;
    ready_.push_back({key, at});
}

} // namespace trainer
