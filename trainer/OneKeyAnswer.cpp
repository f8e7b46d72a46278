/*
 * Reads single-key answers from the device, offering the expected keys through a local object
 * while it waits. An extended key arrives as a zero followed by its scan code, so a zero calls for
 * a second read; otherwise the scan code would be taken for the next key.
 */
#include "trainer/OneKeyAnswer.h"

#include "device/DeviceLayer.h"

namespace trainer {

namespace {

char readOneKey(DeviceLayer& device) {
    const char key = device.readKey();
    if (key == '\0') {
        device.readKey();
    }
    return key;
}

} // namespace

void waitForAnyKey(DeviceLayer& device) {
    const OfferedKeys goOn(device, KeyOffer::of({"Space"}));
    readOneKey(device);
}

bool askYesNo(DeviceLayer& device, const std::function<void()>& ask,
              const std::function<void()>& askAgain, ExtendedKeyAnswers extended) {
    const OfferedKeys yesOrNo(device, KeyOffer::of({"s", "n"}));
    // Without a text of its own for repeats, the first question is asked again.
    const std::function<void()>& again = askAgain ? askAgain : ask;
    ask();
    for (;;) {
        const char key = device.readKey();
        if (key == '\0') {
            device.readKey(); // the scan code, taken as a wrong key of its own at most
            again();
            if (extended == ExtendedKeyAnswers::Two) {
                again();
            }
            continue;
        }
        if (key == 's' || key == 'S') {
            return true;
        }
        if (key == 'n' || key == 'N') {
            return false;
        }
        again();
    }
}

int readDigitKey(DeviceLayer& device) {
    const OfferedKeys digits(device, KeyOffer::ofCharacters("1234567890"));
    const char key = readOneKey(device);
    // The result 0 does not tell the "0" key from a key that is no digit.
    return key >= '0' && key <= '9' ? key - '0' : 0;
}

} // namespace trainer
