// The practice file as a listener gets it: each dot and dash of "paris paris" at its exact
// sample, a sine whose edges rise and fall along a raised cosine, nothing at all between.
#include "course/AudioFile.h"
#include "course/CourseTiming.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "support/TemporaryDirectory.h"
#include "trainer/MorseTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

std::vector<std::int16_t> wavSamples(const std::string& bytes) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(littleEndian(bytes, i, 2)));
    }
    return samples;
}

struct Burst {
    long long start; // first sample
    long long end;   // one past the last
};

// "paris paris": the start and length of each element in dot lengths, character gaps and word
// gaps (P .--. A .- R .-. I .. S ...), and the sample of each edge at 44.1 kHz, nearest.
std::vector<Burst> parisParisBursts(double dotMs, double characterGapMs, double wordGapMs) {
    struct Place {
        int dots, characterGaps, length;
    };
    const Place word[] = {{0, 0, 1},  {2, 0, 3},  {6, 0, 3},  {10, 0, 1}, {11, 1, 1},
                          {13, 1, 3}, {16, 2, 1}, {18, 2, 3}, {22, 2, 1}, {23, 3, 1},
                          {25, 3, 1}, {26, 4, 1}, {28, 4, 1}, {30, 4, 1}};
    std::vector<Burst> bursts;
    for (int w = 0; w < 2; ++w) {
        for (const Place& p : word) {
            const double start = (p.dots + 31 * w) * dotMs +
                                 (p.characterGaps + 4 * w) * characterGapMs + w * wordGapMs;
            bursts.push_back(
                {std::llround(start * 44.1), std::llround((start + p.length * dotMs) * 44.1)});
        }
    }
    return bursts;
}

// What sample k of a burst should be: a 700 Hz sine at half of full scale, under a raised
// cosine over the first and last 5 ms (220.5 samples, 221 whole ones).
double expectedSample(long long k, long long length) {
    const double edge = 221;
    const long long fromEnd = length - 1 - k;
    const long long nearer = std::min(k, fromEnd);
    const double envelope =
        nearer < edge ? 0.5 * (1 - std::cos(std::numbers::pi * (nearer + 0.5) / edge)) : 1.0;
    return 0.5 * 32767 * envelope * std::sin(2 * std::numbers::pi * 700 * k / 44100.0);
}

struct WavCase {
    double characterWpm, effectiveWpm;
    double dotMs, characterGapMs, wordGapMs; // by hand from the formulas
};

TEST(PracticeWavTest, EveryEdgeOfParisParisLiesAtItsSampleWithRaisedCosineEdgesAndSilenceBetween) {
    MorseTable table;
    table.load();
    const TemporaryDirectory directory;
    for (const WavCase& c :
         {WavCase{20, 20, 60, 180, 420}, WavCase{20, 10, 60, 653.6842105, 1525.2631579},
          WavCase{25, 4, 48, 2133.4736842, 4978.1052632}}) {
        SCOPED_TRACE(::testing::Message() << c.characterWpm << "/" << c.effectiveWpm);
        const SignalTimeline line = SignalTimeline::of(
            "paris paris", table, CourseTiming::fromSpeeds(c.characterWpm, c.effectiveWpm));
        ToneRender render(line, {700, 5});
        const auto file = directory.path() / "paris.wav";
        ASSERT_EQ(writeAudioFile(file, AudioFormat::Wav, render), "");
        const std::string bytes = readFile(file);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(littleEndian(bytes, 24, 4), 44100u);
        EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);
        EXPECT_EQ(littleEndian(bytes, 40, 4), bytes.size() - 44);
        const std::vector<std::int16_t> samples = wavSamples(bytes);
        const double endMs = 62 * c.dotMs + 9 * c.characterGapMs + c.wordGapMs;
        EXPECT_EQ(static_cast<long long>(samples.size()), std::llround(endMs * 44.1));

        long long silentFrom = 0;
        int worstMiss = 0;
        for (const Burst& b : parisParisBursts(c.dotMs, c.characterGapMs, c.wordGapMs)) {
            for (long long k = silentFrom; k < b.start; ++k) {
                ASSERT_EQ(samples[k], 0) << "sound in the silence at sample " << k;
            }
            for (long long k = b.start; k < b.end; ++k) {
                const double expected = expectedSample(k - b.start, b.end - b.start);
                worstMiss = std::max(
                    worstMiss, static_cast<int>(std::lround(std::fabs(samples[k] - expected))));
            }
            silentFrom = b.end;
        }
        for (long long k = silentFrom; k < static_cast<long long>(samples.size()); ++k) {
            ASSERT_EQ(samples[k], 0) << "sound after the last element at sample " << k;
        }
        // A burst one sample early or late, or of another shape, misses by hundreds.
        EXPECT_LE(worstMiss, 2);
    }
}

TEST(PracticeWavTest, TheSameSamplesHoweverTheRenderIsSplit) {
    MorseTable table;
    table.load();
    const SignalTimeline line =
        SignalTimeline::of("kmu res", table, CourseTiming::fromSpeeds(30, 12));
    ToneRender whole(line, {900, 3});
    ToneRender pieces(line, {900, 3});
    std::vector<float> once(static_cast<std::size_t>(whole.totalSamples()));
    whole.render(once.data(), 0, whole.totalSamples());
    std::vector<float> split(once.size());
    for (long long at = 0, step = 1; at < whole.totalSamples(); at += step, step = step * 3 + 1) {
        const long long count = std::min(step, whole.totalSamples() - at);
        pieces.render(split.data() + at, at, count);
    }
    for (std::size_t k = 0; k < once.size(); ++k) {
        ASSERT_NEAR(once[k], split[k], 1e-6f) << k;
    }
}

TEST(PracticeWavTest, ToneAndEdgeAreKeptInTheirRanges) {
    struct Case {
        CourseTone asked;
        CourseTone kept;
    };
    for (const Case& c :
         {Case{{200, 0}, {400, 1}}, Case{{1500, 20}, {1000, 10}}, Case{{650, 4}, {650, 4}}}) {
        const CourseTone kept = c.asked.clamped();
        EXPECT_EQ(kept.hertz, c.kept.hertz);
        EXPECT_EQ(kept.edgeMs, c.kept.edgeMs);
    }
}

TEST(PracticeWavTest, AFileThatCannotBeWrittenIsSaidInItalian) {
    MorseTable table;
    table.load();
    const SignalTimeline line = SignalTimeline::of("e", table, CourseTiming::fromSpeed(20));
    ToneRender render(line, {});
    EXPECT_EQ(writeAudioFile("/nonexistent-folder/x.wav", AudioFormat::Wav, render),
              "Impossibile scrivere il file /nonexistent-folder/x.wav.");
}

} // namespace
} // namespace trainer::testing
