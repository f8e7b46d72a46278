/*
 * Prints the edition's main menu and turns the keys 1 to 5 into calls of the modes. The menu is
 * printed once and then polled in a loop without an exit of its own, so control leaves it by an
 * exception. redrawAndShow restores the scene, the text window and the figure first, then enters
 * the same loop.
 */
#include "shell/MainMenu.h"

#include "device/DeviceLayer.h"
#include "keying/AmongYouMode.h"
#include "messages/MessageEditor.h"
#include "morse/MeToYouMode.h"
#include "picture/ScenePicture.h"
#include "shell/OptionsScreen.h"
#include "shell/ShellLayout.h"
#include "trainer/HotKeys.h"
#include "trainer/Trainer.h"

#include <string>

namespace trainer {

void MainMenu::show(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    device.clearTextWindow();
    trainer.colour(TextColour::Text);
    device.enableHotKey(HotKeys::F1);
    printPieces(trainer, shellLayout(trainer.profile.edition).menu);

    // A busy poll made of device steps, so F1 acts while the menu waits.
    const OfferedKeys choices(device, KeyOffer::ofCharacters("12345"));
    for (;;) {
        const std::string choice = device.pollKey();
        if (choice == "1") {
            device.clearTextWindow();
            MeToYouMode::run(trainer);
        }
        if (choice == "2") {
            device.clearTextWindow();
            AmongYouMode::run(trainer);
        }
        if (choice == "5") {
            device.endProgram();
        }
        if (choice == "3") {
            OptionsScreen::run(trainer);
        }
        if (choice == "4") {
            MessageEditor::run(trainer);
        }
        // Waits here between polls instead of spinning. The choice itself comes from the pollKey
        // at the top of the loop.
        device.idleUntilKey();
    }
}

void MainMenu::redrawAndShow(Trainer& trainer) {
    ScenePicture::drawScene(trainer);
    trainer.device.setTextWindow(trainer.profile.windowTop, trainer.profile.windowBottom);
    ScenePicture::putFigureAtRest(trainer);
    show(trainer);
}

} // namespace trainer
