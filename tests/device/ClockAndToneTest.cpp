/*
 * Checks the device layer's clock, idling, random numbers and tones on a simulated machine, where
 * time is counted in PIT units and moves when a test advances the platform or the device itself
 * waits. The clock tests compare the time shown in hundredths of a second with the exact unit
 * count. The tone tests read the tone log, which keeps for each tone when it was asked for, when
 * it starts and how long it lasts. Background mode decides whether a tone queues and returns or
 * holds the program until the one before has ended.
 */
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace trainer::testing {
namespace {

// Rounds rather than truncates, because a decimal such as 0.29 times 100 comes out just below 29
// in binary.
int hundredths(double seconds) {
    return static_cast<int>(std::lround(seconds * 100));
}

// A tick is about 5.49 hundredths and the clock shows whole hundredths, cut off: the first three
// ticks read 5, 10 and 16, steps of 5, 5 and 6.
TEST(ClockTest, AdvancesByWholeTicksOfFiveOrSixHundredths) {
    TestMachine m;
    int steps[2] = {0, 0};
    double previous = m.device.clockSeconds();
    for (int tick = 1; tick <= 182; ++tick) {
        m.device.idle();
        EXPECT_EQ(m.now(), tick * PitUnitsPerTick);
        double now = m.device.clockSeconds();
        int step = hundredths(now) - hundredths(previous);
        ASSERT_TRUE(step == 5 || step == 6) << "tick " << tick << ": " << step;
        // Index 0 counts the steps of five and index 1 those of six; the assertion above keeps the
        // index in range.
        ++steps[step - 5];
        previous = now;
    }
    EXPECT_EQ(hundredths(previous), 999); // 182 ticks are 9.9966 s, truncated
    // 999 - 910 = 89 steps of six, which leaves 93 of five: 93 * 5 + 89 * 6 = 999.
    EXPECT_EQ(steps[1], 999 - 5 * 182);   // the six-hundredth steps make up the rest
}

TEST(ClockTest, StaysOnATickBetweenTicks) {
    TestMachine m;
    m.platform.advance(PitUnitsPerTick - 1);
    EXPECT_EQ(m.device.clockSeconds(), 0.0);
    m.platform.advance(1);
    EXPECT_EQ(hundredths(m.device.clockSeconds()), 5);
    m.device.idle(); // from a tick boundary to the next one
    EXPECT_EQ(m.now(), 2 * PitUnitsPerTick);
}

TEST(ClockTest, IdlePresentsOnlyWhatChanged) {
    TestMachine m;
    m.device.idle();
    // The baseline is taken after one idle, so that a first drawing of the screen does not count
    // as a change.
    auto presents = m.platform.presentCount();
    m.device.idle();
    EXPECT_EQ(m.platform.presentCount(), presents);
    m.device.printText("x", false);
    m.device.idle();
    EXPECT_EQ(m.platform.presentCount(), presents + 1);
}

TEST(ClockTest, IdleWakesForAKeyBeforeTheTick) {
    TestMachine m;
    m.press('a', {}, 1000);
    m.device.idle();
    // The wait ends at the moment of the key press, not at the tick boundary after it.
    EXPECT_EQ(m.now(), 1000);
    EXPECT_EQ(m.device.pollKey(), "a");
}

TEST(ClockTest, RandomUnitIsRepeatableForASeedAndInRange) {
    TestMachine a, b;
    a.platform.advance(12345);
    b.platform.advance(12345);
    a.device.seedRandomFromClock();
    b.device.seedRandomFromClock();
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float x = a.device.randomUnit();
        ASSERT_EQ(x, b.device.randomUnit());
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
    }
    // The mean of 10000 even draws strays by about 0.003, so 0.02 leaves wide room without letting
    // a skewed generator pass.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    // The two clocks now differ by a single unit, which must be enough to start another sequence.
    b.platform.advance(1);
    b.device.seedRandomFromClock();
    a.device.seedRandomFromClock();
    EXPECT_NE(a.device.randomUnit(), b.device.randomUnit());
}

// A platform whose window has been closed.
struct ClosedPlatform : HeadlessPlatform {
    // Set from the start, so the first idle() already meets the request to quit.
    bool quitRequested() override { return true; }
};

TEST(ClockTest, ClosingTheWindowEndsTheProgramWithFilesClosed) {
    TemporaryDirectory dir;
    ClosedPlatform platform;
    DeviceLayer device(egaProfile, platform, dir.path());
    ASSERT_TRUE(device.openForWriting("messaggi.1"));
    device.writeTextLine("ciao");
    EXPECT_THROW(device.idle(), ProgramEnded);
    // The file is read while the device still exists, so its contents must have been put in place
    // before ProgramEnded was thrown, not by a destructor.
    std::ifstream in(dir.path() / "messaggi.1", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "ciao\r\n");
    EXPECT_THROW(device.endProgram(), ProgramEnded);
}

TEST(ToneTest, BackgroundTonesQueueBehindEachOtherAndReturnAtOnce) {
    TestMachine m;
    std::vector<ToneRecord> scheduled;
    m.platform.onTone = [&](const ToneRecord& tone) { scheduled.push_back(tone); };
    m.device.setBackgroundSound();
    m.device.tone(1000, 2);
    m.device.tone(1000, 3);
    m.platform.advance(PitUnitsPerTick);
    m.device.tone(500, 0.5f);
    m.platform.advance(10 * PitUnitsPerTick); // after the queue ran dry
    m.device.tone(1000, 1);
    const PitTime T = PitUnitsPerTick;
    // Each row holds the request, start, pitch and length. The third tone is asked for at T but
    // starts at 5T, when the 2T and 3T before it are over; it ends at 5.5T, so the fourth, asked
    // for at 11T, starts at once.
    const std::vector<std::tuple<PitTime, PitTime, float, PitTime>> expected{
        {0, 0, 1000, 2 * T},
        {0, 2 * T, 1000, 3 * T},
        {T, 5 * T, 500, T / 2},
        {11 * T, 11 * T, 1000, T}};
    const auto& log = m.device.toneLog();
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        auto [requested, starts, hertz, length] = expected[i];
        EXPECT_EQ(log[i].requestedAt, requested) << i;
        EXPECT_EQ(log[i].startsAt, starts) << i;
        EXPECT_EQ(log[i].hertz, hertz) << i;
        EXPECT_EQ(log[i].length(), length) << i;
    }
    // Only the two calls to advance() moved the time, 1 + 10 ticks; no tone() call waited.
    EXPECT_EQ(m.now(), 11 * T);
    ASSERT_EQ(scheduled.size(), 4u);
    EXPECT_EQ(scheduled[1].startsAt, 2 * T);
}

TEST(ToneTest, WithoutBackgroundATonesWaitsForThePreviousOne) {
    TestMachine m;
    m.device.defineHotKey(1, namedKey("F1").scanCode, HotKeyStates::Any);
    int actions = 0;
    m.device.setHotKeyAction(1, [&] { ++actions; });
    m.device.enableHotKey(1);
    const PitTime T = PitUnitsPerTick;
    m.device.tone(1000, 2);
    EXPECT_EQ(m.now(), 0); // the first tone does not hold the program
    m.pressNamed("F1", {}, T / 2);
    m.press('x', {}, T);
    m.device.tone(1000, 2); // waits two ticks for the first
    EXPECT_EQ(m.now(), 2 * T);
    EXPECT_EQ(actions, 0) << "no action runs inside the wait";
    m.platform.advance(T);
    m.device.tone(800, 1); // one tick of the second is left
    EXPECT_EQ(m.now(), 4 * T);
    const auto& log = m.device.toneLog();
    ASSERT_EQ(log.size(), 3u);
    // The request time is noted before the wait and the start after it, so the log shows how long
    // the program was held.
    EXPECT_EQ(log[1].requestedAt, 0);
    EXPECT_EQ(log[1].startsAt, 2 * T);
    EXPECT_EQ(log[2].requestedAt, 3 * T);
    EXPECT_EQ(log[2].startsAt, 4 * T);
    EXPECT_EQ(actions, 1) << "the F1 press ran at the next step";
    EXPECT_EQ(m.device.pollKey(), "x") << "keys pressed during the wait are kept";
}

// A program that sends for days must not keep every tone: the log holds the latest ones and
// counts the rest, and the next tone still queues behind the last one.
TEST(ToneTest, HoursOfSendingKeepTheLogToItsCapacity) {
    TestMachine m;
    m.device.setBackgroundSound();
    const PitTime hour = 3600 * PitUnitsPerSecond;
    std::uint64_t sent = 0;
    for (int hours = 1; hours <= 3; ++hours) {
        // Each round sends two ticks of tone and lets two ticks pass, so the queue stays level. At
        // about 18.2 ticks a second that makes some 65500 tones an hour.
        while (m.now() < hours * hour) {
            m.device.tone(1000, 1);
            m.device.tone(0, 1);
            sent += 2;
            m.platform.advance(2 * PitUnitsPerTick);
        }
        const ToneLog& log = m.device.toneLog();
        EXPECT_EQ(log.size(), ToneLog::Capacity) << hours << " h";
        EXPECT_EQ(log.total(), sent) << hours << " h";
        EXPECT_EQ(log.dropped(), sent - ToneLog::Capacity) << hours << " h";
        EXPECT_EQ(log.back().hertz, 0.0f) << "the latest tone is the last";
        EXPECT_EQ(log[log.size() - 2].hertz, 1000.0f);
    }
    // Copied, because the next tone changes what back() refers to.
    const ToneRecord last = m.device.toneLog().back();
    m.device.tone(500, 1);
    EXPECT_EQ(m.device.toneLog().back().startsAt, std::max(m.now(), last.endsAt()));
}

} // namespace
} // namespace trainer::testing
