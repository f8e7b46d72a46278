#pragma once

// A small emulated PC for device and flow tests: the headless platform, the device layer of
// one edition and a fresh directory of its own, with helpers to press keys and read the text
// grid. The test calls the device (or a flow) itself; a hook on the platform's sleep may act
// while the program waits.
//
// Keys are taken in the order pressed, one per wake-up of the machine, as in the runner and
// the window: after a device operation has taken a key, the next one reaches the machine only
// once it has slept (idle, or any wait; the sleep then ends at once). Keys that come during a
// wait (a read, a tone) pile up in the buffer and their hot keys act at the next step: a
// hot-key action that waits for a key (the alphabet card) then reads the first ordinary key in
// the buffer, which may be one typed before the hot key. Give presses times (inTicks) to place
// them inside a wait.

#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "support/Keys.h"
#include "support/TemporaryDirectory.h"

#include <optional>
#include <string>
#include <string_view>

namespace trainer::testing {

class TestMachine {
  public:
    // A program that waits for a key with none queued stops with HeadlessIdle after this much
    // program time, instead of sleeping for ever.
    static constexpr PitTime DefaultIdleLimit = 3600 * PitUnitsPerSecond;

    explicit TestMachine(const ScreenProfile& profile = egaProfile)
        : device(profile, platform, directory.path()) {
        platform.idleLimit = DefaultIdleLimit;
        device.setScreenMode();
    }

    // A key press now, or at the given program time.
    void press(const KeyEvent& key, std::optional<PitTime> at = {}) { platform.pressKey(key, at); }
    // A plain character (code page 437 byte) as its key on a US keyboard (see typingKey).
    void press(char character, KeyLocks locks = {}, std::optional<PitTime> at = {}) {
        press(typingKey(character, locks), at);
    }
    // A named key ("F1", "Esc", "Left" ...; see PcKeyboard) as the keyboard reports it.
    void pressNamed(std::string_view name, KeyLocks locks = {}, std::optional<PitTime> at = {}) {
        press(namedKey(name, locks), at);
    }

    // Every byte of the text as a key press, all at the same moment (now, or at).
    void type(std::string_view text, std::optional<PitTime> at = {}) {
        for (char c : text) {
            press(c, {}, at);
        }
    }
    void typeLine(std::string_view text, std::optional<PitTime> at = {}) {
        type(text, at);
        press('\r', {}, at);
    }

    // pollKey as a program waiting for a key calls it: looks, and sleeps until the next key
    // comes, until a key reaches it or none is left to come. Keys reach the machine one per
    // wake-up, so that keys pressed together take a look each.
    std::string pollKeyAsKeysCome() {
        for (;;) {
            std::string key = device.pollKey();
            if (!key.empty() || !platform.keysPending()) {
                return key;
            }
            device.idle();
        }
    }

    // Row r of the text grid without the blanks at either end ...
    std::string row(int r) const {
        std::string text = rowKeepingIndent(r);
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    // ... or only without those at its end.
    std::string rowKeepingIndent(int r) const {
        std::string text = device.rowText(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    PitTime now() { return platform.now(); }
    PitTime inTicks(int ticks) { return platform.now() + ticks * PitUnitsPerTick; }

    // Every row that shows something, numbered, for failure messages.
    std::string screen() const {
        std::string text;
        for (int r = 1; r <= device.profile().rows; ++r) {
            if (std::string shown = rowKeepingIndent(r); !shown.empty()) {
                text += (r < 10 ? " " : "") + std::to_string(r) + "|" + shown + "\n";
            }
        }
        return text;
    }

    TemporaryDirectory directory;
    HeadlessPlatform platform;
    DeviceLayer device;
};

} // namespace trainer::testing
