/*
 * Splits a hot key press into two stages: trap() claims the press and queues the key's number, and
 * dispatch() later runs the queued actions from the front. A key takes part once it has been both
 * defined and enabled, in either order. The queue holds each number at most once, so repeated
 * presses before a dispatch run the action once.
 */
#include "device/HotKeyTrap.h"

#include <algorithm>
#include <utility>

namespace trainer {

// Marks a key as running for the length of its action, also when the action leaves by an
// exception (the flows jump away from Esc and R).
class HotKeyTrap::RunningGuard {
  public:
    RunningGuard(HotKeyTrap& trap, int number) : trap_(trap), number_(number) {
        trap_.dispatching_ = true;
        trap_.keys_[number_].running = true;
    }
    ~RunningGuard() {
        trap_.keys_[number_].running = false;
        // Without this reset after a throwing action, later dispatch() calls would return at once;
        // numbers still queued wait for the next call.
        trap_.dispatching_ = false;
    }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

  private:
    HotKeyTrap& trap_;
    int number_;
};

void HotKeyTrap::define(int number, std::uint8_t scanCode, HotKeyStates states) {
    if (!valid(number)) {
        return;
    }
    Key& key = keys_[number];
    key.defined = true;
    key.scanCode = scanCode;
    key.counts = states;
}

void HotKeyTrap::setAction(int number, std::function<void()> action) {
    if (valid(number)) {
        keys_[number].action = std::move(action);
    }
}

void HotKeyTrap::enable(int number) {
    if (valid(number)) {
        keys_[number].on = true;
    }
}

void HotKeyTrap::disable(int number) {
    if (valid(number)) {
        keys_[number].on = false;
        // A press made before the key was turned off must not run its action if the key is enabled
        // again later.
        forget(number);
    }
}

bool HotKeyTrap::enabled(int number) const {
    return valid(number) && keys_[number].on;
}

std::vector<std::uint8_t> HotKeyTrap::scanCodesOn() const {
    std::vector<std::uint8_t> scanCodes;
    for (const Key& key : keys_) {
        if (key.defined && key.on) {
            scanCodes.push_back(key.scanCode);
        }
    }
    std::sort(scanCodes.begin(), scanCodes.end());
    return scanCodes;
}

bool HotKeyTrap::counts(const Key& key, const KeyEvent& press) {
    if (!key.defined || !key.on || key.scanCode != press.scanCode) {
        return false;
    }
    if (key.counts == HotKeyStates::Any) {
        return true;
    }
    return !press.shift && !press.ctrl && !press.alt && !press.capsLock && !press.numLock;
}

bool HotKeyTrap::trap(const KeyEvent& press) {
    // When two enabled keys match the same press, the lower number takes it.
    for (int number = 0; number <= MaxNumber; ++number) {
        if (counts(keys_[number], press)) {
            // A key already waiting for its action keeps its one place in the queue.
            if (!isDue(number)) {
                due_.push_back(number);
            }
            return true;
        }
    }
    return false;
}

bool HotKeyTrap::isDue(int number) const {
    return std::find(due_.begin(), due_.end(), number) != due_.end();
}

void HotKeyTrap::forget(int number) {
    std::erase(due_, number);
}

void HotKeyTrap::dispatch() {
    if (dispatching_) {
        return;
    }
    while (!due_.empty()) {
        int number = due_.front();
        // The number leaves the queue before its action runs, so a press of the same key during
        // the action queues again and is handled by a later turn of this loop.
        due_.pop_front();
        Key& key = keys_[number];
        // A due key without an action is dropped here, its press already used up.
        if (!key.on || !key.action) {
            continue;
        }
        RunningGuard running(*this, number);
        // Calling the copy keeps the running function alive if setAction() replaces the stored one
        // meanwhile.
        std::function<void()> action = key.action; // the action may redefine its own key
        action();
    }
}

} // namespace trainer
