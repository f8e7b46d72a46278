/*
 * Asks the edition's option questions in table order, then jumps to the main menu. A question's
 * field selects both the value shown as current and the setting that the answer overwrites. Each
 * answer is stored at once, so leaving the screen halfway by an exception keeps the answers
 * already given.
 */
#include "shell/OptionsScreen.h"

#include "device/DeviceLayer.h"
#include "shell/ShellLayout.h"
#include "trainer/FlowJump.h"
#include "trainer/Trainer.h"

#include <string>

namespace trainer {

namespace {

void printValue(Trainer& trainer, SettingField field) {
    DeviceLayer& device = trainer.device;
    const TrainerSettings& settings = trainer.settings;
    switch (field) {
    case SettingField::Sound:
    case SettingField::Speed:
        device.printNumber(field == SettingField::Sound ? settings.sound : settings.speed, false);
        // ")" goes onto the number's trailing blank.
        device.locate(std::nullopt, device.cursorColumn() - 1);
        break;
    case SettingField::Transcription:
        device.printText(settings.transcription, false);
        break;
    case SettingField::DayNight:
        device.printText(settings.dayNight, false);
        break;
    }
}

// The key must already have passed the question's acceptedKeys, since nothing is checked here: for
// Speed, '7' becomes 7.0f through key - '0', and a letter would give a meaningless number.
void store(TrainerSettings& settings, SettingField field, char key) {
    switch (field) {
    case SettingField::Sound:
        settings.sound = static_cast<float>(key - '0');
        break;
    case SettingField::Transcription:
        settings.transcription = std::string(1, key);
        break;
    case SettingField::Speed:
        settings.speed = static_cast<float>(key - '0');
        break;
    case SettingField::DayNight:
        // The letter keeps the case it was typed in: 'N' is stored as "N", not "n".
        settings.dayNight = std::string(1, key);
        break;
    }
}

// The offer lasts only for this one read: the answers object goes out of scope on return, so
// asking again makes a new offer.
char readOfferedKey(DeviceLayer& device, const OptionQuestion& question) {
    const OfferedKeys answers(
        device, KeyOffer::ofCharacters(question.acceptedKeys).with(KeyOffer::of({"Return"})));
    return device.readKey();
}

// Asks until the key is accepted or Return keeps the value; any other key asks again on the
// next line. An extended key is two keys here: its zero and its scan code.
void ask(Trainer& trainer, const OptionQuestion& question) {
    DeviceLayer& device = trainer.device;
    for (;;) {
        trainer.colour(TextColour::Text);
        if (!question.firstLine.empty()) {
            device.printText(question.firstLine, true);
        }
        device.printText(question.prompt, false);
        trainer.colour(TextColour::Value);
        printValue(trainer, question.field);
        trainer.colour(TextColour::Text);
        device.printText(")", false);
        const char key = readOfferedKey(device, question);
        // Printed before the key is judged, so Return and refused keys move the cursor on too, and
        // a repeated question starts on a fresh line.
        for (int i = 0; i < question.lineEndsAfterKey; ++i) {
            device.printText("", true);
        }
        if (key == '\r') {
            return;
        }
        if (key != '\0' && question.acceptedKeys.find(key) != std::string_view::npos) {
            store(trainer.settings, question.field, key);
            return;
        }
    }
}

} // namespace

void OptionsScreen::run(Trainer& trainer) {
    trainer.device.clearTextWindow();
    trainer.colour(TextColour::Text);
    for (const OptionQuestion& question : shellLayout(trainer.profile.edition).options) {
        ask(trainer, question);
    }
    jumpTo(EntryPoint::MainMenu);
}

} // namespace trainer
