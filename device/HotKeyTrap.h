#pragma once

#include "device/KeyEvent.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace trainer {

// The trapped keys: which presses are taken away from ordinary input, and the actions they
// make due. Due actions run only from dispatch(), one at a time, in the order of the presses.
class HotKeyTrap {
  public:
    static constexpr int MaxNumber = 31;

    void define(int number, std::uint8_t scanCode, HotKeyStates counts);
    void setAction(int number, std::function<void()> action);
    void enable(int number);
    void disable(int number);
    bool enabled(int number) const;
    std::vector<std::uint8_t> scanCodesOn() const; // of the keys that are on, ascending

    // Takes the press if it is one of a key that is on (or running): true when taken.
    bool trap(const KeyEvent& key);

    bool anyDue() const { return !due_.empty(); }
    // Runs the due actions. Does nothing inside an action: actions never nest.
    void dispatch();

  private:
    struct Key {
        bool defined = false;
        bool on = false;
        bool running = false;
        std::uint8_t scanCode = 0;
        HotKeyStates counts = HotKeyStates::Any;
        std::function<void()> action;
    };
    class RunningGuard;

    static bool valid(int number) { return number >= 0 && number <= MaxNumber; }
    static bool counts(const Key& key, const KeyEvent& press);
    bool isDue(int number) const;
    void forget(int number);

    std::array<Key, MaxNumber + 1> keys_{};
    std::deque<int> due_; // numbers of keys pressed and not yet acted on, in press order
    bool dispatching_ = false;
};

} // namespace trainer
