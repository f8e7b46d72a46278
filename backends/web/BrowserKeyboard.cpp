#include "backends/web/BrowserKeyboard.h"

#include "backends/web/DomScanCodes.h"
#include "device/CodePage437.h"
#include "device/ScanCodes.h"

#include <array>
#include <string>

namespace trainer {
namespace {

constexpr std::array<std::string_view, 13> ModifierAndLockCodes{
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft",
    "MetaRight", "CapsLock",   "NumLock",     "ScrollLock",   "OSLeft",  "OSRight"};

bool isModifierOrLock(const BrowserKey& key) {
    for (std::string_view code : ModifierAndLockCodes) {
        if (key.code == code) {
            return true;
        }
    }
    // Some layouts report AltGr, Shift and the like only by their key names.
    return key.key == "AltGraph" || key.key == "Shift" || key.key == "Control" ||
           key.key == "Alt" || key.key == "Meta" || key.key == "CapsLock" || key.key == "NumLock";
}

// Keys whose character is fixed, whatever the layout.
std::optional<int> fixedCharacter(std::string_view code) {
    if (code == "Enter" || code == "NumpadEnter") {
        return 13;
    }
    if (code == "Escape") {
        return 27;
    }
    if (code == "Backspace") {
        return 8;
    }
    if (code == "Tab") {
        return 9;
    }
    return std::nullopt;
}

bool isKeypadDigitOrPoint(std::string_view code) {
    return code == "NumpadDecimal" ||
           (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9');
}

// Keys the PC reports as a zero and the scan code: function keys and the cursor block, and
// the keypad's digits when Num Lock is off (they are its cursor keys then).
bool isExtended(std::string_view code, bool numLock) {
    constexpr std::array<std::string_view, 10> CursorBlock{
        "Insert",   "Delete",  "Home",      "End",       "PageUp",
        "PageDown", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"};
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' &&
        code[1] <= '9') {
        return true; // F1 to F12
    }
    for (std::string_view cursor : CursorBlock) {
        if (code == cursor) {
            return true;
        }
    }
    return isKeypadDigitOrPoint(code) && !numLock;
}

// The one character a key typed, in code page 437; none for a key's name ("Dead", "F13") or
// a character the code page lacks.
std::optional<int> typedCharacter(std::string_view key) {
    char32_t codePoint = 0;
    if (key.empty() || decodeUtf8(key, codePoint) != key.size()) {
        return std::nullopt;
    }
    std::optional<std::uint8_t> byte = toCodePage437(codePoint);
    if (!byte || *byte == 0) {
        return std::nullopt;
    }
    return *byte;
}

KeyEvent stateOf(const BrowserKey& key) {
    KeyEvent event;
    event.scanCode = pcScanCodeOf(key.code);
    event.shift = (key.state & BrowserKey::Shift) != 0;
    event.ctrl = (key.state & BrowserKey::Ctrl) != 0;
    event.alt = (key.state & BrowserKey::Alt) != 0;
    event.capsLock = (key.state & BrowserKey::CapsLock) != 0;
    event.numLock = (key.state & BrowserKey::NumLock) != 0;
    return event;
}

// A character from no physical key (a text field, a phone's keyboard) comes as the key of a US
// keyboard that types it would: with that key's scan code, and Shift where it takes Shift.
KeyEvent asTypedOnUsKeyboard(KeyEvent event, int character) {
    if (auto typing = keyTyping(character)) {
        event.scanCode = typing->key->scanCode;
        event.shift = event.shift || typing->shift;
    }
    return event;
}

KeyEvent withCharacter(KeyEvent event, int character) {
    event.character = character;
    return event;
}

} // namespace

std::optional<KeyEvent> BrowserKeyboard::release(const BrowserKey& key) {
    if (isModifierOrLock(key)) {
        return std::nullopt;
    }
    KeyEvent event;
    event.scanCode = pcScanCodeOf(key.code);
    event.released = true;
    if (event.scanCode == 0) {
        return std::nullopt;
    }
    return event;
}

std::optional<KeyEvent> BrowserKeyboard::press(const BrowserKey& key) {
    if (isModifierOrLock(key) || (key.state & BrowserKey::Meta)) {
        return std::nullopt;
    }
    KeyEvent event = stateOf(key);
    if (auto character = fixedCharacter(key.code)) {
        return withCharacter(event, *character);
    }
    if (isExtended(key.code, event.numLock)) {
        return withCharacter(event, -1);
    }
    // AltGr arrives as Ctrl and Alt on some systems, as its own state on others: either way it
    // types the layout's third character.
    const bool altGraph = (key.state & BrowserKey::AltGraph) != 0 || (event.ctrl && event.alt);
    if (event.ctrl && !altGraph) {
        // Ctrl and a letter types its control character; other Ctrl chords type nothing.
        std::optional<int> letter = typedCharacter(key.key);
        if (letter && *letter >= 'a' && *letter <= 'z') {
            return withCharacter(event, *letter - 'a' + 1);
        }
        if (letter && *letter >= 'A' && *letter <= 'Z') {
            return withCharacter(event, *letter - 'A' + 1);
        }
        return std::nullopt;
    }
    if (event.alt && !altGraph && event.scanCode != 0) {
        // The PC reports Alt and a typing key as an extended key.
        return withCharacter(event, -1);
    }
    std::optional<int> character = typedCharacter(key.key);
    if (!character) {
        return std::nullopt;
    }
    if (key.code.empty()) {
        event = asTypedOnUsKeyboard(event, *character);
    }
    return withCharacter(event, *character);
}

} // namespace trainer
