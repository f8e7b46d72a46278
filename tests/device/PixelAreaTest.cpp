// The changed area is the exact bounds of the differing pixels, wherever in a row they lie:
// at the ends of a row, either side of an eight-pixel boundary, in rows whose width is no
// multiple of eight, and with unchanged rows between changed ones.
#include "device/PixelArea.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

// Fills the screen with a repeating run of sixteen colours. Because 7 and 16 share no factor,
// neighbouring pixels always differ (0, 7, 14, 5 and so on), so a comparison that is off by one
// pixel meets different values instead of a plain area that hides the slip.
Framebuffer patterned(int width, int height) {
    Framebuffer screen;
    screen.width = width;
    screen.height = height;
    // The cast comes first so that the product is computed in size_t, not int.
    screen.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        screen.pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
    }
    return screen;
}

void flip(Framebuffer& screen, int x, int y) {
    // XOR with 9 alters two bits, so the pixel always changes and stays within 0 to 15, as 7
    // becomes 14. A second flip of the same pixel restores it.
    screen.pixels[static_cast<std::size_t>(y) * screen.width + x] ^= 9;
}

TEST(ChangedArea, IsTheBoundsOfTheChangedPixels) {
    struct Case {
        const char* what;
        int width;
        std::vector<std::array<int, 2>> changed; // x, y
        std::optional<PixelArea> area;
    };
    // An area is left, top, width and height, with both end pixels counted. Changes at (3, 10) and
    // (636, 12) give a width of 636 - 3 + 1 = 634 and a height of 12 - 10 + 1 = 3.
    const Case cases[] = {
        {"nothing", 640, {}, std::nullopt},
        {"the first pixel", 640, {{0, 0}}, PixelArea{0, 0, 1, 1}},
        {"the last pixel", 640, {{639, 349}}, PixelArea{639, 349, 1, 1}},
        {"the last of a word", 640, {{7, 3}}, PixelArea{7, 3, 1, 1}},
        {"the first of the next", 640, {{8, 3}}, PixelArea{8, 3, 1, 1}},
        {"both sides of a boundary", 640, {{631, 3}, {632, 3}}, PixelArea{631, 3, 2, 1}},
        {"an unchanged row between", 640, {{3, 10}, {636, 12}}, PixelArea{3, 10, 634, 3}},
        {"further left lower down", 640, {{100, 5}, {9, 6}}, PixelArea{9, 5, 92, 2}},
        {"further right lower down", 640, {{9, 5}, {100, 6}}, PixelArea{9, 5, 92, 2}},
        {"inside the bounds already found",
         640,
         {{9, 5}, {100, 5}, {50, 6}},
         PixelArea{9, 5, 92, 2}},
        {"a row of thirteen, its end", 13, {{12, 2}}, PixelArea{12, 2, 1, 1}},
        {"a row of thirteen, past its word", 13, {{8, 2}, {5, 4}}, PixelArea{5, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With 350 rows the last is 349, which the case for the last pixel relies on.
        const Framebuffer shown = patterned(c.width, 350);
        Framebuffer screen = shown;
        for (const auto& [x, y] : c.changed) {
            flip(screen, x, y);
        }
        EXPECT_EQ(changedArea(shown.pixels, screen), c.area);
    }
}

// Many random changes on the two editions' widths and an odd one, against the bounds taken
// pixel by pixel.
TEST(ChangedArea, AgreesWithAPixelByPixelSearch) {
    // The fixed seed repeats the same changes on every run, so the width and round in a failure
    // message are enough to find it again.
    std::mt19937 random(7);
    for (int width : {640, 320, 13}) {
        for (int round = 0; round < 300; ++round) {
            const Framebuffer shown = patterned(width, 40);
            Framebuffer screen = shown;
            const int count = static_cast<int>(random() % 4) + 1;
            // These starting bounds are empty: the first differing pixel replaces all four.
            int left = width, right = -1, top = 40, bottom = -1;
            for (int i = 0; i < count; ++i) {
                const int x = static_cast<int>(random() % width);
                const int y = static_cast<int>(random() % 40);
                flip(screen, x, y);
            }
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * width + x;
                    // The buffers are compared instead of noting the flipped places, since two
                    // flips of one pixel cancel out.
                    if (shown.pixels[i] != screen.pixels[i]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            // A right bound still at -1 means that no pixel differs, for which no area is
            // expected.
            const std::optional<PixelArea> expected =
                right < 0 ? std::nullopt
                          : std::optional(PixelArea{left, top, right - left + 1, bottom - top + 1});
            ASSERT_EQ(changedArea(shown.pixels, screen), expected)
                << "width " << width << ", round " << round;
        }
    }
}

} // namespace
} // namespace trainer::testing
