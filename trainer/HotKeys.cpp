/*
 * Sets up the trapped keys and carries out what they do. define() enters the keys with the device
 * and attaches the actions; the enable and disable functions then switch groups of them as
 * transmissions begin and end. A digit changes the shared speed setting and returns to the
 * interrupted code, while Esc and R never return: they throw, and the flow they interrupt is
 * unwound to whoever catches the jump.
 */
#include "trainer/HotKeys.h"

#include "device/DeviceLayer.h"
#include "trainer/AlphabetCard.h"
#include "trainer/FlowJump.h"
#include "trainer/HotKeyLayout.h"
#include "trainer/SpeedLegend.h"
#include "trainer/Trainer.h"

#include <array>

namespace trainer {

namespace {

// The number is the handle for enabling, disabling and attaching an action; the scan code matters
// only when the key is defined.
struct HotKeyDefinition {
    int number;
    std::uint8_t scanCode;
    HotKeyStates counts;
};

// F1 counts in every shift and lock state; the others only unshifted, so that r with Caps
// Lock on and the digits with Num Lock on stay ordinary keys.
constexpr auto Definitions = std::to_array<HotKeyDefinition>({
    {HotKeys::F1, 59, HotKeyStates::Any},
    {HotKeys::Digit9, 10, HotKeyStates::Unshifted},
    {HotKeys::Esc, 1, HotKeyStates::Unshifted},
    {HotKeys::R, 19, HotKeyStates::Unshifted},
    {18, 2, HotKeyStates::Unshifted},
    {19, 3, HotKeyStates::Unshifted},
    {20, 4, HotKeyStates::Unshifted},
    {21, 5, HotKeyStates::Unshifted},
    {22, 6, HotKeyStates::Unshifted},
    {23, 7, HotKeyStates::Unshifted},
    {24, 8, HotKeyStates::Unshifted},
    {25, 9, HotKeyStates::Unshifted},
});

void forEachDigit(Trainer& trainer, void (DeviceLayer::*operation)(int)) {
    for (int digit = 1; digit <= 9; ++digit) {
        (trainer.device.*operation)(HotKeys::digitKey(digit));
    }
}

} // namespace

// Digits 1 to 8 give 18 to 25, and 9 is the exception with 15. The plain numbers in Definitions
// must agree with this, or a digit's action would go to the wrong key.
int HotKeys::digitKey(int digit) {
    return digit == 9 ? Digit9 : 17 + digit;
}

void HotKeys::define(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    for (const HotKeyDefinition& key : Definitions) {
        device.defineHotKey(key.number, key.scanCode, key.counts);
    }
    // The actions hold the trainer by reference, so it must outlive them.
    device.setHotKeyAction(F1, [&trainer] { AlphabetCard::show(trainer); });
    device.setHotKeyAction(Esc, [&trainer] { endTransmission(trainer); });
    device.setHotKeyAction(R, [&trainer] { restartPhrase(trainer); });
    for (int digit = 1; digit <= 9; ++digit) {
        // The digit is captured by value, since the loop variable is gone when the key is pressed.
        device.setHotKeyAction(digitKey(digit), [&trainer, digit] { speedKey(trainer, digit); });
    }
}

void HotKeys::enableDigits(Trainer& trainer) {
    forEachDigit(trainer, &DeviceLayer::enableHotKey);
}

void HotKeys::disableDigits(Trainer& trainer) {
    forEachDigit(trainer, &DeviceLayer::disableHotKey);
}

// F1 is not in this group, so switching the transmission keys leaves it as it was.
void HotKeys::enableTransmissionKeys(Trainer& trainer) {
    trainer.device.enableHotKey(Esc);
    trainer.device.enableHotKey(R);
    enableDigits(trainer);
}

void HotKeys::disableTransmissionKeys(Trainer& trainer) {
    trainer.device.disableHotKey(Esc);
    trainer.device.disableHotKey(R);
    disableDigits(trainer);
}

void HotKeys::speedKey(Trainer& trainer, int speed) {
    trainer.settings.speed = static_cast<float>(speed);
    showSpeed(trainer);
}

// May run in the middle of other printing, so the cursor is put back. The colour is not saved but
// always left at Text.
void HotKeys::showSpeed(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const TextCursor cursor = device.saveCursor();
    device.locate(trainer.profile.statusRow, SpeedFigureColumn);
    trainer.colour(TextColour::Name);
    device.printNumber(trainer.settings.speed, false);
    trainer.colour(TextColour::Text);
    device.restoreCursor(cursor);
}

void HotKeys::endTransmission(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    // Switched off first, because the throw below skips any clean-up in the interrupted flow.
    disableTransmissionKeys(trainer);
    if (hotKeyLayout(trainer.profile.edition).endRestoresWindowAndF1) {
        // Must come before clearTextWindow, so that the normal window is cleared and not one a
        // transmission has set.
        device.setTextWindow(trainer.profile.windowTop, trainer.profile.windowBottom);
        device.enableHotKey(F1);
    }
    // The abandoned flow gets no chance to close its files.
    device.closeAllFiles();
    device.clearTextWindow();
    if (trainer.night()) {
        // Night signals have left the picture area dark: clear and draw the scene again. The
        // lamp's rectangle may still be the graphics viewport, which would limit the clearing.
        device.resetGraphicsViewport();
        device.clearScreen();
        jumpTo(EntryPoint::RedrawAndShow);
    }
    jumpTo(EntryPoint::MainMenu);
}

// The transmission keys stay enabled, as the same transmission goes on with the phrase sent again.
void HotKeys::restartPhrase(Trainer& trainer) {
    trainer.device.clearTextWindow();
    throw RestartPhrase{};
}

} // namespace trainer
