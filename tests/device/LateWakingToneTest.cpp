// A real thread wakes from its sleeps late, by a varying fraction of a millisecond or more;
// the tones must still be stamped with the times the program was due at, so that the
// speaker sounds them on the exact rhythm of the clock.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "morse/PhraseSender.h"
#include "support/TemporaryDirectory.h"
#include "trainer/HotKeys.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace trainer::testing {
namespace {

// Every sleep that ends on its deadline ends late, by the next lateness of a repeating list.
class LateWakingPlatform : public HeadlessPlatform {
  public:
    explicit LateWakingPlatform(std::vector<PitTime> lateness) : lateness_(std::move(lateness)) {}

    void sleepUntil(PitTime deadline) override {
        HeadlessPlatform::sleepUntil(deadline);
        if (!lateness_.empty() && now() >= deadline) {
            advance(lateness_[wakes_++ % lateness_.size()]);
        }
    }

  private:
    std::vector<PitTime> lateness_;
    std::size_t wakes_ = 0;
};

constexpr PitTime Millisecond = PitUnitsPerSecond / 1000;

std::vector<ToneRecord> tonesOfPhrase(HeadlessPlatform& platform, int speed, bool background) {
    TemporaryDirectory dir;
    DeviceLayer device(egaProfile, platform, dir.path());
    Trainer trainer(device);
    trainer.morseTable.load();
    HotKeys::define(trainer);
    device.setScreenMode();
    trainer.settings.sound = 1;
    trainer.settings.speed = static_cast<float>(speed);
    if (background) {
        device.setBackgroundSound();
    }
    device.idle();
    PhraseSender::send(trainer, "sos ok");
    const ToneLog& log = device.toneLog();
    std::vector<ToneRecord> tones;
    for (std::size_t i = 0; i < log.size(); ++i) {
        tones.push_back(log[i]);
    }
    return tones;
}

TEST(LateWakingTone, TonesKeepTheTimesOfAnExactClockWhenTheThreadWakesLate) {
    struct Case {
        const char* what;
        std::vector<PitTime> lateness;
    };
    const std::array<Case, 3> cases{{
        {"a steady 1 ms", {Millisecond}},
        {"0.1 to 3 ms, varying", {Millisecond / 10, 3 * Millisecond, Millisecond / 2, 0}},
        {"most of a tick, now and then", {0, 0, PitUnitsPerTick - Millisecond, 0, 7}},
    }};
    for (int speed : {1, 6, 9}) {
        for (bool background : {false, true}) {
            HeadlessPlatform exact;
            const std::vector<ToneRecord> due = tonesOfPhrase(exact, speed, background);
            ASSERT_EQ(due.size(), 15u) << "sos ok: 9 + 6 signals";
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.what << ", speed " << speed
                                                  << (background ? ", background" : ""));
                LateWakingPlatform late(c.lateness);
                const std::vector<ToneRecord> heard = tonesOfPhrase(late, speed, background);
                ASSERT_EQ(heard.size(), due.size());
                for (std::size_t i = 0; i < due.size(); ++i) {
                    EXPECT_EQ(heard[i].requestedAt, due[i].requestedAt) << "tone " << i;
                    EXPECT_EQ(heard[i].startsAt, due[i].startsAt) << "tone " << i;
                    EXPECT_EQ(heard[i].ticks, due[i].ticks) << "tone " << i;
                }
            }
        }
    }
}

// A program that works on past a tick boundary before its tone belongs to that later tick;
// one woken by a key mid-tick sounds from the key.
TEST(LateWakingTone, AToneAfterWorkIntoTheNextTickStartsOnThatTick) {
    struct Case {
        const char* what;
        PitTime workAfterWaking;
        PitTime expectedStart;
    };
    const PitTime T = PitUnitsPerTick;
    const std::array<Case, 3> cases{{
        {"within the tick", T / 3, 5 * T},
        {"into the next tick", T + T / 3, 6 * T},
        {"three ticks on", 3 * T + 1, 8 * T},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LateWakingPlatform platform({Millisecond});
        TemporaryDirectory dir;
        DeviceLayer device(egaProfile, platform, dir.path());
        device.setBackgroundSound();
        while (platform.now() < 5 * T) {
            device.idle();
        }
        platform.advance(c.workAfterWaking);
        device.tone(1000, 2);
        EXPECT_EQ(device.toneLog().back().startsAt, c.expectedStart);
    }
    LateWakingPlatform platform({Millisecond});
    TemporaryDirectory dir;
    DeviceLayer device(egaProfile, platform, dir.path());
    device.setBackgroundSound();
    platform.pressKey(KeyEvent{}, T / 2);
    device.idle();
    ASSERT_EQ(platform.now(), T / 2) << "a key ends the sleep at its own time";
    device.tone(1000, 2);
    EXPECT_EQ(device.toneLog().back().startsAt, T / 2);
}

} // namespace
} // namespace trainer::testing
