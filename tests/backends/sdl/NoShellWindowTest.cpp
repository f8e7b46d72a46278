// SIGNALHI in its real window, traced by strace through every main-menu entry: neither the
// trainer nor the libraries under its window start another process.
#include "WindowFixture.h"

#include "support/ProcessTrace.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace trainer::testing {
namespace {

class NoShellWindowTest : public WindowFixture {
  protected:
    void step(const std::string& keyNames, std::chrono::milliseconds settle = 600ms) {
        keys(keyNames);
        std::this_thread::sleep_for(settle);
    }
};

TEST_F(NoShellWindowTest, EveryMenuEntryInTheWindowStartsNoOtherProcess) {
    if (!std::filesystem::exists("/usr/bin/strace")) {
        GTEST_SKIP() << "strace is not installed";
    }
    const auto trace = directory / "trace";
    // The leak checker of a sanitized build cannot work under a tracer.
    auto startTraced = [&] {
        return start({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-e",
                      "trace=process", "-o", trace.string(), SIGNALHI_PATH});
    };
    auto program = startTraced();
    // Now and then the traced program found no display on a test server that other clients
    // reached at the same moment (cause not found; never seen untraced), and said so and
    // ended. What this test judges is the processes started, so such a start is tried once
    // more, and counted.
    std::string id = window("SIGNALHI");
    if (id.empty() && !program->running() &&
        program->errors().find("no display found") != std::string::npos) {
        RecordProperty("startedAgain", program->errors());
        program = startTraced();
        id = window("SIGNALHI");
    }
    ASSERT_FALSE(id.empty()) << program->errors();
    step("space");
    step("3");
    step("Return Return 9 Return Return"); // speed 9, so that a phrase is quickly sent
    step("4");
    step("1");
    step("c i a o Return Return");
    step("5");
    step("2");
    step("period minus Return");
    step("n");
    step("Return");
    step("n");
    step("n");
    step("1");
    step("n");
    step("space", 3s); // the phrase is sent
    step("space");
    step("period Return");
    step("n");
    step("space");
    keys("5");
    ASSERT_EQ(program->waitForExit(10s), 0) << program->errors();

    std::ifstream message(directory / "messaggi.1", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(message), {}), "ciao\r\n");
    std::ifstream in(trace);
    const std::string lines{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(lines.find(std::string("execve(\"") + SIGNALHI_PATH), std::string::npos) << lines;
    EXPECT_EQ(processStarts(lines), std::vector<std::string>{}) << lines;
}

} // namespace
} // namespace trainer::testing
