#pragma once

#include "device/KeyEvent.h"
#include "device/Pit.h"

#include <SDL.h>

#include <deque>
#include <optional>

namespace trainer {

// Turns SDL's key and text events into the PC keyboard's key presses. The scan code always
// names the physical key; the character of a typing key comes from SDL's text event that
// follows its key-down, so the user's layout, dead keys and accents decide it.
class SdlKeyboard {
  public:
    struct Press {
        KeyEvent key;
        PitTime arrivedAt;
    };

    // Alt+Enter belongs to the window (full screen on and off), never to the program.
    static bool isFullScreenToggle(const SDL_KeyboardEvent& key);

    void keyDown(const SDL_KeyboardEvent& key, PitTime at);
    // A key let go: a release with its scan code (none for a modifier or lock key).
    void keyUp(const SDL_KeyboardEvent& key, PitTime at);
    // `mod`: SDL's modifier state now, for text that no key-down announced.
    void textInput(const char* utf8, Uint16 mod, PitTime at);
    // A typing key whose text has not come within this long typed nothing (a dead key, or a
    // character SDL gives no text for): it is forgotten.
    void expire(PitTime at);

    bool hasPress() const { return !ready_.empty(); }
    std::optional<Press> take();

    static constexpr PitTime TextWait = PitUnitsPerSecond / 10;

  private:
    struct Typing {
        KeyEvent key;
        PitTime at;
        bool swallowText; // the press was already delivered; its text must not be
    };

    void deliver(KeyEvent key, int character, PitTime at);

    std::deque<Press> ready_;
    std::optional<Typing> typing_;
};

} // namespace trainer
