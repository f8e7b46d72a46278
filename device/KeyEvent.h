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
    // The key was let go. Typed input never sees a release; only whoever watches the keys'
    // transitions (a straight key held down) does.
    bool released = false;
};

// The bytes of the keys that flows answer by name.
namespace KeyByte {
inline constexpr char Backspace = '\b';
inline constexpr char Return = '\r';
inline constexpr char Escape = '\x1b';
} // namespace KeyByte

// Which modifier and lock states make a key count as a hot key.
enum class HotKeyStates {
    Any,       // every Shift, Ctrl, Alt and lock state
    Unshifted, // no Shift, Ctrl or Alt held; Caps Lock and Num Lock off
};

} // namespace trainer
