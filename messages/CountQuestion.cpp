#include "messages/CountQuestion.h"

#include "trainer/Trainer.h"

#include <cmath>

namespace trainer {

float askWithCount(Trainer& trainer, const CountQuestion& question, int count,
                   bool keepLeadColour) {
    DeviceLayer& device = trainer.device;
    if (!keepLeadColour) {
        trainer.colour(TextColour::Text);
    }
    device.printText(question.beforeCount, false);
    trainer.printValue(count, false);
    device.printText(question.afterCount, question.lineEndAfterCount);
    if (*question.question != '\0') {
        device.printText(question.question, false);
    }
    return device.readNumber("");
}

// A fraction names no message file, so it is asked again like a number out of range.
bool isMessageNumber(float number, int lowest, int count) {
    return number >= static_cast<float>(lowest) && number <= static_cast<float>(count) &&
           std::floor(number) == number;
}

} // namespace trainer
