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

YesNo readYesNo(DeviceLayer& device) {
    const OfferedKeys yesOrNo(device, KeyOffer::of({"s", "n"}));
    switch (readOneKey(device)) {
    case 's':
    case 'S':
        return YesNo::Yes;
    case 'n':
    case 'N':
        return YesNo::No;
    default:
        return YesNo::Other;
    }
}

bool askYesNo(DeviceLayer& device, const std::function<void()>& ask,
              const std::function<void()>& askAgain) {
    ask();
    for (;;) {
        switch (readYesNo(device)) {
        case YesNo::Yes:
            return true;
        case YesNo::No:
            return false;
        case YesNo::Other:
            (askAgain ? askAgain : ask)();
        }
    }
}

int readDigitKey(DeviceLayer& device) {
    const OfferedKeys digits(device, KeyOffer::ofCharacters("1234567890"));
    const char key = readOneKey(device);
    return key >= '0' && key <= '9' ? key - '0' : 0;
}

} // namespace trainer
