#pragma once

// A small emulated PC for flow tests: the headless platform, the device layer of one edition
// and a fresh directory of its own, with helpers to press keys and read the text grid.
//
// Keys are taken in the order pressed, one per wake-up of the machine, as in the runner and
// the window: after a device operation has taken a key, the next one reaches the machine only
// once it has slept (idle, or any wait; the sleep then ends at once). Keys that come during a
// wait (a read, a tone) pile up in the buffer and their hot keys act at the next step: a
// hot-key action that waits for a key (the alphabet card) then reads the first ordinary key in
// the buffer, which may be one typed before the hot key. Give presses times (inTicks) to place
// them inside a wait.

#include "device/DeviceLayer.h"
#include "device/HeadlessPlatform.h"
#include "device/ScanCodes.h"
#include "editions/ScreenProfiles.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trainer {

// Modifiers held and locks on for one press.
struct KeyLocks {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

class TestDirectory {
  public:
    TestDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trainer-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a test directory");
        }
        path_ = pattern;
    }
    ~TestDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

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

    // A plain character (code page 437 byte) as its key on a US keyboard. Letters follow
    // Shift and Caps Lock as the keyboard does: press('R', {.capsLock = true}) is R typed with
    // Caps Lock on and no Shift.
    void press(char character, KeyLocks locks = {}, std::optional<PitTime> at = {}) {
        KeyEvent key;
        key.character = static_cast<std::uint8_t>(character);
        if (auto found = keyTyping(key.character)) {
            key.scanCode = found->key->scanCode;
            key.shift = isLetterKey(*found->key) ? found->shift != locks.capsLock || locks.shift
                                                 : found->shift || locks.shift;
        } else {
            key.shift = locks.shift; // a character of no key of its own: scan code 0
        }
        apply(key, locks);
        platform.pressKey(key, at);
    }

    // A named key ("F1", "Esc", "Left" ...; see PcKeyboard) as the keyboard reports it.
    void pressNamed(std::string_view name, KeyLocks locks = {}, std::optional<PitTime> at = {}) {
        const KeyCap* cap = keyNamed(name);
        if (cap == nullptr) {
            throw std::invalid_argument("no key named " + std::string(name));
        }
        if (isExtendedKey(*cap)) {
            pressExtended(cap->scanCode, locks, at);
        } else {
            KeyEvent key;
            key.scanCode = cap->scanCode;
            key.character = locks.shift ? cap->shifted : cap->character;
            key.shift = locks.shift;
            apply(key, locks);
            platform.pressKey(key, at);
        }
    }

    // An extended key (F1, arrows ...) by its scan code.
    void pressExtended(std::uint8_t scanCode, KeyLocks locks = {}, std::optional<PitTime> at = {}) {
        KeyEvent key;
        key.character = -1;
        key.scanCode = scanCode;
        key.shift = locks.shift;
        apply(key, locks);
        platform.pressKey(key, at);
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

    TestDirectory directory;
    HeadlessPlatform platform;
    DeviceLayer device;

  private:
    static void apply(KeyEvent& key, const KeyLocks& locks) {
        key.ctrl = locks.ctrl;
        key.alt = locks.alt;
        key.capsLock = locks.capsLock;
        key.numLock = locks.numLock;
    }
};

} // namespace trainer
