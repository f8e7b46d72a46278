/*
 * Sends a stored message to the user phrase by phrase and takes an answer after each one. The
 * message is picked by number or drawn at random, then kept in the trainer together with the
 * phrase being sent. Each phrase passes through a ready prompt, the sending, an end prompt and the
 * keyed answer. The run never returns: it leaves through the end-of-transmission prompt, or starts
 * the mode again when a phrase holds a character that cannot be sent.
 */
#include "morse/MeToYouMode.h"

#include "keying/KeyingInput.h"
#include "messages/MessageStore.h"
#include "morse/MeToYouLayout.h"
#include "morse/PhraseSender.h"
#include "trainer/FlowJump.h"
#include "trainer/HotKeys.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

#include <algorithm>

namespace trainer {

namespace {

void printLines(DeviceLayer& device, std::span<const char* const> lines) {
    for (const char* line : lines) {
        device.printText(line, true);
    }
}

void printWithBlanks(DeviceLayer& device, std::span<const TextAndBlanks> pieces) {
    for (const TextAndBlanks& piece : pieces) {
        device.printText(piece.text, false);
        // A piece may have no blanks, as the last one of the 40-column end of transmission.
        if (piece.blanks > 0) {
            device.printSpaces(piece.blanks);
        }
    }
}

[[noreturn]] void endOfTransmission(Trainer& trainer, const MeToYouLayout& layout) {
    trainer.device.locate(trainer.profile.statusRow, 1);
    printWithBlanks(trainer.device, layout.endOfTransmission);
    waitForAnyKey(trainer.device);
    HotKeys::endTransmission(trainer);
}

// Must not return: run would go on to choose among 0 messages, where no number is valid.
[[noreturn]] void noMessage(Trainer& trainer, const MeToYouLayout& layout) {
    trainer.device.locate(trainer.profile.windowTop, 1);
    printLines(trainer.device, layout.noMessageLines);
    endOfTransmission(trainer, layout);
}

int askNumber(Trainer& trainer, const MeToYouLayout& layout, int count) {
    for (;;) {
        const float number = askWithCount(trainer, layout.numberQuestion, count, true);
        if (isMessageNumber(number, 1, count)) {
            return static_cast<int>(number);
        }
    }
}

int drawNumber(Trainer& trainer, int count) {
    trainer.device.seedRandomFromClock();
    // The cast drops the fraction: with 5 messages a draw of 0.5 gives 2.5, then 2, then message
    // 3, and a draw of 0 gives message 1.
    const int drawn = static_cast<int>(trainer.device.randomUnit() * static_cast<float>(count)) + 1;
    return std::min(drawn, count); // a draw just under 1 can round up to the count itself
}

int chooseMessage(Trainer& trainer, const MeToYouLayout& layout, int count) {
    const bool chosen = askYesNo(trainer.device, [&] {
        trainer.device.clearTextWindow();
        trainer.device.printText(layout.choiceQuestion, true);
    });
    return chosen ? askNumber(trainer, layout, count) : drawNumber(trainer, count);
}

// The rest of the message is given up. The keys are switched off here because the jump skips the
// end of transmitPhrase, which otherwise does it.
[[noreturn]] void restartAfterRejection(Trainer& trainer) {
    HotKeys::disableTransmissionKeys(trainer);
    trainer.device.closeAllFiles();
    jumpTo(EntryPoint::MeToYou);
}

// One phrase from its ready prompt to its answer. R leaves the sending (or a prompt) by
// RestartPhrase; the loop then sends the phrase again from its beginning and goes on with
// the end-of-phrase prompt and the answer, as after an ordinary sending.
void transmitPhrase(Trainer& trainer, const MeToYouLayout& layout, const std::string& phrase) {
    DeviceLayer& device = trainer.device;
    trainer.currentPhrase = phrase;
    HotKeys::enableTransmissionKeys(trainer);
    bool restarted = false;
    for (;;) {
        try {
            // A repeat skips the ready prompt, so R pressed at that prompt starts the sending at
            // once.
            if (!restarted) {
                printLines(device, layout.readyLines);
                waitForAnyKey(device);
            }
            device.clearTextWindow();
            if (PhraseSender::send(trainer, trainer.currentPhrase) == SendOutcome::Rejected) {
                restartAfterRejection(trainer);
            }
            device.locate(trainer.profile.statusRow, 1);
            printWithBlanks(device, layout.endOfPhrase);
            waitForAnyKey(device);
            device.clearTextWindow();
            KeyingInput::run(trainer, KeyingCaller::MeToYou);
            break;
        } catch (const RestartPhrase&) {
            restarted = true;
        }
    }
    HotKeys::disableTransmissionKeys(trainer);
}

} // namespace

void MeToYouMode::run(Trainer& trainer) {
    const MeToYouLayout& layout = meToYouLayoutOf(trainer.profile.edition);
    MessageStore store(trainer.device, trainer.profile.edition);
    // A directory that cannot be listed is treated like one without messages.
    const int count = store.count().value_or(0);
    if (count < 1) {
        noMessage(trainer, layout);
    }
    const int number = chooseMessage(trainer, layout, count);
    // A file that is missing or cannot be read gives no phrases, so the loop is skipped and the
    // end prompt follows directly.
    trainer.currentMessage = store.readMessage(number);
    // The loop holds references into this copy, which stay valid even if the trainer's current
    // message is replaced during a phrase.
    const Message message = trainer.currentMessage;
    for (const std::string& phrase : message.phrases) {
        transmitPhrase(trainer, layout, phrase);
    }
    endOfTransmission(trainer, layout);
}

} // namespace trainer
