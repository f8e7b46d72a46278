#pragma once

#include "support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trainer::testing {

// An X server of its own (Xvfb) for one test, and the X tools a test drives windows with.
class VirtualDisplay {
  public:
    static bool available(); // Xvfb, xdotool and import are installed
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    std::string name() const { return std::string(":").append(std::to_string(number_)); }
    // Environment for programs on this display, with SDL's silent sound driver.
    std::vector<std::string> environment() const;

    // Runs an X tool on this display; its standard output, or nothing when it failed.
    std::optional<std::string> run(const std::string& command) const;
    // The window with exactly this title, waiting up to the limit for it to appear.
    std::optional<std::string> findWindow(const std::string& title,
                                          std::chrono::milliseconds limit) const;
    // Whether an X client of the same libraries as the programs' reaches the display.
    bool answers() const;
    // Asks the window to close, as a window manager's close button does.
    bool closeWindow(const std::string& window) const;

  private:
    void awaitClients() const;

    int number_ = -1;
    std::unique_ptr<ChildProcess> server_;
};

} // namespace trainer::testing
