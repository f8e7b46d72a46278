/*
 * Starts the trainer and then runs its top-level screens in a loop. startUp sets up the device,
 * the Morse table and the scene and shows the title page; after it, run calls the screen named by
 * its entry point. A screen hands over to another by throwing JumpTo, which unwinds it to the
 * loop, so screens do not pile up on the stack. ProgramEnded passes through the loop to
 * runEdition, which turns it into exit status 0.
 */
#include "shell/Program.h"

#include "device/DeviceLayer.h"
#include "morse/MeToYouMode.h"
#include "picture/ScenePalette.h"
#include "picture/ScenePicture.h"
#include "picture/SignalDisplay.h"
#include "shell/MainMenu.h"
#include "shell/ShellLayout.h"
#include "trainer/FlowJump.h"
#include "trainer/HotKeys.h"
#include "trainer/Trainer.h"

#include <string>

namespace trainer {

namespace {

// The Morse codes of some words: each letter's code and "/", each word's last code "//".
std::string morseOfWords(const MorseTable& table, std::string_view words, bool singleSlashAtEnd) {
    std::string codes;
    for (char c : words) {
        if (c == ' ') {
            // The letter before has already added one slash, so this makes the "//" between words:
            // "a b" gives a's code, "//", b's code, "//", or a single "/" at the end if asked for.
            codes += '/';
        } else {
            codes += table.codeAt(table.indexOfCharacter(c));
            codes += '/';
        }
    }
    // Empty words give an empty string, not a lone slash, so such a title line prints as a blank
    // row.
    if (!words.empty() && !singleSlashAtEnd) {
        codes += '/';
    }
    return codes;
}

// The prompt in Morse, under the scene, and dashes signalled until a key is pressed.
void showTitlePage(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const ShellLayout& layout = shellLayout(trainer.profile.edition);
    device.locate(layout.titleRow, 1);
    for (const TitleLine& line : layout.title) {
        trainer.colour(line.colour);
        device.printText(morseOfWords(trainer.morseTable, line.words, line.singleSlashAtEnd),
                         line.lineEnd);
    }
    const OfferedKeys goOn(device, KeyOffer::of({"Space"}));
    for (;;) {
        // The key is polled after each dash, so at least one dash is shown even if a key is
        // already waiting.
        SignalDisplay::showDash(trainer);
        if (!device.pollKey().empty()) {
            break;
        }
    }
    device.clearTextWindow();
}

} // namespace

void Program::startUp(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const ScreenProfile& profile = trainer.profile;
    TrainerSettings& settings = trainer.settings;

    if (profile.backgroundTones) {
        device.setBackgroundSound();
    }
    HotKeys::define(trainer);
    // Must come before showTitlePage, which looks up its letters' codes in this table.
    trainer.morseTable.load();

    // Silent dashes, paced for speed 8, while the title page waits.
    settings.sound = 0;
    settings.speed = 8;
    settings.dayNight = 'd';

    device.setScreenMode();
    if (profile.palette) {
        device.setPalette(EgaPalette);
    }
    ScenePicture::prepareFlag(trainer);
    ScenePicture::drawScene(trainer);
    device.setTextWindow(profile.windowTop, profile.windowBottom);
    if (trainer.night()) {
        return;
    }
    showTitlePage(trainer);
    ScenePicture::putFigureAtRest(trainer);
    // These replace the title page's silent, speed 8 settings with the ones the user starts with.
    settings.sound = 1;
    settings.speed = 6;
    settings.transcription = '1';
}

void Program::run(Trainer& trainer) {
    // Runs outside the try below, so nothing called during start-up may count on a JumpTo being
    // caught here.
    startUp(trainer);
    EntryPoint next = EntryPoint::MainMenu;
    for (;;) {
        try {
            // The cases need no break: both MainMenu functions are [[noreturn]], and MeToYou is
            // the last case. If that one returned, next would be unchanged and the mode would
            // start again.
            switch (next) {
            case EntryPoint::MainMenu:
                MainMenu::show(trainer);
            case EntryPoint::RedrawAndShow:
                MainMenu::redrawAndShow(trainer);
            case EntryPoint::MeToYou:
                MeToYouMode::run(trainer);
            }
        } catch (const JumpTo& jump) {
            next = jump.target;
        }
    }
}

int runEdition(const ScreenProfile& profile, Platform& platform,
               const std::filesystem::path& directory) {
    DeviceLayer device(profile, platform, directory);
    Trainer trainer(device);
    try {
        Program::run(trainer);
    } catch (const ProgramEnded&) {
    }
    return 0;
}

} // namespace trainer
