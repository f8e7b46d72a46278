// The runner's --realtime: program time follows the steady clock, and waiting sleeps instead
// of spinning, measured on the real clock and in processor time.
#include "support/RunnerSession.h"
#include "support/SignalscriptProcess.h"
#include "support/WallClock.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace trainer::testing {
namespace {

// The script runs inside this process, so the process-wide processor clock covers the whole cost
// of the run, whichever thread does the work.
TEST(ScriptRunner, RealTimeWaitsOnTheRealClockWithoutSpinning) {
    auto program = [](Trainer& trainer) { pollForEver(trainer.device); };
    ScriptOptions options;
    options.edition = Edition::Lo;
    options.realtime = true;
    auto cpu = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    double cpuStart = cpu();
    auto start = std::chrono::steady_clock::now();
    ScriptResult result = runScript("wait 1\nscreen\n", options, program);
    double wall = secondsSince(start);
    double used = cpu() - cpuStart;
    // The 13 characters compared end after the first decimal, so hundredths of a second of program
    // time may differ.
    EXPECT_EQ(result.output.substr(0, 13), "screen at 1.0");
    EXPECT_GE(wall, 1.0);
    EXPECT_LT(wall, 1.5);
    EXPECT_LT(used, 0.05); // under 5 % of a core
}

TEST(SignalscriptSession, RealTimeWaitingSleepsInsteadOfSpinning) {
    // The runner is a separate process here, so its processor time is read from the children's
    // total, as a difference because earlier tests may have added to it.
    double cpuBefore = childrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = signalscript("--realtime", "key Space\nuntil Termine trasmissioni within 60\n"
                                                "wait 3\nsettings\n");
    double wall = secondsSince(start);
    double cpu = childrenCpuSeconds() - cpuBefore;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(wall, 3.0);
    // The bound grows with the wall time, since the steps before the wait also take real time: a
    // run of 4 s may use 0.12 s.
    EXPECT_LT(cpu, 0.03 * wall);
}

} // namespace
} // namespace trainer::testing
