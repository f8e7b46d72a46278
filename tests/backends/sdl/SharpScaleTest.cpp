#include "backends/sdl/SharpScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace trainer {
namespace {

// The light each screen pixel gives along the axis, in output pixels.
std::vector<double> lightOfEachPixel(const std::vector<SharpTap>& taps, int source) {
    std::vector<double> light(static_cast<std::size_t>(source), 0.0);
    for (const SharpTap& tap : taps) {
        light[static_cast<std::size_t>(tap.first)] += (256 - tap.weight) / 256.0;
        light[static_cast<std::size_t>(tap.second)] += tap.weight / 256.0;
    }
    return light;
}

TEST(SharpScaleTest, EveryScreenPixelGivesTheSameLight) {
    struct Case {
        int count, source;
    } cases[] = {
        {870, 640},  {654, 350},  // a 1366 x 768 laptop: 1.36 x 1.87
        {1318, 640}, {987, 350},  // a 1920 x 1080 projector: 2.06 x 2.82
        {1440, 320}, {1080, 200}, // SIGNALLO full screen at 1080 lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " from " + std::to_string(c.source));
        const std::vector<SharpTap> taps = sharpMap(c.count, c.source);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.count));
        const double scale = static_cast<double>(c.count) / c.source;
        std::vector<double> light = lightOfEachPixel(taps, c.source);
        // The first and last pixels lose half an output pixel of blend at the edge of the box.
        // A linear blend between whole multiples ripples a little with the phase; the nearest
        // pixel alone gives 1 or 2 at 1.36.
        const auto [least, most] = std::minmax_element(light.begin() + 1, light.end() - 1);
        EXPECT_GT(*least, 0.85 * scale);
        EXPECT_LT(*most, 1.15 * scale);
        for (std::size_t i = 1; i < taps.size(); ++i) {
            EXPECT_GE(taps[i].first, taps[i - 1].first) << i;
            EXPECT_LE(taps[i].second - taps[i].first, 1) << i;
        }
    }
}

TEST(SharpScaleTest, AWholeMultipleOnlyRepeatsAndTheRestBlendsOnlyAtEdges) {
    const std::vector<SharpTap> twice = sharpMap(1280, 640);
    for (int i = 0; i < 1280; ++i) {
        EXPECT_EQ(twice[static_cast<std::size_t>(i)], (SharpTap{i / 2, i / 2, 0})) << i;
    }
    // 2.06: doubled, then 3 % more. Each edge between two screen pixels blends at most two
    // output pixels, and every pixel keeps at least one of its own.
    const std::vector<SharpTap> projector = sharpMap(1318, 640);
    std::vector<int> blends(640, 0);
    std::vector<int> pure(640, 0);
    for (const SharpTap& tap : projector) {
        ++(tap.weight == 0 ? pure[static_cast<std::size_t>(tap.first)]
                           : blends[static_cast<std::size_t>(tap.first)]);
    }
    EXPECT_LE(*std::max_element(blends.begin(), blends.end()), 2);
    EXPECT_GE(*std::min_element(pure.begin(), pure.end()), 1);
}

TEST(SharpScaleTest, BlendsEachColourChannelApart) {
    EXPECT_EQ(blendRgb(0x000000, 0xFFFFFF, 0), 0x000000U);
    EXPECT_EQ(blendRgb(0x000000, 0xFFFFFF, 256), 0xFFFFFFU);
    EXPECT_EQ(blendRgb(0xFF0000, 0x0000FF, 128), 0x7F007FU);
    EXPECT_EQ(blendRgb(0x00AA00, 0x00AA00, 77), 0x00AA00U);
    EXPECT_EQ(blendRgb(0x204080, 0x000000, 64), 0x183060U);
}

} // namespace
} // namespace trainer
