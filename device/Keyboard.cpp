/*
 * Sorts the platform's key events into two queues: bytes for the program to read and, while
 * watching is on, timed transitions. takeEvents fills both, so it must run before the take calls
 * can see anything new; these return nothing once their queue is empty.
 */
#include "device/Keyboard.h"

namespace trainer {

void Keyboard::takeEvents() {
    while (auto press = platform_.takeKeyEvent()) {
        // Noted before the checks below, so that releases and trapped hot keys still count as
        // transitions though they leave no byte.
        noteTransition(*press);
        if (press->released || hotKeys_.trap(*press)) {
            continue;
        }
        if (press->character > 0 && press->character < 256) {
            buffer_.push_back(static_cast<std::uint8_t>(press->character));
        } else {
            buffer_.push_back(0); // extended key (or a character 0): its scan code follows
            buffer_.push_back(press->scanCode);
        }
    }
}

void Keyboard::watchTransitions(bool on) {
    watching_ = on;
    // With held keys forgotten, a key already down when watching starts goes down at its next
    // repeat; released without one, it gives no transition.
    held_.reset();
    transitions_.clear();
}

std::optional<KeyTransition> Keyboard::takeTransition() {
    if (transitions_.empty()) {
        return std::nullopt;
    }
    KeyTransition transition = transitions_.front();
    transitions_.pop_front();
    return transition;
}

// A repeated press of a key already down is no transition.
void Keyboard::noteTransition(const KeyEvent& key) {
    if (!watching_ || key.scanCode == 0 || held_[key.scanCode] == !key.released) {
        return;
    }
    held_[key.scanCode] = !key.released;
    transitions_.push_back({key.scanCode, !key.released, platform_.now()});
}

std::optional<std::uint8_t> Keyboard::takeByte() {
    if (buffer_.empty()) {
        return std::nullopt;
    }
    std::uint8_t byte = buffer_.front();
    buffer_.pop_front();
    return byte;
}

std::string Keyboard::takeKey() {
    auto first = takeByte();
    if (!first) {
        return {};
    }
    std::string key(1, static_cast<char>(*first));
    // A zero is only half a key, so the scan code behind it is taken along: 0 then 0x48 for Up.
    if (*first == 0) {
        if (auto scan = takeByte()) {
            key.push_back(static_cast<char>(*scan));
        }
    }
    return key;
}

} // namespace trainer
