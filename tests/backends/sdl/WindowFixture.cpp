/*
 * Drives a program from outside, as a user at a screen would: it is started on a private X
 * display, watched through its output and its pixels, and typed to. The helpers work on the
 * display and directory that SetUp makes. A test takes the id that window() returns and hands it
 * to the screenshot helpers, while keys go to whichever window has the focus, which window() sets.
 */
#include "WindowFixture.h"

#include "Processes.h"

#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace trainer::testing {

void WindowFixture::SetUp() {
    if (!VirtualDisplay::available()) {
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    }
    display = std::make_unique<VirtualDisplay>();
    // The display's number stays -1 when the server reported none, which makes the name ":-1".
    ASSERT_NE(display->name(), ":-1") << "Xvfb did not start";
    scratch = std::make_unique<TemporaryDirectory>();
    directory = scratch->path();
}

void WindowFixture::TearDown() {
    // TearDown runs even after a skip or a failed start in SetUp, and scratch is still null then.
    if (scratch && HasFailure()) {
        scratch->keep();
        std::cerr << "the test's files are kept in " << directory << "\n";
    }
}

std::unique_ptr<ChildProcess> WindowFixture::start(const std::vector<std::string>& argv,
                                                   const std::string& name) {
    return std::make_unique<ChildProcess>(argv, display->environment(), directory,
                                          directory / (name + ".out"));
}

bool WindowFixture::waitForOutput(const ChildProcess& child, const std::string& text,
                                  std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    // The text is looked for before the clock is read, so even a limit of zero gets one look.
    while (child.output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string WindowFixture::window(const std::string& title) {
    auto found = display->findWindow(title, 10s);
    if (found) {
        // There is no window manager: give the window the keyboard as one would.
        display->run("xdotool windowfocus --sync " + *found);
    } else {
        // A program that cannot reach the display says so and ends: whether the display
        // itself answers tells a fault of the display from one of the program's.
        std::cerr << "no window \"" << title << "\" on " << display->name() << ", which "
                  << (display->answers() ? "answers" : "does not answer") << "\n";
    }
    // An empty string means no window; check for it before passing it on, as screenshot() pastes
    // the id into a command line.
    return found.value_or("");
}

std::optional<Picture> WindowFixture::screenshot(const std::string& window) {
    auto file = directory / "shot.ppm";
    if (!display->run("import -window " + window + " -depth 8 ppm:" + file.string())) {
        return std::nullopt;
    }
    return readPpm(file);
}

std::optional<Picture> WindowFixture::steadyScreenshot(const std::string& window,
                                                       std::chrono::milliseconds settle) {
    std::this_thread::sleep_for(settle);
    auto previous = screenshot(window);
    // Up to 40 rounds of 150 ms, so at least 6 s for a picture that never settles; a failed shot
    // ends the loop at once.
    for (int attempt = 0; attempt < 40 && previous; ++attempt) {
        std::this_thread::sleep_for(150ms);
        auto next = screenshot(window);
        if (next && *next == *previous) {
            return next;
        }
        previous = next;
    }
    return std::nullopt;
}

void WindowFixture::keys(const std::string& keyNames) {
    // A fatal assertion leaves only this function: the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(display->run("xdotool key --delay 60 " + keyNames)) << keyNames;
}

std::string WindowFixture::stillRunning(ChildProcess& child) {
    if (child.waitForExit(0ms)) {
        return "";
    }
    // The threads are listed before the wait, since the program may end during it.
    std::string message = "\nstill running, its threads:\n" + threadsOf(child.pid());
    const auto from = std::chrono::steady_clock::now();
    if (auto status = child.waitForExit(10s)) {
        const auto later = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - from);
        return message + "it ended on its own " + std::to_string(later.count()) +
               " ms later, with status " + std::to_string(*status);
    }
    return message + "and 10 s later still:\n" + threadsOf(child.pid());
}

std::vector<double> figures(const std::string& output, const std::string& label) {
    std::vector<double> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The space keeps a longer word out: "late" matches "late 12.5 ms", giving 12.5, but not
        // "later 3". A matching line without a number after the label makes stod throw.
        if (line.rfind(label + " ", 0) == 0) {
            values.push_back(std::stod(line.substr(label.size() + 1)));
        }
    }
    return values;
}

} // namespace trainer::testing
