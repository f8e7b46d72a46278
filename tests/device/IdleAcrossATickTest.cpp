// A picture that takes long to show may carry the clock over a tick boundary inside idle();
// the wait that called idle() must still end on the tick it is due on, not one tick later.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trainer {
namespace {

// Showing a picture takes a millisecond of the clock, as drawing a window does.
class SlowScreen : public HeadlessPlatform {
  public:
    void present(const Framebuffer& screen) override {
        HeadlessPlatform::present(screen);
        advance(PitUnitsPerSecond / 1000);
    }
};

TEST(IdleAcrossATick, AWaitEndsOnItsDueTickWhenShowingThePictureCrossesATick) {
    SlowScreen platform;
    DeviceLayer device(egaProfile, platform, std::filesystem::temp_directory_path());
    Trainer trainer(device);
    trainer.settings.speed = 9; // a recovery of 0.006 s: due on the very next tick
    device.setScreenMode();
    for (PitTime beforeBoundary : {PitTime{100}, PitTime{600}, PitTime{1100}}) {
        SCOPED_TRACE(beforeBoundary);
        const PitTime tick = platform.now() / PitUnitsPerTick + 2;
        platform.advance(tick * PitUnitsPerTick - beforeBoundary - platform.now());
        device.setColor(static_cast<int>(tick % 15) + 1, 0);
        device.printText("x", false); // a change, so that the wait's idle shows a picture
        SignalTiming::wait(trainer, SignalWait::Recovery);
        EXPECT_EQ(platform.now() / PitUnitsPerTick, tick);
    }
}

} // namespace
} // namespace trainer
