#pragma once

#include "device/KeyEvent.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace trainer {

// One keydown event of the browser, as the page hands it over.
struct BrowserKey {
    std::string_view code; // KeyboardEvent.code: the physical key
    std::string_view key;  // KeyboardEvent.key, UTF-8: the character typed, or the key's name
    std::uint32_t state = 0;

    // The bits of `state`.
    static constexpr std::uint32_t Shift = 1, Ctrl = 2, Alt = 4, AltGraph = 8, CapsLock = 16,
                                   NumLock = 32, Meta = 64, Released = 128;
};

// Turns the browser's keydown events into the PC keyboard's key presses, as the window does
// with SDL's: the scan code names the physical key, the character is the one the user's
// layout typed (accents included) in code page 437, and a character the code page lacks types
// nothing. A repeated keydown is a press like any other. A character of no physical key (an
// empty code: a text field, a phone's keyboard) comes as the US keyboard's key typing it.
namespace BrowserKeyboard {

// Nothing for a modifier or lock key alone, a chord of the browser's own (the Meta key),
// or a key that types no character the PC has.
std::optional<KeyEvent> press(const BrowserKey& key);
// A keyup (state Released): the physical key let go; nothing for a modifier or lock key.
std::optional<KeyEvent> release(const BrowserKey& key);

} // namespace BrowserKeyboard

} // namespace trainer
