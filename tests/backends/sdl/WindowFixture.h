#pragma once

#include "Picture.h"
#include "VirtualDisplay.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace trainer::testing {

using namespace std::chrono_literals;

// A test with its own X server and a scratch directory, kept for a look when the test fails;
// skipped where Xvfb is missing.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                        const std::string& name = "program");
    // Waits until the program's standard output holds the text.
    bool waitForOutput(const ChildProcess& child, const std::string& text,
                       std::chrono::milliseconds limit = 10s);
    std::string window(const std::string& title);
    std::optional<Picture> screenshot(const std::string& window);
    // Screenshots until two in a row agree (the program waits), at least `settle` after now.
    std::optional<Picture> steadyScreenshot(const std::string& window,
                                            std::chrono::milliseconds settle = 300ms);
    // Types the keys (xdotool names) into the focused window, 60 ms apart.
    void keys(const std::string& keyNames);
    // For the message when a program has not ended in time: where each of its threads waits
    // now, and whether it ends on its own in the next ten seconds. Empty once it has ended.
    static std::string stillRunning(ChildProcess& child);

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TemporaryDirectory> scratch;
    std::filesystem::path directory;
};

// The numbers after `label` on each output line that starts with it.
std::vector<double> figures(const std::string& output, const std::string& label);

} // namespace trainer::testing
