#pragma once

#include "device/Pit.h"

#include <optional>
#include <string>

namespace trainer {

class DeviceLayer;

// The learner's answer, typed as letters on one row while the course sends or after it:
// letters and digits in lower case, a blank between words, Backspace takes the last one
// back, Return ends it. Each character keeps the time it was typed at.
class AnswerEntry {
  public:
    AnswerEntry(int row, int column, int width) : row_(row), column_(column), width_(width) {}

    // Takes every key typed by now; true once Return has ended the answer.
    bool takeKeys(DeviceLayer& device);
    // Waits for keys until Return.
    void finish(DeviceLayer& device);
    // The time of the first character typed, if any.
    std::optional<PitTime> firstTypedAt() const { return firstTypedAt_; }

    const std::string& text() const { return text_; }
    bool ended() const { return ended_; }
    // Escape was pressed: the learner gave up the exercise.
    bool abandoned() const { return abandoned_; }

  private:
    void accept(DeviceLayer& device, char key);
    void show(DeviceLayer& device) const;

    int row_;
    int column_;
    int width_;
    std::string text_;
    std::optional<PitTime> firstTypedAt_;
    bool ended_ = false;
    bool abandoned_ = false;
};

} // namespace trainer
