#include "keying/MorseDecoder.h"

#include "device/DeviceLayer.h"
#include "keying/KeyingLayout.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

// True when the scout wants the review. Any other key than s or n asks again in place.
bool wantsReview(Trainer& trainer, const ReviewLayout& layout) {
    DeviceLayer& device = trainer.device;
    const auto ask = [&] {
        device.printText("", true);
        device.printText(layout.question, true);
    };
    return askYesNo(device, ask, [&] {
        device.locate(device.cursorRow() - 2, 1);
        ask();
    });
}

void review(Trainer& trainer, const ReviewLayout& layout, const std::string& keyedCode) {
    DeviceLayer& device = trainer.device;
    if (layout.blanksBeforeDecoding > 0) {
        const int row = device.cursorRow();
        device.locate(row, 1);
        device.printSpaces(layout.blanksBeforeDecoding);
        device.locate(row, 1);
    }
    trainer.colour(TextColour::Value);
    std::string currentCode;
    for (char sign : keyedCode) {
        if (sign != '/') {
            currentCode += sign;
        } else if (currentCode.empty()) {
            device.printText(" ", false);
        } else {
            MorseDecoder::decodeCharacter(trainer, currentCode);
        }
    }
    printPieces(trainer, layout.closingPrompt);
    device.printSpaces(10);
    waitForAnyKey(device);
}

} // namespace

void MorseDecoder::askAndReview(Trainer& trainer, const std::string& keyedCode) {
    const ReviewLayout& layout = keyingLayout(trainer.profile.edition).review;
    if (wantsReview(trainer, layout)) {
        review(trainer, layout, keyedCode);
    }
    trainer.device.clearTextWindow();
}

// A code the table does not hold is shown as keyed, so the scout sees where it went wrong.
// The colour is left at 3 after it, as the decoded characters that follow show.
void MorseDecoder::decodeCharacter(Trainer& trainer, std::string& currentCode) {
    const int index = trainer.morseTable.indexOfCode(currentCode);
    if (index != 0) {
        currentCode.clear();
        trainer.device.printText(std::string(1, trainer.morseTable.characterAt(index)), false);
        return;
    }
    trainer.colour(TextColour::Value);
    trainer.device.printText(currentCode, false);
    trainer.colour(TextColour::Text);
    currentCode.clear();
}

} // namespace trainer
