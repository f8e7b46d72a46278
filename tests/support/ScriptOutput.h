#pragma once

#include "device/ScreenProfile.h"
#include "device/ScreenProfiles.h"
#include "runner/ScriptRunner.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace trainer::testing {

// The rows of the n-th report of a kind ("screen at", "colors at") in a runner's output,
// counted from 0; a negative n counts from the last one.
inline std::vector<std::string> reportRows(const std::string& output, const std::string& heading,
                                           int n, Edition edition) {
    std::vector<std::vector<std::string>> reports;
    std::istringstream in(output);
    std::string line;
    const int rows = profileOf(edition).rows;
    while (std::getline(in, line)) {
        if (line.rfind(heading, 0) == 0) {
            std::vector<std::string> report;
            for (int i = 0; i < rows && std::getline(in, line); ++i) {
                report.push_back(line);
            }
            reports.push_back(report);
        }
    }
    const int index = n < 0 ? static_cast<int>(reports.size()) + n : n;
    if (index < 0 || index >= static_cast<int>(reports.size())) {
        return std::vector<std::string>(rows);
    }
    return reports[index];
}

// Rows counted from 1 as on the screen.
struct Screen {
    std::vector<std::string> rows;
    const std::string& row(int r) const { return rows.at(r - 1); }
    bool shows(const std::string& text) const {
        for (const std::string& r : rows) {
            if (r.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int count(const std::string& text) const {
        int found = 0;
        for (const std::string& r : rows) {
            for (auto at = r.find(text); at != std::string::npos; at = r.find(text, at + 1)) {
                ++found;
            }
        }
        return found;
    }
};

inline Screen screenOf(const ScriptResult& result, int n = -1, Edition edition = Edition::Hi) {
    return {reportRows(result.output, "screen at", n, edition)};
}
inline Screen colorsOf(const ScriptResult& result, int n = -1, Edition edition = Edition::Hi) {
    return {reportRows(result.output, "colors at", n, edition)};
}

// The lines of the output that start with a prefix ("tone at", "settings").
inline std::vector<std::string> linesStarting(const std::string& output,
                                              const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// One `tone` report: when it was asked for and when it starts, in seconds, its pitch and length.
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

// From start-up to the main menu: any key ends the title page.
inline constexpr const char* ToMainMenu = "key Return\nuntil Trasmissione tra me e voi\n";

} // namespace trainer::testing
