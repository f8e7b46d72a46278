// The alphabet card (F1) in the middle of a lesson pauses the lesson as a whole: the tone
// stops as the card opens, nothing sounds while it is open, and once it is closed the
// character it cut into is sent again whole and the rest follows, nothing lost. Read from the
// runner's tones report, as a listener hears the speaker.
#include "support/HeardTones.h"
#include "support/RunnerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

struct Tone {
    double requestedAt;
    double start;
    double ms;
    double end() const { return start + ms / 1000; }
};

std::vector<Tone> tonesOf(const std::string& output) {
    std::vector<Tone> tones;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Tone t{};
        if (std::sscanf(line.c_str(), "tone at %lf start %lf hz %*f sine ms %lf", &t.requestedAt,
                        &t.start, &t.ms) == 3) {
            tones.push_back(t);
        }
    }
    return tones;
}

// The times of the screen reports, in order.
std::vector<double> screenTimes(const std::string& output) {
    std::vector<double> times;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        double at = 0;
        if (std::sscanf(line.c_str(), "screen at %lf", &at) == 1) {
            times.push_back(at);
        }
    }
    return times;
}

// What a listener writes from the tones, blanks left out.
std::string heard(const std::vector<Tone>& tones, const MorseTable& table) {
    ToneLog log;
    for (const Tone& t : tones) {
        log.add(sineTone(std::llround(t.start * PitUnitsPerSecond),
                         std::llround(t.ms / 1000 * PitUnitsPerSecond), 700, 5));
    }
    std::string text = heardFrom(log, table);
    std::erase(text, ' ');
    return text;
}

TEST(LessonPauseTest, TheCardPausesTheLessonAndTheCutCharacterComesAgainWhole) {
    // Seconds after the lesson's screen (its first element starts a second later): inside a
    // dash, in the gap inside a character, between two characters, late in the lesson.
    const double moments[] = {1.2, 1.5, 2.2, 3.3, 20.0};
    MorseTable table;
    table.load();
    for (const double moment : moments) {
        RunnerSession session;
        ScriptOptions options;
        options.course = true;
        options.directory = session.dir.path();
        char pause[160];
        std::snprintf(pause, sizeof pause, "wait %.2f\nscreen\nkey F1\nwait 4\nscreen\nkey Space\n",
                      moment);
        const ScriptResult result =
            runScript(std::string("until Chi si allena?\nkey n\nuntil Il tuo nome\ntype Ugo\n"
                                  "key Return\nuntil 1. Lezione: gruppi\nkey 1\n"
                                  "until Scrivi le lettere\n") +
                          pause +
                          "until Trasmissione finita within 120\ntones\nkey Return\n"
                          "until Risultato\nscreen\n",
                      options);
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        const std::vector<double> times = screenTimes(result.output);
        ASSERT_EQ(times.size(), 3u) << result.output;
        const double opened = times[0];
        const double closed = times[1];
        const Screen score = screenOf(result, -1, Edition::Hi);
        const std::string sent = score.row(30).substr(std::string("Inviato: ").size());
        ASSERT_EQ(sent.size(), 25u) << score.row(30);

        std::vector<Tone> before, after;
        for (const Tone& t : tonesOf(result.output)) {
            const bool silent = t.ms == 0;
            EXPECT_TRUE(silent || t.end() <= opened + 0.001 || t.start >= closed)
                << moment << ": a tone sounds at " << t.start << " while the card is open from "
                << opened << " to " << closed;
            EXPECT_TRUE(t.requestedAt < closed || t.start >= closed)
                << moment << ": a tone asked for at " << t.requestedAt << " starts at " << t.start
                << ", before the card closed at " << closed;
            if (!silent && t.start >= closed) {
                after.push_back(t);
            } else if (!silent && t.end() < opened - 0.001) {
                before.push_back(t); // the one the card cut short left out
            }
        }
        // What was heard before the card (its last character perhaps in part) and after it
        // make up what was sent, with at most the cut character twice.
        const std::string first = heard(before, table);
        const std::string then = heard(after, table);
        ASSERT_FALSE(then.empty()) << moment;
        EXPECT_TRUE(sent.ends_with(then)) << moment << ": " << sent << " ends with " << then;
        EXPECT_TRUE(first.empty() || sent.starts_with(first.substr(0, first.size() - 1)))
            << moment << ": " << sent << " starts with " << first;
        EXPECT_GE(first.size() + then.size(), sent.size()) << moment << ": lost characters";
        EXPECT_LE(first.size() + then.size(), sent.size() + 1) << moment;
        // After the card, a lead-in as at the start before the first element.
        EXPECT_NEAR(after.front().start - closed, 1.0, 0.06) << moment;
    }
}

} // namespace
} // namespace trainer::testing
