#pragma once

#include <cstdint>

namespace trainer {

// One key press as the PC keyboard reports it.
struct KeyEvent {
    int character = -1;        // code page 437 byte 0..255, or -1 for an extended key
    std::uint8_t scanCode = 0; // PC set-1 make code
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// Which modifier and lock states make a key count as a hot key.
enum class HotKeyStates {
    Any,       // every Shift, Ctrl, Alt and lock state
    Unshifted, // no Shift, Ctrl or Alt held; Caps Lock and Num Lock off
};

} // namespace trainer
