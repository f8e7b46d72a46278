#pragma once

namespace trainer {

// The places a flow can hand control to without ever coming back. A flow throws a JumpTo;
// the program loop that owns the entry points catches it and starts the target afresh, so
// the stack never grows however long the program runs.
enum class EntryPoint {
    MainMenu,      // clear the text window and show the menu
    RedrawAndShow, // after a night transmission: scene again, figure at rest, then the menu
    MeToYou,       // the me-to-you transmission from its start (after a rejected phrase)
};

struct JumpTo {
    EntryPoint target;
};

[[noreturn]] inline void jumpTo(EntryPoint target) {
    throw JumpTo{target};
}

// The R hot key: caught by the me-to-you phrase loop, which sends the current phrase again.
struct RestartPhrase {};

} // namespace trainer
