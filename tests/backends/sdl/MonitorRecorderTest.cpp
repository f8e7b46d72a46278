#include "MonitorRecorder.h"

#include "device/Pit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace trainer::testing {
namespace {

constexpr std::int64_t TickNs = 1'000'000'000LL * PitUnitsPerTick / PitUnitsPerSecond;
constexpr std::int64_t HeardAfterNs = 8'000'000;
constexpr std::int64_t StartNs = 1'000'000'000;

// How a sink passes its samples on: its clock's rate off the machine's, and how late the read
// that ends at a sample comes.
struct Sink {
    double skew = 0;
    std::function<std::int64_t(std::int64_t endSample)> lateNs = [](std::int64_t) { return 0; };
};

// A phrase of dots (2 ticks) and dashes (7 ticks) `gapTicks` apart, sounded as the sink passes
// it on: a 1 kHz square wave of the program's level whose edges take a few samples, each tone
// heard HeardAfterNs after it is due, read in steps of 10 ms (by default exactly on time).
struct Phrase {
    std::vector<DueTone> due;
    Recording recording;
};

Phrase phrase(int tones, int gapTicks, const Sink& sink = {}) {
    Phrase phrase;
    std::int64_t dueNs = StartNs + 100'000'000;
    for (int i = 0; i < tones; ++i) {
        const std::int64_t length = (i % 3 == 2 ? 7 : 2) * TickNs;
        phrase.due.push_back({dueNs, length});
        dueNs += length + gapTicks * TickNs;
    }
    const double nsPerSample = 1e9 / Recording::Rate / (1 + sink.skew);
    const auto sampleOf = [&](std::int64_t ns) {
        return static_cast<std::int64_t>(static_cast<double>(ns - StartNs) / nsPerSample);
    };
    const std::int64_t total = sampleOf(dueNs + 200'000'000);
    phrase.recording.samples.assign(static_cast<std::size_t>(total), 0);
    constexpr double Level = 0.2 * 32767;
    constexpr double Edge[] = {1.0, 1.0 / 3, -1.0 / 3, -1.0}; // one half-period's first samples
    for (const DueTone& tone : phrase.due) {
        const std::int64_t from = sampleOf(tone.dueNs + HeardAfterNs);
        const std::int64_t to = sampleOf(tone.dueNs + tone.lengthNs + HeardAfterNs);
        for (std::int64_t s = from; s < to; ++s) {
            const std::int64_t inPeriod = s % 48;
            const double sign = inPeriod < 24 ? -1 : 1;
            const std::int64_t sinceEdge = inPeriod % 24;
            const double value = sinceEdge < 4 ? -sign * Edge[sinceEdge] : sign;
            phrase.recording.samples[static_cast<std::size_t>(s)] =
                static_cast<std::int16_t>(std::lround(value * Level));
        }
    }
    for (std::int64_t end = 480; end <= total; end += 480) {
        phrase.recording.reads.push_back(
            {end,
             StartNs + std::llround(static_cast<double>(end) * nsPerSample) + sink.lateNs(end)});
    }
    return phrase;
}

TEST(MonitorRecorderTest, TonesAfterAPauseAreHeardWhereTheyBegin) {
    Phrase spaced = phrase(12, 1);
    auto heard = spaced.recording.hear(spaced.due);
    ASSERT_EQ(heard.size(), spaced.due.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(heard[i].found);
        EXPECT_FALSE(heard[i].joined);
        EXPECT_NEAR(heard[i].startMs, HeardAfterNs / 1e6, 0.025);
        EXPECT_NEAR(heard[i].lengthMs, spaced.due[i].lengthNs / 1e6, 0.1); // to a loud sample
        EXPECT_LT(heard[i].longestGapMs, 0.1);
    }
}

// Back to back, the tones make one unbroken sound: only the first has a first sound. Where
// one ends the square wave may be crossing zero, which is no pause.
TEST(MonitorRecorderTest, TonesBackToBackAreOneSoundWithOneFirstSound) {
    Phrase unbroken = phrase(60, 0);
    auto heard = unbroken.recording.hear(unbroken.due);
    ASSERT_EQ(heard.size(), unbroken.due.size());
    EXPECT_FALSE(heard[0].joined);
    EXPECT_NEAR(heard[0].startMs, HeardAfterNs / 1e6, 0.025);
    for (std::size_t i = 1; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(heard[i].found);
        EXPECT_TRUE(heard[i].joined);
        EXPECT_LT(heard[i].longestGapMs, 0.1);
    }
}

// The server hands some stretches of the monitor on later than others, for seconds at a time,
// as when a stream comes or goes, and the sink's own clock runs a little fast. Tones whole
// ticks apart on the machine's clock are heard so, to a sample or two.
TEST(MonitorRecorderTest, TheRhythmIsHeardOnTheSinksClockHoweverLateTheReadsCome) {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int64_t> jitter(0, 60'000);
    constexpr std::int64_t StretchFloorNs[] = {0, 150'000};
    Sink sink{.skew = 20e-6, .lateNs = [&](std::int64_t endSample) {
                  const auto stretch = endSample / (Recording::Rate * 3) % 2;
                  return StretchFloorNs[stretch] + jitter(random);
              }};
    Phrase late = phrase(48, 1, sink);
    auto heard = late.recording.hear(late.due);
    ASSERT_EQ(heard.size(), late.due.size());
    const auto errors = tickRhythmErrorsMs(late.due, heard);
    ASSERT_EQ(errors.size(), late.due.size() - 1);
    // A tone's first loud sample may come a sample after its start, its edge still rising.
    constexpr double SampleMs = 1000.0 / Recording::Rate;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_LE(errors[i], 2 * SampleMs) << "span " << i;
        EXPECT_NEAR(heard[i].startMs, HeardAfterNs / 1e6, 2 * SampleMs) << "tone " << i;
    }
}

} // namespace
} // namespace trainer::testing
