/*
 * Builds the learner's answer from single key presses and redraws it in place after each change.
 * Taking keys drains what the device has ready and returns, so it can be called again and again
 * while something else runs; finishing repeats it with idling in between until the answer has
 * ended.
 */
#include "course/AnswerEntry.h"

#include "device/DeviceLayer.h"
#include "device/KeyEvent.h"

#include <cctype>

namespace trainer {

namespace {

using KeyByte::Backspace;
using KeyByte::Escape;
using KeyByte::Return;

} // namespace

bool AnswerEntry::takeKeys(DeviceLayer& device) {
    while (!ended_) {
        const std::string key = device.pollKey();
        if (key.empty()) {
            break;
        }
        if (key.size() == 1) {
            accept(device, key[0]);
        }
    }
    return ended_;
}

void AnswerEntry::finish(DeviceLayer& device) {
    while (!takeKeys(device)) {
        device.idle();
    }
}

void AnswerEntry::accept(DeviceLayer& device, char key) {
    const auto byte = static_cast<unsigned char>(key);
    if (key == Return || key == Escape) {
        ended_ = true;
        abandoned_ = key == Escape;
        return;
    }
    if (key == Backspace) {
        if (!text_.empty()) {
            text_.pop_back();
        }
    } else if ((std::isalnum(byte) || key == ' ') && byte < 128 &&
               static_cast<int>(text_.size()) < width_) {
        // Set once and kept when Backspace empties the text again.
        if (!firstTypedAt_) {
            firstTypedAt_ = device.now();
        }
        text_.push_back(static_cast<char>(std::tolower(byte)));
    } else {
        return;
    }
    show(device);
}

// Written where the row is, the cursor put back where the caller had it.
void AnswerEntry::show(DeviceLayer& device) const {
    const TextCursor cursor = device.saveCursor();
    device.locate(row_, column_);
    device.printText(text_, false);
    // Blanks out the rest of the field, which erases the character that Backspace took away.
    device.printSpaces(width_ - static_cast<int>(text_.size()));
    device.restoreCursor(cursor);
}

} // namespace trainer
