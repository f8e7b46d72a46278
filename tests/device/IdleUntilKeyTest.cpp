// A key wait with a key already in the device's buffer must not sleep for another one: the
// web page would sleep there until the next key press, with one still to be taken.
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trainer::testing {
namespace {

using Sleep = HeadlessPlatform::Sleep;

std::string named(Sleep sleep) {
    return sleep == Sleep::ForKey ? "for a key" : "to a deadline";
}

TEST(IdleUntilKey, SleepsForAKeyOnlyOnceTheBufferIsEmpty) {
    TestMachine m;
    m.press('x');
    m.press('5');
    // Keys reach the device one per wake-up; a timed wait gathers both into the buffer.
    m.device.pollHotKeys();
    m.device.idle();
    m.device.pollHotKeys();
    std::vector<std::string> sleeps;
    EXPECT_EQ(m.device.pollKey(), "x");
    m.device.idleUntilKey();
    sleeps.push_back(named(m.platform.lastSleep()));
    EXPECT_EQ(m.device.pollKey(), "5");
    m.device.idleUntilKey();
    sleeps.push_back(named(m.platform.lastSleep()));
    EXPECT_EQ(sleeps, (std::vector<std::string>{"to a deadline", "for a key"}));
}

} // namespace
} // namespace trainer::testing
