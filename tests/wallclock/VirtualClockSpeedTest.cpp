// How fast program time passes on the virtual clock, and how fast the message folder is read,
// measured on the real clock: each test holds a bound of wall time.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "messages/MessageStore.h"
#include "support/MessageFiles.h"
#include "support/RunnerSession.h"
#include "support/SignalscriptProcess.h"
#include "support/WallClock.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace trainer::testing {
namespace {

// The options leave realtime at its default of false, so the 3600 s pass on the virtual clock and
// the wall time is only the cost of computing them.
TEST(ScriptRunner, AnHourOfWaitingTakesLessThanASecond) {
    auto program = [](Trainer& trainer) { pollForEver(trainer.device); };
    ScriptOptions options;
    options.edition = Edition::Lo;
    auto start = std::chrono::steady_clock::now();
    ScriptResult result = runScript("wait 3600\nscreen\n", options, program);
    double seconds = secondsSince(start);
    // These 19 characters hold the time to the hundredth and the blank line after it, so the wait
    // must end exactly on the hour.
    EXPECT_EQ(result.output.substr(0, 19), "screen at 3600.00\n\n");
    EXPECT_LT(seconds, 1.0);
}

// Wall time here also includes starting the process and reaching the menu.
TEST(SignalscriptSession, AnHourAtTheMainMenuTakesLessThanASecond) {
    double cpuBefore = childrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = signalscript("", "key Space\nuntil Termine trasmissioni within 60\n"
                                      "wait 3600\nscreen\n");
    double wall = secondsSince(start);
    double cpu = childrenCpuSeconds() - cpuBefore;
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the whole seconds are compared: the steps before the wait may add less than one second
    // of program time, or the figure would read 3601.
    EXPECT_EQ(run.out.substr(0, 14), "screen at 3600");
    EXPECT_LT(wall, 1.0);
    EXPECT_LT(cpu, 1.0);
}

TEST(MeToYouTest, TenPhrasesAtSpeedOneRunQuicklyOnTheVirtualClock) {
    RunnerSession session;
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += "sos sos\r\n";
    }
    session.dir.write("messaggi.1", bytes);
    std::string script = "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey 1\n"
                         "key Space\n";
    // Each round waits for one phrase to be sent, keys "sos" back with pauses between the letters,
    // and answers the questions that follow. The first round needs no opening wait, because the
    // script's first lines have already passed that prompt.
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            script += "until Pronto a trasmettere\nkey Space\n";
        }
        script +=
            "until Fine messaggio within 900\nkey Space\nuntil Batti '.' oppure\n"
            "key . . .\nwait 6\nkey - - -\nwait 6\nkey . . .\nkey Return\n"
            "until Vuoi sapere cosa hai trasmesso?\nkey s\nuntil Batti un tasto per continuare\n"
            "key Space\n";
    }
    script += "until Fine trasmissione\nscreen\n";
    const auto start = std::chrono::steady_clock::now();
    const ScriptResult result = session.fromMenu(script);
    const double seconds = secondsSince(start);
    EXPECT_TRUE(screenOf(result).shows("Fine trasmissione"));
    // The last report is the one wanted. Its time starts after the 10 characters of "screen at ",
    // and stod stops at the first character that is not part of the number. With no report at all,
    // substr throws and the test fails.
    const std::string& last = result.output.substr(result.output.rfind("screen at "));
    const double programSeconds = std::stod(last.substr(10));
    // Shows that the phrases really were sent at length. Over 1200 s of program time within the 2
    // s allowed below is at least 600 times real time.
    EXPECT_GT(programSeconds, 20 * 60.0);
#ifndef __SANITIZE_ADDRESS__ // the bar is for the plain build; sanitizers run several times slower
    EXPECT_LT(seconds, 2.0);
#endif
    std::printf("10 phrases at speed 1: %.0f s of program time in %.3f s of wall time\n",
                programSeconds, seconds);
}

TEST(MessageStoreTest, ThousandMessagesCountAndPickQuickly) {
    TemporaryDirectory dir;
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, dir.path());
    MessageStore store(device, Edition::Hi);
    // The files are numbered from 1 without a gap and written before the clock starts, so only the
    // store's reading is timed.
    for (int n = 1; n <= 1000; ++n) {
        dir.write(MessageStore::fileName(n), fileBytes({"ciao a te", "sos"}));
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A count that cannot be had becomes 0, which then fails the comparison with 1000.
    const int count = store.count().value_or(0);
    const auto counted = Clock::now();
    // Reads the message with the highest number, 1000 when the count is right.
    const Message picked = store.readMessage(count);
    const auto read = Clock::now();
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(picked, (Message{{"ciao a te", "sos"}}));
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // 50 ms for 1000 messages leaves 0.05 ms for each.
    EXPECT_LT(ms(counted - start), 50.0);
    EXPECT_LT(ms(read - counted), 50.0);
    std::printf("1000 messages: count %.2f ms, pick %.2f ms\n", ms(counted - start),
                ms(read - counted));
}

} // namespace
} // namespace trainer::testing
