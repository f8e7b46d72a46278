#include "device/SineTone.h"
#include "device/ToneSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace trainer {
namespace {

constexpr int Rate = 48000;

TEST(SineToneTest, RisesAndFallsAlongARaisedCosineAndHoldsItsPeakBetween) {
    const std::int64_t length = 2880; // 60 ms
    SineTone tone(Rate, 700, length, 240, 0.5f);
    struct Case {
        std::int64_t k;
        double envelope;
    };
    for (const Case& c : {Case{0, 0.5 * (1 - std::cos(std::numbers::pi * 0.5 / 240))},
                          Case{120, 0.5 * (1 - std::cos(std::numbers::pi * 120.5 / 240))},
                          Case{239, 0.5 * (1 - std::cos(std::numbers::pi * 239.5 / 240))},
                          Case{240, 1}, Case{1440, 1}, Case{length - 241, 1},
                          Case{length - 121, 0.5 * (1 - std::cos(std::numbers::pi * 120.5 / 240))},
                          Case{length - 1, 0.5 * (1 - std::cos(std::numbers::pi * 0.5 / 240))},
                          Case{length, 0}, Case{-1, 0}}) {
        EXPECT_NEAR(tone.envelope(c.k), c.envelope, 1e-12) << c.k;
    }
    std::vector<float> s(static_cast<std::size_t>(length));
    tone.render(s.data(), 0, length);
    for (std::int64_t k = 0; k < length; ++k) {
        const double expected =
            0.5 * tone.envelope(k) * std::sin(2 * std::numbers::pi * 700 * k / Rate);
        ASSERT_NEAR(s[static_cast<std::size_t>(k)], expected, 1e-5) << k;
    }
}

TEST(SineToneTest, AnEdgeLongerThanHalfTheToneMeetsInTheMiddle) {
    SineTone tone(Rate, 700, 100, 400, 1);
    EXPECT_EQ(tone.edgeSamples(), 50);
    EXPECT_LT(tone.envelope(49), 1);
    EXPECT_NEAR(tone.envelope(49), tone.envelope(50), 1e-12);
}

// The speaker's sine: from the first sample due at or after its start, for its length in PIT
// units, and silence on either side; a square tone after it is the same square wave as ever.
TEST(SineToneTest, TheSpeakerPlaysASineToneForItsPitLengthFromItsStart) {
    ToneSynth synth(Rate);
    const PitTime start = secondsToPit(0.1);
    const PitTime length = secondsToPit(0.06);
    synth.schedule(sineTone(start, length, 700, 5));
    std::vector<float> s(Rate / 2);
    synth.renderFrames(s.data(), static_cast<int>(s.size()), 0);
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0.0f) {
        ++first;
    }
    std::size_t last = s.size();
    while (last > 0 && s[last - 1] == 0.0f) {
        --last;
    }
    const auto due =
        static_cast<std::size_t>((start * Rate + PitUnitsPerSecond - 1) / PitUnitsPerSecond);
    // The first sample of a sine starting at phase 0 is 0; the second is the tone's.
    EXPECT_EQ(first, due + 1);
    EXPECT_EQ(last, due + 2880);
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_NEAR(peak, ToneSynth::SineAmplitude, 0.005);
}

} // namespace
} // namespace trainer
