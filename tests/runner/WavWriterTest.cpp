#include "runner/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace trainer {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(littleEndian(bytes, i, 2)));
    }
    return samples;
}

TEST(WavWriter, WritesMono16BitAt44100HzOverTheWholeRun) {
    auto file = std::filesystem::path(testing::TempDir()) / "wav-format.wav";
    ASSERT_TRUE(writeToneWav(file, {}, secondsToPit(1.5)));
    auto bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 44u + 2 * 66150);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(littleEndian(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u); // PCM
    EXPECT_EQ(littleEndian(bytes, 22, 2), 1u); // one channel
    EXPECT_EQ(littleEndian(bytes, 24, 4), 44100u);
    EXPECT_EQ(littleEndian(bytes, 28, 4), 88200u);
    EXPECT_EQ(littleEndian(bytes, 32, 2), 2u);
    EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(littleEndian(bytes, 40, 4), 2u * 66150);
    for (std::int16_t sample : samplesOf(bytes)) {
        ASSERT_EQ(sample, 0);
    }
    std::filesystem::remove(file);
}

// A rise through zero: one per period of a square wave, however its edges are rounded.
bool risesAt(const std::vector<std::int16_t>& samples, std::size_t i) {
    return i > 0 && samples[i - 1] < 0 && samples[i] >= 0;
}

// The speaker's square wave, its edges rounded over a few samples so that they do not click.
TEST(WavWriter, SoundsASquareWaveOfTheToneOverItsStartAndLength) {
    // 1000 Hz for 9 ticks (about 0.494 s), starting at 0.25 s.
    ToneRecord tone{secondsToPit(0.1), secondsToPit(0.25), 1000, 9};
    auto file = std::filesystem::path(testing::TempDir()) / "wav-tone.wav";
    ASSERT_TRUE(writeToneWav(file, {tone}, secondsToPit(1)));
    auto samples = samplesOf(readBytes(file));
    ASSERT_EQ(samples.size(), 44100u);

    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) {
        ++first;
    }
    std::size_t last = samples.size();
    while (last > 0 && samples[last - 1] == 0) {
        --last;
    }
    double lengthSeconds = pitToSeconds(tone.length());
    EXPECT_NEAR(static_cast<double>(first) / 44100, 0.25, 1.5 / 44100);
    // The last edge dies away over a few samples after the tone's end.
    EXPECT_NEAR(static_cast<double>(last - first) / 44100, lengthSeconds + 5.0 / 44100,
                7.0 / 44100);

    int rises = 0;
    for (std::size_t i = first; i < last; ++i) {
        ASSERT_LE(std::abs(samples[i]), WavAmplitude) << i;
        rises += risesAt(samples, i) ? 1 : 0;
    }
    // One rise per period of 1 ms after the first: 44.1 samples from one rise to the next.
    EXPECT_NEAR(rises + 1, lengthSeconds * 1000, 1.0);
    EXPECT_GT(samples[first], WavAmplitude / 2);
    EXPECT_EQ(samples[first + 21], WavAmplitude);
    EXPECT_EQ(samples[first + 31], -WavAmplitude);
    EXPECT_EQ(samples[first + 43], -WavAmplitude);
    EXPECT_EQ(samples[first + 53], WavAmplitude);
    std::filesystem::remove(file);
}

TEST(WavWriter, QueuedTonesFollowEachOtherAndATonePastTheEndIsCut) {
    ToneRecord first{0, secondsToPit(0.0), 500, 2};
    ToneRecord second{0, first.endsAt(), 2000, 2};
    ToneRecord late{0, secondsToPit(0.9), 440, 100};
    auto file = std::filesystem::path(testing::TempDir()) / "wav-queue.wav";
    ASSERT_TRUE(writeToneWav(file, {late, second, first}, secondsToPit(1)));
    auto samples = samplesOf(readBytes(file));
    ASSERT_EQ(samples.size(), 44100u);
    auto risesBetween = [&](double from, double to) {
        int rises = 0;
        for (auto i = static_cast<std::size_t>(from * 44100) + 1;
             i < static_cast<std::size_t>(to * 44100); ++i) {
            rises += risesAt(samples, i) ? 1 : 0;
        }
        return rises;
    };
    double tick = pitToSeconds(PitUnitsPerTick);
    EXPECT_NEAR(risesBetween(0, 2 * tick), 2 * tick * 500, 1);
    EXPECT_NEAR(risesBetween(2 * tick, 4 * tick), 2 * tick * 2000, 1.5);
    EXPECT_EQ(risesBetween(4 * tick + 0.001, 0.9), 0);
    EXPECT_NEAR(risesBetween(0.9, 1.0), 0.1 * 440, 1.5);
    EXPECT_NE(samples.back(), 0);
    std::filesystem::remove(file);
}

// Written as the run goes, each tone added when it is asked for and the samples before that
// moment written out, the file is the one written at the end from all the tones.
TEST(WavWriter, WrittenAsTheRunGoesItIsTheFileOfTheWholeRun) {
    const PitTime T = PitUnitsPerTick;
    struct Case {
        const char* name;
        std::vector<ToneRecord> tones; // in the order asked for
        PitTime end;
    };
    const std::vector<Case> cases{
        {"each asked for when the last ends",
         {{0, 0, 1000, 2}, {2 * T, 2 * T, 1000, 7}, {9 * T, 9 * T, 400, 3}},
         secondsToPit(1)},
        {"a queue asked for at once",
         {{T, T, 1000, 2}, {T, 3 * T, 2000, 2}, {T, 5 * T, 500, 3}, {9 * T, 9 * T, 700, 1}},
         secondsToPit(1)},
        {"the last one cut by the end", {{T, secondsToPit(0.9), 440, 100}}, secondsToPit(1)},
        {"silent and empty tones between",
         {{0, 0, 0, 3}, {3 * T, 3 * T, 1000, 0}, {3 * T, 3 * T, 1000, 2}},
         secondsToPit(0.5)},
        {"after a long silence",
         {{0, 0, 1000, 1}, {secondsToPit(3.7), secondsToPit(3.7), 1000, 1}},
         secondsToPit(4)},
    };
    const auto dir = std::filesystem::path(testing::TempDir());
    for (const Case& c : cases) {
        ASSERT_TRUE(writeToneWav(dir / "wav-whole.wav", c.tones, c.end)) << c.name;
        WavWriter writer(dir / "wav-going.wav");
        for (const ToneRecord& tone : c.tones) {
            writer.writeUntil(tone.requestedAt);
            writer.add(tone);
        }
        ASSERT_TRUE(writer.finish(c.end)) << c.name;
        const auto whole = readBytes(dir / "wav-whole.wav");
        EXPECT_TRUE(readBytes(dir / "wav-going.wav") == whole) << c.name;
        const auto samples = samplesOf(whole);
        EXPECT_NE(std::count(samples.begin(), samples.end(), 0), std::ssize(samples)) << c.name;
    }
    std::filesystem::remove(dir / "wav-whole.wav");
    std::filesystem::remove(dir / "wav-going.wav");
}

// Most of a session is silence: a long run of it is skipped over in the file, not written,
// and reads as the zeros it is; the file takes the room of its sound alone.
TEST(WavWriter, ALongSilenceTakesNoRoomOnTheDiskAndReadsAsZeros) {
    const ToneRecord first{0, 0, 1000, 2};
    const ToneRecord second{0, secondsToPit(60), 1000, 2};
    const auto file = std::filesystem::path(testing::TempDir()) / "wav-silence.wav";
    ASSERT_TRUE(writeToneWav(file, {first, second}, secondsToPit(120)));
    const auto bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 44u + 2 * 44100 * 120);
    const auto samples = samplesOf(bytes);
    const auto soundAt = [&](std::size_t i) {
        return std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(i),
                           samples.begin() + static_cast<std::ptrdiff_t>(i + 441),
                           [](std::int16_t v) { return v != 0; });
    };
    EXPECT_TRUE(soundAt(0));
    EXPECT_TRUE(soundAt(44100 * 60));
    EXPECT_EQ(std::count(samples.begin() + 44100, samples.begin() + 44100 * 60, 0), 44100 * 59);
    EXPECT_EQ(std::count(samples.begin() + 44100 * 61, samples.end(), 0), 44100 * 59);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // Two tones of 0.11 s: a few blocks besides, never the 10 MB of the silence.
    EXPECT_LT(status.st_blocks * 512, 1'000'000) << "of " << bytes.size() << " bytes";
    std::filesystem::remove(file);
}

TEST(WavWriter, RefusesAFileThatCannotBeWritten) {
    EXPECT_FALSE(writeToneWav("/nonexistent-directory/sound.wav", {}, secondsToPit(1)));
}

} // namespace
} // namespace trainer
