/*
 * Checks how long the parts of a Morse signal last and how a wait follows that length. The length
 * is computed from speed, style and edition; a wait compares it with the device clock on each pass
 * and sleeps in between, so a speed changed by a hot key acts at once. Timed puts a machine and a
 * trainer together and hooks the platform's sleep to record those passes and to let a test step in
 * during one.
 */
#include "trainer/SignalTiming.h"
#include "support/TestMachine.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <functional>

namespace trainer::testing {
namespace {

struct Timed {
    TestMachine machine;
    // Declared after the machine because members are built in order and the trainer is given the
    // machine's device.
    Trainer trainer{machine.device};
    std::vector<double> clockAtSleeps; // the clock as each pass of a wait went to sleep
    std::function<void(double elapsed)> duringWait;

    explicit Timed(const ScreenProfile& profile = egaProfile) : machine(profile) {
        trainer.settings.speed = 6;
        // The hook holds this, so a Timed must stay where it was built. It returns the deadline
        // unchanged, so watching a wait does not alter how long it sleeps.
        machine.platform.onSleep = [this](PitTime deadline) {
            clockAtSleeps.push_back(machine.device.clockSeconds());
            if (duringWait) {
                duringWait(pitToSeconds(machine.platform.now() - startedAt));
            }
            return deadline;
        };
    }

    // Waits and gives the clock time the wait took.
    double wait(SignalWait kind) {
        clockAtSleeps.clear();
        startedAt = machine.platform.now();
        const double start = machine.device.clockSeconds();
        SignalTiming::wait(trainer, kind);
        return machine.device.clockSeconds() - start;
    }

    // Program time at which the current wait began; wait() sets it before the first sleep, and the
    // hook measures elapsed time from it.
    PitTime startedAt = 0;
};

TEST(SignalTiming, LengthsFollowTheSpeedInSinglePrecision) {
    const struct {
        // The other columns are multiples of unit, which is 5 - 0.55 * speed. At speed 6 unit is
        // 1.7, a dash by night 2.7 times that (4.59), recovery 0.12 times (0.204), the gap 1.2
        // times (2.04) and the gap between words by night 3 times (5.1).
        float speed, unit, nightDash, recovery, gap, nightWord;
    } rows[] = {
        {1, 4.45f, 12.015f, 0.534f, 5.34f, 13.35f}, {2, 3.9f, 10.53f, 0.468f, 4.68f, 11.7f},
        {3, 3.35f, 9.045f, 0.402f, 4.02f, 10.05f},  {4, 2.8f, 7.56f, 0.336f, 3.36f, 8.4f},
        {5, 2.25f, 6.075f, 0.27f, 2.7f, 6.75f},     {6, 1.7f, 4.59f, 0.204f, 2.04f, 5.1f},
        {7, 1.15f, 3.105f, 0.138f, 1.38f, 3.45f},   {8, 0.6f, 1.62f, 0.072f, 0.72f, 1.8f},
        {9, 0.05f, 0.135f, 0.006f, 0.06f, 0.15f},
    };
    TestMachine machine;
    Trainer t(machine.device);
    for (const auto& r : rows) {
        t.settings.speed = r.speed;
        t.settings.dayNight = 'd';
        EXPECT_NEAR(SignalTiming::duration(t, SignalWait::DotHold), r.unit, 1e-5f) << r.speed;
        EXPECT_NEAR(SignalTiming::duration(t, SignalWait::DashHold), r.unit, 1e-5f);
        EXPECT_NEAR(SignalTiming::duration(t, SignalWait::Recovery), r.recovery, 1e-5f);
        EXPECT_NEAR(SignalTiming::duration(t, SignalWait::CharacterGap), r.gap, 1e-5f);
        EXPECT_NEAR(SignalTiming::duration(t, SignalWait::WordGap), r.gap, 1e-5f);
        // Either case of the letter means night, which lengthens just the dash and the gap between
        // words; dot and character gap stay as by day.
        for (const char* night : {"n", "N"}) {
            t.settings.dayNight = night;
            EXPECT_NEAR(SignalTiming::duration(t, SignalWait::DotHold), r.unit, 1e-5f);
            EXPECT_NEAR(SignalTiming::duration(t, SignalWait::DashHold), r.nightDash, 1e-4f);
            EXPECT_NEAR(SignalTiming::duration(t, SignalWait::CharacterGap), r.gap, 1e-5f);
            EXPECT_NEAR(SignalTiming::duration(t, SignalWait::WordGap), r.nightWord, 1e-4f);
        }
    }
    // The computation is the single-precision one, to the last bit.
    t.settings.speed = 6;
    t.settings.dayNight = 'd';
    EXPECT_EQ(SignalTiming::duration(t, SignalWait::DotHold), 5.0f - 0.55f * 6.0f);
    EXPECT_EQ(SignalTiming::duration(t, SignalWait::Recovery), 0.6f - 0.066f * 6.0f);
}

// With night set, a dash still lasts 1.7 s and not 4.59, and the word gap 2.04 s and not 5.1.
TEST(SignalTiming, TheEditionWithoutNightAlwaysTimesByDay) {
    TestMachine machine(cgaProfile);
    Trainer t(machine.device);
    t.settings.speed = 6;
    t.settings.dayNight = 'n';
    EXPECT_NEAR(SignalTiming::duration(t, SignalWait::DashHold), 1.7f, 1e-5f);
    EXPECT_NEAR(SignalTiming::duration(t, SignalWait::WordGap), 2.04f, 1e-5f);
}

TEST(SignalTiming, AWaitEndsAtTheFirstClockStepThatReachesItsLength) {
    for (SignalWait kind : {SignalWait::DotHold, SignalWait::Recovery, SignalWait::CharacterGap}) {
        Timed t;
        const float length = SignalTiming::duration(t.trainer, kind);
        const double start = t.machine.device.clockSeconds();
        const double took = t.wait(kind);
        // The length is a float, so the clock difference is rounded to float too before the two
        // are compared; as a double it could lie a hair below.
        EXPECT_GE(static_cast<float>(took), length);
        EXPECT_LT(took, length + 0.06);
        ASSERT_FALSE(t.clockAtSleeps.empty());
        // At the last sleep the length was not yet reached, so the wait did not run a clock step
        // too long.
        EXPECT_LT(static_cast<float>(t.clockAtSleeps.back() - start), length);
    }
    // Two waits in a row: the second must count from its own start and not from that of the first.
    Timed t;
    const double dot = t.wait(SignalWait::DotHold);
    const double recovery = t.wait(SignalWait::Recovery);
    EXPECT_NEAR(dot, 1.7, 0.06);
    EXPECT_NEAR(recovery, 0.204, 0.06);
}

// A tick of the PC timer is about 0.055 s. The shortest length here, 0.006 s, needs one, and the
// longest, 0.15 s for the word gap by night, fits in three (0.165 s).
TEST(SignalTiming, AtSpeedNineEveryWaitLastsOneToThreeClockSteps) {
    for (const char* style : {"d", "n"}) {
        for (SignalWait kind : {SignalWait::DotHold, SignalWait::DashHold, SignalWait::Recovery,
                                SignalWait::CharacterGap, SignalWait::WordGap}) {
            Timed t;
            t.trainer.settings.speed = 9;
            t.trainer.settings.dayNight = style;
            t.wait(kind);
            EXPECT_GE(t.clockAtSleeps.size(), 1u);
            EXPECT_LE(t.clockAtSleeps.size(), 3u);
        }
    }
}

TEST(SignalTiming, ASpeedChangeActsOnTheWaitInProgressFromItsStart) {
    { // speed 5 set 3 s into a 4.45 s hold: its new 2.25 s have passed
        Timed t;
        t.trainer.settings.speed = 1;
        t.duringWait = [&](double elapsed) {
            if (elapsed >= 3.0) {
                t.trainer.settings.speed = 5;
            }
        };
        const double took = t.wait(SignalWait::DotHold);
        EXPECT_GE(took, 3.0);
        // The margin covers two ticks: the hook may see the 3 s up to one tick late, and the wait
        // looks at the new length after one more sleep.
        EXPECT_LT(took, 3.0 + 0.12);
    }
    { // speed 1 set 0.3 s into a 0.6 s hold: it lasts 4.45 s from its start
        Timed t;
        t.trainer.settings.speed = 8;
        t.duringWait = [&](double elapsed) {
            if (elapsed >= 0.3) {
                t.trainer.settings.speed = 1;
            }
        };
        const double took = t.wait(SignalWait::DotHold);
        EXPECT_GE(static_cast<float>(took), 4.45f);
        // Were the new length counted from the moment of the change, the wait would last about
        // 4.75 s and miss this bound.
        EXPECT_LT(took, 4.45 + 0.06);
    }
}

TEST(SignalTiming, EveryPassOfAWaitLetsTheHotKeysRun) {
    Timed t;
    int ran = 0;
    t.machine.device.defineHotKey(1, typingKey('1').scanCode, HotKeyStates::Unshifted);
    t.machine.device.setHotKeyAction(1, [&] {
        ++ran;
        t.trainer.settings.speed = 9;
    });
    t.machine.device.enableHotKey(1);
    t.trainer.settings.speed = 1;
    // At speed 1 the gap lasts 5.34 s. The key comes after 1 s and its action sets speed 9, whose
    // 0.06 s have long passed, so the wait ends below 1.2 s; an action held back until the wait
    // was over would leave it at full length.
    t.machine.press('1', {}, t.machine.now() + secondsToPit(1.0));
    const double took = t.wait(SignalWait::CharacterGap);
    EXPECT_EQ(ran, 1);
    EXPECT_LT(took, 1.2);
}

TEST(SignalTiming, TonesSoundOnlyWithSoundOn) {
    const struct {
        float sound;
        SignalKind kind;
        bool tone;
        float ticks;
    } cases[] = {{1, SignalKind::Dot, true, 2},
                 {1, SignalKind::Dash, true, 7},
                 {0, SignalKind::Dot, false, 0},
                 {0, SignalKind::Dash, false, 0}};
    for (const auto& c : cases) {
        TestMachine machine;
        Trainer t(machine.device);
        t.settings.sound = c.sound;
        SignalTiming::playTone(t, c.kind);
        // An assertion that stops the test, since the lines below read the first entry and need it
        // to exist. With sound off the log must stay empty, not hold a silent tone.
        ASSERT_EQ(machine.device.toneLog().size(), c.tone ? 1u : 0u);
        if (c.tone) {
            EXPECT_EQ(machine.device.toneLog()[0].hertz, 1000.0f);
            EXPECT_EQ(machine.device.toneLog()[0].ticks, c.ticks);
        }
    }
}

} // namespace
} // namespace trainer::testing
