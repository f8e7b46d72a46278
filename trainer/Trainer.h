#pragma once

#include "device/DeviceLayer.h"
#include "device/Geometry.h"
#include "device/ScreenProfile.h"
#include "trainer/Message.h"
#include "trainer/MorseTable.h"
#include "trainer/TextColour.h"
#include "trainer/TrainerSettings.h"

#include <string>

namespace trainer {

// The program-wide records, owned by the edition's entry point and handed to every flow by
// reference. Nothing of the program lives in globals, so many trainers can run in one process.
struct Trainer {
    explicit Trainer(DeviceLayer& device) : device(device), profile(device.profile()) {}

    DeviceLayer& device;
    const ScreenProfile& profile;
    TrainerSettings settings;
    MorseTable morseTable;
    Image flagImage;
    Message currentMessage;
    std::string currentPhrase;
    int scoutNumber = 1;
    std::string keyedCode;

    bool night() const { return profile.nightSignalling && settings.night(); }

    // Text colours exist only where the edition has them; elsewhere every text keeps the
    // colour the screen mode starts with.
    void colour(TextColour foreground) {
        if (profile.textColours && foreground != TextColour::Keep) {
            device.setColor(static_cast<int>(foreground), 0);
        }
    }

    // A number shown as a value, then the text colour again.
    void printValue(int number, bool lineEnd) {
        colour(TextColour::Value);
        device.printNumber(static_cast<float>(number), lineEnd);
        colour(TextColour::Text);
    }
};

} // namespace trainer
