#pragma once

#include "device/HotKeyTrap.h"
#include "device/KeyTransition.h"
#include "device/Platform.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace trainer {

// The keyboard buffer. Presses are taken from the platform, hot keys are trapped on the way,
// and the rest are kept as bytes: a character, or a zero followed by the scan code. Releases
// are never kept as bytes; while transitions are watched, every key going down or coming up
// is kept besides, with its time.
class Keyboard {
  public:
    Keyboard(Platform& platform, HotKeyTrap& hotKeys) : platform_(platform), hotKeys_(hotKeys) {}

    void takeEvents(); // every press that has happened by now
    bool empty() const { return buffer_.empty(); }
    std::optional<std::uint8_t> takeByte();
    std::string takeKey(); // "", one character, or "\0" + scan code
    void clear() { buffer_.clear(); }

    void watchTransitions(bool on);
    std::optional<KeyTransition> takeTransition();

  private:
    Platform& platform_;
    HotKeyTrap& hotKeys_;
    std::deque<std::uint8_t> buffer_;
    bool watching_ = false;
    std::bitset<256> held_;
    std::deque<KeyTransition> transitions_;

    void noteTransition(const KeyEvent& key);
};

} // namespace trainer
