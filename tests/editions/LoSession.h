#pragma once

// SIGNALLO driven through the script runner, as a user would drive it: a fresh directory of
// its own for the message files and screenshots, and readers for what the runner reports.

#include "support/MessageFiles.h"
#include "support/TemporaryDirectory.h"
#include "support/ScriptOutput.h"
#include "support/PngReader.h"
#include "runner/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace trainer::lotest {

using testing::fileBytes;
using testing::linesStarting;
using testing::Screen;
using testing::TemporaryDirectory;

inline constexpr int Columns = 40;
inline constexpr int PictureLines = 120; // the text window starts at pixel line 120

struct Tone {
    double askedAt = 0;
    double startedAt = 0;
    int hertz = 0;
    int ticks = 0;
};

inline std::vector<Tone> tonesOf(const std::string& output) {
    std::vector<Tone> tones;
    for (const std::string& line : linesStarting(output, "tone at")) {
        Tone t;
        if (std::sscanf(line.c_str(), "tone at %lf start %lf hz %d ticks %d", &t.askedAt,
                        &t.startedAt, &t.hertz, &t.ticks) == 4) {
            tones.push_back(t);
        }
    }
    return tones;
}

struct Picture {
    PngImage image;
    int at(int x, int y) const { return image.pixels.at(static_cast<std::size_t>(y) * 320 + x); }
    // Pixel lines 0 to 119, above the text window.
    std::vector<std::uint8_t> aboveText() const {
        return {image.pixels.begin(), image.pixels.begin() + 320 * PictureLines};
    }
};

class LoSession {
  public:
    // Runs one start of SIGNALLO with the script; every `colors` report it makes must show
    // the one text colour of the edition.
    ScriptResult run(const std::string& script, Edition edition = Edition::Lo) {
        ScriptOptions options;
        options.edition = edition;
        options.directory = dir.path();
        ScriptResult result = runScript(script, options);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        if (edition == Edition::Lo) {
            expectOneTextColour(result);
        }
        last_ = result;
        return result;
    }
    // The same from the main menu on: any key ends the title page.
    ScriptResult fromMenu(const std::string& script) {
        return run(std::string(testing::ToMainMenu) + script);
    }

    Screen screen(int n = -1) const { return testing::screenOf(last_, n, Edition::Lo); }
    Screen colours(int n = -1) const { return testing::colorsOf(last_, n, Edition::Lo); }

    std::string shotPath(const std::string& name) const { return (dir.path() / name).string(); }
    Picture picture(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(readPng(dir.path() / name, p.image)) << name;
        EXPECT_EQ(p.image.width, 320);
        EXPECT_EQ(p.image.height, 200);
        if (p.image.pixels.size() != 320u * 200u) {
            p.image.pixels.assign(320u * 200u, 0xFF);
        }
        return p;
    }

    TemporaryDirectory dir;

  private:
    static void expectOneTextColour(const ScriptResult& result) {
        const auto heading = linesStarting(result.output, "colors at");
        for (int n = 0; n < static_cast<int>(heading.size()); ++n) {
            const Screen colours = testing::colorsOf(result, n, Edition::Lo);
            for (int row = 1; row <= 25; ++row) {
                EXPECT_EQ(colours.row(row).find_first_not_of(".3"), std::string::npos)
                    << heading[n] << ", row " << row << ": " << colours.row(row);
            }
        }
    }

    ScriptResult last_;
};

} // namespace trainer::lotest
