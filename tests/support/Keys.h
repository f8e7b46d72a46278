#pragma once

// Key presses as the PC keyboard reports them, built from the one scan-code table of the
// device (device/ScanCodes.h).

#include "device/KeyEvent.h"
#include "device/ScanCodes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trainer::testing {

// Modifiers held and locks on for one press.
struct KeyLocks {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

inline KeyEvent withLocks(KeyEvent key, const KeyLocks& locks) {
    key.shift = key.shift || locks.shift;
    key.ctrl = locks.ctrl;
    key.alt = locks.alt;
    key.capsLock = locks.capsLock;
    key.numLock = locks.numLock;
    return key;
}

// A plain character (code page 437 byte) as its key on a US keyboard; a character that no key
// types comes with scan code 0. Letters follow Shift and Caps Lock as the keyboard does:
// typingKey('R', {.capsLock = true}) is R typed with Caps Lock on and no Shift.
inline KeyEvent typingKey(char character, const KeyLocks& locks = {}) {
    KeyEvent key;
    key.character = static_cast<std::uint8_t>(character);
    if (auto found = keyTyping(key.character)) {
        key.scanCode = found->key->scanCode;
        key.shift = isLetterKey(*found->key) ? found->shift != locks.capsLock : found->shift;
    }
    return withLocks(key, locks);
}

// An extended key (F1, the arrows, the keypad ...) by its scan code: no character.
inline KeyEvent extendedKey(std::uint8_t scanCode, const KeyLocks& locks = {}) {
    KeyEvent key;
    key.scanCode = scanCode;
    return withLocks(key, locks);
}

// A named key ("F1", "Esc", "Return", "Left" ...; see PcKeyboard).
inline KeyEvent namedKey(std::string_view name, const KeyLocks& locks = {}) {
    const KeyCap* cap = keyNamed(name);
    if (cap == nullptr) {
        throw std::invalid_argument("no key named " + std::string(name));
    }
    if (isExtendedKey(*cap)) {
        return extendedKey(cap->scanCode, locks);
    }
    KeyEvent key;
    key.scanCode = cap->scanCode;
    key.character = locks.shift ? cap->shifted : cap->character;
    return withLocks(key, locks);
}

} // namespace trainer::testing
