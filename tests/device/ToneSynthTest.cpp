#include "device/ToneSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace trainer {
namespace {

constexpr int Rate = 48000;
constexpr PitTime Tick = PitUnitsPerTick;

std::size_t sampleAt(PitTime t) {
    return static_cast<std::size_t>((t * Rate + PitUnitsPerSecond - 1) / PitUnitsPerSecond);
}

class ToneSynthTest : public ::testing::Test {
  protected:
    // Renders in buffers of 256 frames as the sound device asks, the first at program time
    // `start`.
    std::vector<float> render(PitTime start, PitTime length) {
        std::vector<float> out(sampleAt(length));
        for (std::size_t done = 0; done < out.size(); done += 256) {
            int frames = static_cast<int>(std::min<std::size_t>(256, out.size() - done));
            synth->render(out.data() + done, frames,
                          start + static_cast<PitTime>(done) * PitUnitsPerSecond / Rate);
        }
        return out;
    }
    static bool loud(float sample) { return std::fabs(sample) > ToneSynth::Amplitude / 2; }
    static std::size_t firstLoud(const std::vector<float>& s, std::size_t from = 0) {
        while (from < s.size() && !loud(s[from])) {
            ++from;
        }
        return from;
    }
    static std::size_t lastLoud(const std::vector<float>& s) {
        std::size_t i = s.size();
        while (i > 0 && !loud(s[i - 1])) {
            --i;
        }
        return i;
    }
    // The longest run of quiet samples between two indices: a gap in the sound.
    static std::size_t longestQuietRun(const std::vector<float>& s, std::size_t from,
                                       std::size_t to) {
        std::size_t longest = 0;
        std::size_t run = 0;
        for (std::size_t i = from; i < to; ++i) {
            run = loud(s[i]) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return longest;
    }
    static int signChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
        int changes = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            changes += (s[i - 1] > 0) != (s[i] > 0);
        }
        return changes;
    }

    std::unique_ptr<ToneSynth> synth = std::make_unique<ToneSynth>(Rate);
};

TEST_F(ToneSynthTest, PlaysASquareWaveAtTheAskedFrequencyForTheWholeTone) {
    for (float hertz : {1000.0f, 440.0f, 2500.0f}) {
        synth = std::make_unique<ToneSynth>(Rate);
        synth->schedule({0, 0, hertz, 18.2f}); // about one second
        auto s = render(0, 2 * PitUnitsPerSecond);
        std::size_t end = sampleAt(ToneRecord{0, 0, hertz, 18.2f}.endsAt());
        EXPECT_LE(firstLoud(s), 3u) << hertz;
        EXPECT_NEAR(static_cast<double>(lastLoud(s)), static_cast<double>(end), 3) << hertz;
        EXPECT_NEAR(signChanges(s, 0, end) / 2.0, hertz * 18.2 * Tick / PitUnitsPerSecond, 2)
            << hertz;
        // A square wave spends its time at the two levels, not in between.
        std::size_t quiet = 0;
        for (std::size_t i = 0; i < end; ++i) {
            quiet += !loud(s[i]);
        }
        EXPECT_LT(quiet, end / 8) << hertz; // one sample on each edge
    }
}

TEST_F(ToneSynthTest, QueuedTonesJoinWithoutAGapAndSilenceIsSilent) {
    // Three tones back to back, then a pause, then one more.
    synth->schedule({0, 1 * Tick, 1000, 2});
    synth->schedule({0, 3 * Tick, 1000, 1});
    synth->schedule({0, 4 * Tick, 1000, 3});
    synth->schedule({0, 10 * Tick, 1000, 1});
    auto s = render(0, 12 * Tick);
    std::size_t start = firstLoud(s);
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(sampleAt(Tick)), 2);
    EXPECT_LT(longestQuietRun(s, start, sampleAt(7 * Tick) - 2), 4u); // only the wave's edges
    for (std::size_t i = 0; i < sampleAt(Tick); ++i) {
        ASSERT_EQ(s[i], 0.0f) << i;
    }
    for (std::size_t i = sampleAt(7 * Tick) + 200; i < sampleAt(10 * Tick); ++i) {
        ASSERT_LT(std::fabs(s[i]), 1e-6f) << i;
    }
    EXPECT_NEAR(static_cast<double>(firstLoud(s, sampleAt(7 * Tick))),
                static_cast<double>(sampleAt(10 * Tick)), 2);
}

TEST_F(ToneSynthTest, ALateStartKeepsEveryToneWholeAndIsMeasured) {
    // The sound device's first buffer sounds 5 ms after the first tone was due.
    PitTime late = PitUnitsPerSecond / 200;
    synth->schedule({0, 0, 1000, 1});
    synth->schedule({0, Tick, 1000, 1});
    auto s = render(late, 4 * Tick);
    EXPECT_LE(firstLoud(s), 3u);
    std::size_t whole = sampleAt(2 * Tick);
    EXPECT_NEAR(static_cast<double>(lastLoud(s)), static_cast<double>(whole), 3);
    EXPECT_LT(longestQuietRun(s, 0, whole - 2), 4u);
    auto stats = synth->startStats();
    EXPECT_EQ(stats.count, 2);
    EXPECT_EQ(stats.worstDelay, late);
}

TEST_F(ToneSynthTest, TonesLongOverAreDroppedAndAToneDueLaterWaitsForItsTime) {
    synth->schedule({0, 0, 1000, 1}); // ended long before the device started
    synth->schedule({0, 40 * Tick, 1000, 1});
    auto s = render(30 * Tick, 12 * Tick);
    EXPECT_NEAR(static_cast<double>(firstLoud(s)), static_cast<double>(sampleAt(10 * Tick)), 2);
    EXPECT_EQ(synth->startStats().count, 1);
    EXPECT_LE(synth->startStats().worstDelay, PitUnitsPerSecond / Rate); // on time, to a sample
}

// However the frames are split into calls, a tone after a silence starts on the first frame
// due at or after its start, and the whole output is the same.
TEST_F(ToneSynthTest, ChunkSizesDoNotMoveToneStartsAfterASilence) {
    const std::vector<ToneRecord> tones{{0, 3 * Tick + 17, 1000, 2},
                                        {0, 9 * Tick, 440, 0.5f},
                                        {0, 11 * Tick + 3, 800, 1},
                                        {0, 40 * Tick + 1, 1000, 7}};
    const std::size_t frames = sampleAt(50 * Tick);
    auto renderInChunks = [&](std::size_t chunk) {
        ToneSynth chunked(Rate);
        for (const ToneRecord& tone : tones) {
            chunked.schedule(tone);
        }
        std::vector<float> out(frames);
        for (std::size_t done = 0; done < frames; done += chunk) {
            const auto n = static_cast<int>(std::min(chunk, frames - done));
            chunked.renderFrames(out.data() + done, n, static_cast<std::int64_t>(done));
        }
        return out;
    };
    const std::vector<float> oneByOne = renderInChunks(1);
    for (const ToneRecord& tone : tones) {
        SCOPED_TRACE(tone.startsAt);
        const std::size_t start = sampleAt(tone.startsAt);
        EXPECT_EQ(oneByOne[start - 1], 0.0f) << "silent up to the tone";
        EXPECT_NE(oneByOne[start], 0.0f) << "sounding from its first frame";
    }
    for (std::size_t chunk : {std::size_t{7}, std::size_t{256}, std::size_t{4096}, frames}) {
        EXPECT_EQ(renderInChunks(chunk), oneByOne) << "in chunks of " << chunk;
    }
}

// A long sine cut short, while it sounds or while it waits for its start, sounds exactly as
// a tone scheduled with the shorter length from the first: same carrier, same rising edge, the
// falling edge ending at the cut, silence after it.
TEST_F(ToneSynthTest, ASineEndedSoonerSoundsAsTheShorterToneWould) {
    struct Case {
        const char* name;
        PitTime startsAt;
        PitTime cutAfter; // how much was rendered before the cut
    };
    const PitTime ms = PitUnitsPerSecond / 1000;
    const PitTime endsAt = 200 * ms;
    for (const Case& c : {Case{"sounding", 0, 100 * ms}, Case{"queued", 50 * ms, 20 * ms},
                          Case{"in its rising edge", 0, 2 * ms}}) {
        SCOPED_TRACE(c.name);
        ToneSynth cut(Rate);
        cut.schedule(sineTone(c.startsAt, 10'000 * ms, 700, 5));
        std::vector<float> heard(sampleAt(400 * ms));
        const auto split = static_cast<int>(sampleAt(c.cutAfter));
        cut.renderFrames(heard.data(), split, 0);
        cut.endToneAt(endsAt);
        cut.renderFrames(heard.data() + split, static_cast<int>(heard.size()) - split, split);

        ToneSynth whole(Rate);
        whole.schedule(sineTone(c.startsAt, endsAt - c.startsAt, 700, 5));
        std::vector<float> expected(heard.size());
        whole.renderFrames(expected.data(), static_cast<int>(expected.size()), 0);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_NEAR(heard[i], expected[i], 1e-6f) << "sample " << i;
        }
        EXPECT_GT(*std::max_element(heard.begin(), heard.end()), ToneSynth::SineAmplitude * 0.9f);
        for (std::size_t i = sampleAt(endsAt) + 1; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i], 0.0f) << "sample " << i;
        }
    }
}

TEST_F(ToneSynthTest, ToneTooHighToDrawIsSilentForItsLength) {
    synth->schedule({0, 0, 30000, 1});
    synth->schedule({0, Tick, 1000, 1});
    auto s = render(0, 3 * Tick);
    EXPECT_NEAR(static_cast<double>(firstLoud(s)), static_cast<double>(sampleAt(Tick)), 2);
}

} // namespace
} // namespace trainer

namespace trainer {
namespace {

// What the sound is known to be from now on, for an output that writes ahead: square tones to
// their end, as they play out; a sine only to now, as it may yet be ended; nothing once all
// is quiet, the last edge's fading included.
TEST_F(ToneSynthTest, TheSoundIsSettledToTheEndOfTheSquareTonesButASineOnlyToNow) {
    EXPECT_FALSE(synth->settledUntil(0)) << "nothing scheduled";
    synth->schedule({0, 1 * Tick, 1000, 2});
    synth->schedule({0, 3 * Tick, 1000, 1});
    EXPECT_EQ(synth->settledUntil(0), 4 * Tick) << "both square tones queued";
    // A sounding tone ends its length after its first sample, which is at most a frame late.
    constexpr PitTime Frame = PitUnitsPerSecond / Rate + 1;
    render(0, 2 * Tick);
    EXPECT_NEAR(static_cast<double>(synth->settledUntil(2 * Tick).value_or(0)), 4.0 * Tick, Frame)
        << "the first sounding";
    render(2 * Tick, 2 * Tick);
    ASSERT_TRUE(synth->settledUntil(4 * Tick)) << "the last edge still fades";
    EXPECT_NEAR(static_cast<double>(synth->settledUntil(4 * Tick).value_or(0)), 4.0 * Tick, Frame);
    render(4 * Tick, Tick);
    EXPECT_FALSE(synth->settledUntil(5 * Tick)) << "quiet";

    synth->schedule(sineTone(6 * Tick, 2 * Tick, 700, 5));
    EXPECT_EQ(synth->settledUntil(5 * Tick), 5 * Tick) << "a sine waiting";
    render(5 * Tick, 2 * Tick);
    EXPECT_EQ(synth->settledUntil(7 * Tick), 7 * Tick) << "a sine sounding";
    render(7 * Tick, 2 * Tick);
    EXPECT_FALSE(synth->settledUntil(9 * Tick)) << "the sine ended on its own edge";
}

} // namespace
} // namespace trainer
