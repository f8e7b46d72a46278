// Where the program only waits for a key, it tells the platform so: the window then sleeps
// until the key instead of waking at every tick. Waits that end by time still sleep tick by
// tick, and on the virtual clock both come out the same.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "shell/MainMenu.h"
#include "support/Keys.h"
#include "support/TemporaryDirectory.h"
#include "trainer/HotKeys.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace trainer::testing {
namespace {

class CountingPlatform : public HeadlessPlatform {
  public:
    void sleepUntil(PitTime deadline) override {
        ++tickSleeps;
        HeadlessPlatform::sleepUntil(deadline);
    }
    void sleepUntilKey(PitTime nextTick) override {
        ++keySleeps;
        HeadlessPlatform::sleepUntil(nextTick);
    }
    int tickSleeps = 0;
    int keySleeps = 0;
};

struct Machine {
    Machine() : device(egaProfile, platform, dir.path()), trainer(device) {
        trainer.morseTable.load();
        HotKeys::define(trainer);
        device.setScreenMode();
    }
    TemporaryDirectory dir;
    CountingPlatform platform;
    DeviceLayer device;
    Trainer trainer;
};

TEST(KeyWait, WaitsForAKeyAloneSleepUntilTheKeyAndTimedWaitsByTicks) {
    const PitTime keyAt = 2 * PitUnitsPerSecond + 1234;
    struct Case {
        const char* what;
        char key;
        std::function<void(Machine&)> wait;
        bool untilKey;
    };
    const std::array<Case, 4> cases{{
        {"a key read", 'x', [](Machine& m) { EXPECT_EQ(m.device.readKey(), 'x'); }, true},
        {"a typed line", 'x', [](Machine& m) { EXPECT_EQ(m.device.readLine("Nome", true), "x"); },
         true},
        {"the main menu", '5',
         [](Machine& m) { EXPECT_THROW(MainMenu::show(m.trainer), ProgramEnded); }, true},
        {"a character gap", 'x',
         [](Machine& m) { SignalTiming::wait(m.trainer, SignalWait::CharacterGap); }, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.platform.pressKey(typingKey(c.key), keyAt);
        m.platform.pressKey(typingKey('\r'), keyAt + 1);
        const int tickSleepsBefore = m.platform.tickSleeps;
        c.wait(m);
        if (c.untilKey) {
            EXPECT_GT(m.platform.keySleeps, 30) << "a sleep of a tick each, headless";
            EXPECT_EQ(m.platform.tickSleeps, tickSleepsBefore);
            EXPECT_GE(m.platform.now(), keyAt) << "the key ended the wait";
        } else {
            EXPECT_EQ(m.platform.keySleeps, 0);
            EXPECT_GT(m.platform.tickSleeps, tickSleepsBefore);
        }
    }
}

// F1 at the menu still shows the alphabet card: a hot key acts at the step after the key
// ends the sleep.
TEST(KeyWait, AHotKeyActsAtTheMenuThatSleepsUntilAKey) {
    Machine m;
    m.platform.pressKey(namedKey("F1"), PitUnitsPerSecond);
    int shown = 0;
    m.platform.onSleep = [&](PitTime deadline) {
        for (int row = 1; row <= m.device.profile().rows; ++row) {
            shown += m.device.rowText(row).find("Batti un tasto") != std::string::npos;
        }
        if (shown > 0 && !m.platform.keysPending()) {
            m.platform.pressKey(typingKey('5'));
            m.platform.pressKey(typingKey('5'), m.platform.now() + PitUnitsPerSecond);
        }
        return deadline;
    };
    EXPECT_THROW(MainMenu::show(m.trainer), ProgramEnded);
    EXPECT_GT(shown, 0) << "the alphabet card came up";
}

} // namespace
} // namespace trainer::testing
