#include "morse/PhraseSender.h"

#include "device/DeviceLayer.h"
#include "morse/SenderLayout.h"
#include "picture/SignalDisplay.h"
#include "trainer/HotKeys.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

enum class CharacterClass { LetterOrDigit, UpperCaseLetter, Blank, Other };

// The tests run in this order; anything the table cannot send rejects the phrase.
CharacterClass classOf(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
        return CharacterClass::LetterOrDigit;
    }
    if (c >= 'A' && c <= 'Z') {
        return CharacterClass::UpperCaseLetter;
    }
    if (c == ' ') {
        return CharacterClass::Blank;
    }
    return CharacterClass::Other;
}

void printStatus(Trainer& trainer, std::span<const TextPiece> pieces) {
    trainer.device.locate(trainer.profile.statusRow, 1);
    printPieces(trainer, pieces);
}

// By night the lamp covers the whole picture: the text may use the whole screen, the card
// would cover the lamp, and a transcription would give the message away.
void prepareNight(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    device.setTextWindow();
    device.resetGraphicsViewport();
    device.disableHotKey(HotKeys::F1);
    trainer.settings.transcription.assign(1, '0'); // a plain = "0" trips a GCC 12 false warning
}

void drawStatus(Trainer& trainer) {
    if (trainer.night()) {
        prepareNight(trainer);
        printStatus(trainer, NightStatus);
    } else {
        printStatus(trainer, dayStatusOf(trainer.profile.edition));
    }
    trainer.device.locate(trainer.profile.windowTop, 1);
}

void sendCharacter(Trainer& trainer, char character) {
    const std::string& code =
        trainer.morseTable.codeAt(trainer.morseTable.indexOfCharacter(character));
    for (char signal : code) {
        if (signal == '.') {
            SignalDisplay::showDot(trainer);
        } else {
            SignalDisplay::showDash(trainer);
        }
    }
    if (trainer.settings.transcriptionOn()) {
        trainer.device.printText(code + "/", false);
    }
    SignalTiming::wait(trainer, SignalWait::CharacterGap);
}

void sendBlank(Trainer& trainer) {
    SignalTiming::wait(trainer, SignalWait::WordGap);
    if (trainer.settings.transcriptionOn()) {
        trainer.device.printText("/", false);
    }
}

void reject(Trainer& trainer, char character) {
    trainer.device.printText(std::string(1, character), false);
    trainer.colour(RejectionColour);
    trainer.device.printText(RejectionText, true);
}

} // namespace

SendOutcome PhraseSender::send(Trainer& trainer, const std::string& phrase) {
    // The phrase and its length are taken once, when the sending starts.
    const std::string text = phrase; // NOLINT(performance-unnecessary-copy-initialization)
    const OfferedKeys onlyHotKeys(trainer.device, KeyOffer{});
    drawStatus(trainer);
    for (const char character : text) {
        switch (classOf(static_cast<unsigned char>(character))) {
        case CharacterClass::LetterOrDigit:
            sendCharacter(trainer, character);
            break;
        case CharacterClass::UpperCaseLetter:
            sendCharacter(trainer, static_cast<char>(character + 32));
            break;
        case CharacterClass::Blank:
            sendBlank(trainer);
            break;
        case CharacterClass::Other:
            reject(trainer, character);
            return SendOutcome::Rejected;
        }
    }
    return SendOutcome::Sent;
}

} // namespace trainer
