// Typed entry: any sequence of key presses given to readLine and readNumber must end
// (Return) or run out of keys, and never crash or write outside the screen.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"

#include <cstddef>
#include <cstdint>

using namespace trainer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    HeadlessPlatform platform;
    platform.idleLimit = PitUnitsPerSecond; // out of keys: the entry is over
    DeviceLayer device(data[0] & 1 ? cgaProfile : egaProfile, platform);
    device.setScreenMode();
    for (std::size_t i = 1; i < size; ++i) {
        KeyEvent key;
        if (data[i] == 0 && i + 1 < size) {
            key.character = -1;
            key.scanCode = data[++i];
        } else {
            key.character = data[i];
        }
        platform.pressKey(key);
    }
    try {
        for (int round = 0; round < 64; ++round) {
            if (round % 2 == 0) {
                device.readLine("", round % 4 == 0);
            } else {
                device.readNumber("");
            }
        }
    } catch (const HeadlessIdle&) {
        // every key has been read
    }
    return 0;
}
