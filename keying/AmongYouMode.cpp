#include "keying/AmongYouMode.h"

#include "device/DeviceLayer.h"
#include "keying/KeyingInput.h"
#include "trainer/FlowJump.h"
#include "trainer/HotKeys.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

// True for another pass; any key but s or n asks again on the next line, an extended key
// twice.
bool anotherPass(DeviceLayer& device) {
    return askYesNo(
        device, [&] { device.printText("Ancora (s/n)?", true); }, {}, ExtendedKeyAnswers::Two);
}

} // namespace

void AmongYouMode::run(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    do {
        HotKeys::enableDigits(trainer);
        for (int scout = 1; scout <= ScoutsPerPass; ++scout) {
            trainer.scoutNumber = scout;
            KeyingInput::run(trainer, KeyingCaller::AmongYou);
        }
        HotKeys::disableDigits(trainer);
    } while (anotherPass(device));

    // Keying by night has covered the picture and widened the text window. The last lamp
    // signal left its rectangle as the graphics viewport, which would limit the clearing.
    if (trainer.night()) {
        device.resetGraphicsViewport();
        device.clearScreen();
        jumpTo(EntryPoint::RedrawAndShow);
    }
    jumpTo(EntryPoint::MainMenu);
}

} // namespace trainer
