// A platform may sleep through the ticks of a signal wait until shortly before its end (the
// web page does); the wait must still end on the very tick it ends on when woken at every one.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "support/TemporaryDirectory.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <string>

namespace trainer::testing {
namespace {

// Sleeps straight to the due time, as the web page does.
class SleepsToDue : public HeadlessPlatform {
  public:
    void sleepUntilDue(PitTime due, PitTime) override {
        ++longSleeps;
        sleepUntil(due);
    }
    int longSleeps = 0;
};

struct Case {
    float speed;
    const char* dayNight;
    PitTime startsIntoTick;
};

PitTime endOfWait(HeadlessPlatform& platform, const Case& c, SignalWait wait) {
    TemporaryDirectory directory;
    DeviceLayer device(egaProfile, platform, directory.path());
    Trainer trainer(device);
    trainer.settings.speed = c.speed;
    trainer.settings.dayNight = c.dayNight;
    device.setScreenMode();
    platform.advance(5 * PitUnitsPerTick + c.startsIntoTick);
    SignalTiming::wait(trainer, wait);
    return platform.now();
}

TEST(SignalWaitThroughTicks, EndsOnTheSameTickAsWhenWokenAtEveryTick) {
    const Case cases[] = {
        {1, "d", 0},     {1, "n", 40000}, {6, "d", 1},     {6, "n", 65535},
        {6, "d", 32768}, {9, "d", 0},     {9, "n", 20000}, {3, "d", 60000},
    };
    const SignalWait waits[] = {SignalWait::DotHold, SignalWait::DashHold, SignalWait::Recovery,
                                SignalWait::CharacterGap, SignalWait::WordGap};
    int longSleeps = 0;
    for (const Case& c : cases) {
        for (SignalWait wait : waits) {
            SCOPED_TRACE("speed " + std::to_string(c.speed) + " " + c.dayNight + ", " +
                         std::to_string(c.startsIntoTick) + " into the tick, wait " +
                         std::to_string(static_cast<int>(wait)));
            HeadlessPlatform everyTick;
            SleepsToDue throughTicks;
            EXPECT_EQ(endOfWait(throughTicks, c, wait), endOfWait(everyTick, c, wait));
            longSleeps += throughTicks.longSleeps;
        }
    }
    EXPECT_GT(longSleeps, 0) << "no wait slept through its ticks";
}

} // namespace
} // namespace trainer::testing
