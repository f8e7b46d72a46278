/*
 * Turns single key presses into a string of dots, dashes and slashes in trainer.keyedCode,
 * sounding or showing each signal as it is keyed. A pass draws the day or night screen, then loops
 * on keys until Return or Esc; Esc clears the code and starts the pass again, Return hands it to
 * the decoder for review. Silence counts as input: each character gap without a key adds a slash,
 * which the decoder reads as the end of a letter or as a space.
 */
#include "keying/KeyingInput.h"

#include "device/DeviceLayer.h"
#include "device/KeyEvent.h"
#include "keying/KeyingLayout.h"
#include "keying/MorseDecoder.h"
#include "picture/SignalDisplay.h"
#include "trainer/HotKeys.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <string>

namespace trainer {

namespace {

using KeyByte::Escape;
using KeyByte::Return;

const KeyingLayout& layoutOf(const Trainer& trainer) {
    return keyingLayout(trainer.profile.edition);
}

void drawDayScreen(Trainer& trainer, KeyingCaller caller) {
    // The status goes first because its last piece puts the cursor at the top of the window, where
    // the scout line and the legend follow.
    const KeyingLayout& layout = layoutOf(trainer);
    printPieces(trainer, layout.dayStatus);
    if (caller == KeyingCaller::AmongYou) {
        printPieces(trainer, layout.dayScout);
    }
    printPieces(trainer, layout.legend);
}

// The lamp needs the whole screen, and the alphabet card would be drawn over it.
void drawNightScreen(Trainer& trainer, KeyingCaller caller) {
    DeviceLayer& device = trainer.device;
    const KeyingLayout& layout = layoutOf(trainer);
    // A lamp signal leaves its rectangle as the graphics viewport, so the windows are reset before
    // clearing; otherwise a restart or the second scout would clear only part of the screen.
    device.setTextWindow();
    device.resetGraphicsViewport();
    device.clearScreen();
    device.disableHotKey(HotKeys::F1);
    trainer.settings.transcription.assign(1, '0'); // nothing keyed is echoed at night
    if (caller == KeyingCaller::AmongYou) {
        printPieces(trainer, layout.nightScout);
    }
    printPieces(trainer, layout.nightStatus);
}

void startKeying(Trainer& trainer, KeyingCaller caller) {
    DeviceLayer& device = trainer.device;
    // Esc restarts the keying and r is refused here, so neither may be trapped.
    device.disableHotKey(HotKeys::Esc);
    device.disableHotKey(HotKeys::R);
    trainer.keyedCode.clear();
    device.clearTextWindow();
    if (trainer.night()) {
        drawNightScreen(trainer, caller);
    } else {
        drawDayScreen(trainer, caller);
    }
}

// The next key, or "" once a character gap has passed without one. The gap follows the
// speed of the moment, so a speed key pressed while waiting changes this very wait.
std::string waitForKey(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const double start = device.clockSeconds();
    std::string key;
    while (key.empty() && !(device.clockSeconds() - start >
                            SignalTiming::duration(trainer, SignalWait::CharacterGap))) {
        key = device.pollKey();
        if (key.empty()) {
            device.idle();
        }
    }
    return key;
}

void append(Trainer& trainer, char sign) {
    trainer.keyedCode += sign;
    if (trainer.settings.transcriptionOn()) {
        trainer.device.printText(std::string(1, sign), false);
    }
}

void signal(Trainer& trainer, KeyingCaller caller, SignalKind kind) {
    append(trainer, kind == SignalKind::Dot ? '.' : '-');
    if (caller == KeyingCaller::AmongYou) {
        if (kind == SignalKind::Dot) {
            SignalDisplay::showDot(trainer);
        } else {
            SignalDisplay::showDash(trainer);
        }
    } else {
        SignalTiming::playTone(trainer, kind);
    }
}

// The pause costs the scout no slash: collect calls waitForKey afterwards, which takes a new start
// time.
void pause(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const PauseLayout& pause = layoutOf(trainer).pause;
    const TextCursor cursor = device.saveCursor();
    device.locate(trainer.profile.promptRow, 1);
    device.printText(pause.message, pause.lineEnd);
    waitForAnyKey(device);
    device.locate(trainer.profile.promptRow, 1);
    device.printSpaces(pause.blanks);
    device.restoreCursor(cursor);
}

// Sounds whatever the sound setting: the scout must hear that the key was not taken.
void refuse(DeviceLayer& device) {
    device.tone(400, 3);
    device.tone(300, 3);
    device.tone(400, 3);
}

enum class KeyingEnd { Returned, Restart };

KeyingEnd collect(Trainer& trainer, KeyingCaller caller) {
    for (;;) {
        const std::string key = waitForKey(trainer);
        if (key.empty()) {
            // The first gap after .- closes the letter and a second one becomes a space: .-//-.
            // reads as A, space, N once Return adds its slash.
            append(trainer, '/');
        } else if (key == ".") {
            signal(trainer, caller, SignalKind::Dot);
        } else if (key == "-") {
            signal(trainer, caller, SignalKind::Dash);
        } else if (key[0] == Escape) {
            return KeyingEnd::Restart;
        } else if (key == "p" || key == "P") {
            pause(trainer);
        } else if (key[0] == Return) {
            // The decoder looks a code up only when it meets a slash, so without this one the last
            // letter would be lost.
            append(trainer, '/');
            return KeyingEnd::Returned;
        } else {
            refuse(trainer.device);
        }
    }
}

} // namespace

void KeyingInput::run(Trainer& trainer, KeyingCaller caller) {
    {
        // The inner block ends the offer of these keys before the review asks its own question;
        // restarts stay inside it.
        const OfferedKeys keying(trainer.device, KeyOffer::of({".", "-", "Return", "p", "Esc"}));
        do {
            startKeying(trainer, caller);
        } while (collect(trainer, caller) == KeyingEnd::Restart);
    }
    MorseDecoder::askAndReview(trainer, trainer.keyedCode);
}

} // namespace trainer
