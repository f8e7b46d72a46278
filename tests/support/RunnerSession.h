#pragma once

// One edition driven through the scripted runner (runScript), as a user drives signalscript:
// a fresh directory of its own for the message files and screenshots, and readers for what
// the runner reports (support/ScriptOutput.h). For whole sessions seen from outside.

#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "runner/ScriptRunner.h"
#include "support/PngReader.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace trainer::testing {

// A program of a test's own for runScript: polls the keyboard for ever, as a busy loop of the
// trainer does, and hands every key to onKey.
[[noreturn]] inline void pollForEver(DeviceLayer& device,
                                     const std::function<void(const std::string&)>& onKey = {}) {
    for (;;) {
        std::string key = device.pollKey();
        if (!key.empty() && onKey) {
            onKey(key);
        }
        device.idle();
    }
}

// A screenshot the runner wrote (`shot`), pixel values the attributes.
struct Shot {
    PngImage image;
    int textTop = 0; // the pixel line where the working text window starts
    int at(int x, int y) const {
        return image.pixels.at(static_cast<std::size_t>(y) * image.width + x);
    }
    // The picture above the text window.
    std::vector<std::uint8_t> aboveText() const {
        return {image.pixels.begin(), image.pixels.begin() + image.width * textTop};
    }
};

class RunnerSession {
  public:
    explicit RunnerSession(Edition edition = Edition::Hi) : edition_(edition) {}

    // Runs one start of the edition (or of another one, in the same directory) with the
    // script; the script must run to its end. Every `colors` report of SIGNALLO must show
    // the one text colour of that edition.
    ScriptResult run(const std::string& script) { return run(script, edition_); }
    ScriptResult run(const std::string& script, Edition edition) {
        ScriptOptions options;
        options.edition = edition;
        options.directory = dir.path();
        ScriptResult result = runScript(script, options);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        if (edition == Edition::Lo) {
            expectOneTextColour(result);
        }
        last_ = result;
        lastEdition_ = edition;
        return result;
    }
    // The same from the main menu on: any key ends the title page.
    ScriptResult fromMenu(const std::string& script) { return run(ToMainMenu + script); }

    // The n-th screen or colours report of the last run, from 0; a negative n counts back.
    Screen screen(int n = -1) const { return screenOf(last_, n, lastEdition_); }
    Screen colours(int n = -1) const { return colorsOf(last_, n, lastEdition_); }

    std::string shotPath(const std::string& name) const { return (dir / name).string(); }
    Shot picture(const std::string& name) const {
        const ScreenProfile& profile = profileOf(edition_);
        Shot shot;
        shot.textTop = (profile.windowTop - 1) * (profile.height / profile.rows);
        EXPECT_TRUE(readPng(dir / name, shot.image)) << name;
        EXPECT_EQ(shot.image.width, profile.width);
        EXPECT_EQ(shot.image.height, profile.height);
        const auto size = static_cast<std::size_t>(profile.width) * profile.height;
        if (shot.image.pixels.size() != size) {
            shot.image.width = profile.width;
            shot.image.pixels.assign(size, 0xFF);
        }
        return shot;
    }

    TemporaryDirectory dir;

  private:
    static void expectOneTextColour(const ScriptResult& result) {
        const auto heading = linesStarting(result.output, "colors at");
        const int rows = profileOf(Edition::Lo).rows;
        for (int n = 0; n < static_cast<int>(heading.size()); ++n) {
            const Screen colours = colorsOf(result, n, Edition::Lo);
            for (int row = 1; row <= rows; ++row) {
                EXPECT_EQ(colours.row(row).find_first_not_of(".3"), std::string::npos)
                    << heading[n] << ", row " << row << ": " << colours.row(row);
            }
        }
    }

    Edition edition_;
    Edition lastEdition_ = Edition::Hi;
    ScriptResult last_;
};

} // namespace trainer::testing
