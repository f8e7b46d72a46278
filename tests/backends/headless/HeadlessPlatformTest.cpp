#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace trainer::testing {
namespace {

const KeyEvent A = typingKey('a');
const KeyEvent B = typingKey('b');

TEST(HeadlessPlatformTest, SleepsToTheDeadlineOrTheNextKey) {
    HeadlessPlatform p;
    std::vector<PitTime> deadlines;
    p.onSleep = [&](PitTime deadline) {
        deadlines.push_back(deadline);
        return deadline;
    };
    p.sleepUntil(500);
    EXPECT_EQ(p.now(), 500);
    p.pressKey(A, 700);
    p.pressKey(B, 600);
    EXPECT_FALSE(p.takeKeyEvent());
    p.sleepUntil(10000);
    EXPECT_EQ(p.now(), 600);
    EXPECT_EQ(p.takeKeyEvent()->character, 'b');
    p.sleepUntil(10000);
    EXPECT_EQ(p.now(), 700);
    EXPECT_EQ(p.takeKeyEvent()->character, 'a');
    EXPECT_FALSE(p.keysPending());
    p.sleepUntil(100); // a deadline in the past
    EXPECT_EQ(p.now(), 700);
    EXPECT_EQ(deadlines, (std::vector<PitTime>{500, 10000, 10000, 100}));
}

// As in the window, where each key typed wakes the program: a program that has taken a key
// gets the next one waiting only after it has slept, and that sleep ends at once, without
// asking the hook.
TEST(HeadlessPlatformTest, KeysPressedTogetherComeOnePerWakeUp) {
    HeadlessPlatform p;
    int hookCalls = 0;
    p.onSleep = [&](PitTime deadline) {
        ++hookCalls;
        return deadline;
    };
    p.pressKey(A);
    p.pressKey(B);
    EXPECT_EQ(p.takeKeyEvent()->character, 'a');
    EXPECT_FALSE(p.takeKeyEvent());
    p.sleepUntil(1000);
    EXPECT_EQ(p.now(), 0);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(p.takeKeyEvent()->character, 'b');
    p.sleepUntil(1000);
    EXPECT_EQ(p.now(), 1000);
    EXPECT_EQ(hookCalls, 1);
}

// A program that sleeps without looking at the keyboard must not spin on a key it never takes.
TEST(HeadlessPlatformTest, AProgramNotTakingKeysSleepsOnPastAWaitingOne) {
    HeadlessPlatform p;
    p.pressKey(A);
    p.sleepUntil(1000);
    EXPECT_EQ(p.now(), 1000);
    EXPECT_EQ(p.takeKeyEvent()->character, 'a');
}

TEST(HeadlessPlatformTest, TheHookBoundsTheSleepAndAKeyItPressesEndsItAtOnce) {
    HeadlessPlatform p;
    p.onSleep = [](PitTime) { return PitTime{300}; };
    p.sleepUntil(1000);
    EXPECT_EQ(p.now(), 300);
    p.onSleep = [&](PitTime deadline) {
        p.pressKey(A);
        return deadline;
    };
    p.sleepUntil(1000);
    EXPECT_EQ(p.now(), 300);
    EXPECT_EQ(p.takeKeyEvent()->character, 'a');
}

TEST(HeadlessPlatformTest, ASleepPassesAnHourAtMost) {
    HeadlessPlatform p;
    p.sleepUntil(3 * 3600 * PitUnitsPerSecond);
    EXPECT_EQ(p.now(), 3600 * PitUnitsPerSecond);
}

TEST(HeadlessPlatformTest, AReadWithNothingQueuedStopsAtTheIdleLimit) {
    TestMachine m;
    m.platform.idleLimit = 100 * PitUnitsPerTick;
    EXPECT_THROW(m.device.readKey(), HeadlessIdle);
    EXPECT_LE(m.now(), 101 * PitUnitsPerTick);
    EXPECT_GE(m.now(), 99 * PitUnitsPerTick);
}

} // namespace
} // namespace trainer::testing
