#include "backends/sdl/SteadyPitClock.h"

#include <gtest/gtest.h>
#include <pulse/rtclock.h>

#include <thread>

namespace trainer {
namespace {

// The sound server's client stamps its times on the same clock as the program's ticks: a
// moment it gives is the program's moment to the microsecond, not merely the same span on.
TEST(SteadyPitClockTest, AMomentOnTheSoundServersClockIsTheSameMomentOnTheProgramsClock) {
    using namespace std::chrono_literals;
    SteadyPitClock clock;
    std::this_thread::sleep_for(20ms);
    const PitTime before = clock.now();
    const PitTime server = clock.atMonotonicUsec(static_cast<long long>(pa_rtclock_now()));
    const PitTime after = clock.now();
    constexpr PitTime Microsecond = PitUnitsPerSecond / 1'000'000 + 1;
    EXPECT_GE(server, before - Microsecond);
    EXPECT_LE(server, after + Microsecond);
    EXPECT_GT(before, PitUnitsPerSecond / 100) << "the clock counts from its making";
}

} // namespace
} // namespace trainer
