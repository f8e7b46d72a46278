// The canvas is handed only what changed, and what it is handed makes the whole picture: the
// RGBA copy equals a conversion of the whole screen after every update.
#include "backends/web/CanvasUpload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace trainer {
namespace {

// The tests below write their areas against a screen of 40 by 25. Width and height differ, so an
// exchange of the two gives a wrong area or index.
constexpr int Width = 40;
constexpr int Height = 25;

Framebuffer blankScreen() {
    Framebuffer screen;
    screen.width = Width;
    screen.height = Height;
    screen.pixels.assign(Width * Height, 0);
    // The sixteen colours all differ, so a wrong attribute in the copy shows as wrong bytes. The
    // largest product, 15 * 16 = 240, still fits a byte.
    for (int i = 0; i < 16; ++i) {
        screen.colours[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i),
                             static_cast<std::uint8_t>(255 - i)};
    }
    return screen;
}

// The row step is the constant Width, not screen.width, so this suits only pictures of the size
// blankScreen makes. Coordinates must lie inside it.
void set(Framebuffer& screen, int x, int y, std::uint8_t attribute) {
    screen.pixels[static_cast<std::size_t>(y * Width + x)] = attribute;
}

// The slow reference the upload is held to: every pixel converted afresh, with no memory of
// earlier pictures. Masking with 15 keeps the index within the sixteen colours, and alpha is
// always 255.
std::vector<std::uint8_t> wholeConversion(const Framebuffer& screen) {
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t attribute : screen.pixels) {
        const Rgb colour = screen.colours[attribute & 15];
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    }
    return rgba;
}

struct Change {
    const char* what;
    std::vector<std::array<int, 3>> pixels; // x, y, attribute
    // Empty where the update must report that nothing changed.
    std::optional<PixelArea> area;
};

TEST(CanvasUpload, HandsOverTheBoundsOfWhatChanged) {
    // The cases share one screen and one upload, so their order matters: setting (30, 4) to 2
    // again is no change only because the box case did it before. That box spans x 12 to 30 and y
    // 4 to 20, both ends included, hence 19 by 17.
    const std::vector<Change> changes = {
        {"nothing", {}, std::nullopt},
        {"one pixel", {{7, 3, 5}}, PixelArea{7, 3, 1, 1}},
        {"two corners of a box", {{30, 4, 2}, {12, 20, 9}}, PixelArea{12, 4, 19, 17}},
        {"the first and the last pixel",
         {{0, 0, 1}, {Width - 1, Height - 1, 1}},
         PixelArea{0, 0, Width, Height}},
        {"a pixel set to what it was", {{30, 4, 2}}, std::nullopt},
        {"a pixel changed and changed back", {{5, 5, 3}, {5, 5, 0}}, std::nullopt},
    };
    Framebuffer screen = blankScreen();
    CanvasUpload upload;
    ASSERT_EQ(upload.update(screen), (PixelArea{0, 0, Width, Height})) << "the first picture";
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (const auto& [x, y, attribute] : change.pixels) {
            set(screen, x, y, static_cast<std::uint8_t>(attribute));
        }
        EXPECT_EQ(upload.update(screen), change.area);
        // Checked even when no area is reported, since the copy must still be whole then.
        EXPECT_EQ(upload.rgba(), wholeConversion(screen));
    }
}

TEST(CanvasUpload, ANewColourOrSizeHandsOverTheWholeScreen) {
    Framebuffer screen = blankScreen();
    CanvasUpload upload;
    upload.update(screen);
    screen.colours[9] = {1, 2, 3}; // a colour no pixel shows yet changes nothing seen
    EXPECT_EQ(upload.update(screen), (PixelArea{0, 0, Width, Height}));
    set(screen, 2, 2, 9);
    // The new colour was taken over by the update before, so now only the pixel counts.
    EXPECT_EQ(upload.update(screen), (PixelArea{2, 2, 1, 1}));
    screen.colours[9] = {200, 100, 50};
    EXPECT_EQ(upload.update(screen), (PixelArea{0, 0, Width, Height}));
    EXPECT_EQ(upload.rgba(), wholeConversion(screen));

    Framebuffer small = blankScreen();
    small.width = 20;
    small.height = 10;
    small.pixels.assign(200, 4);
    // The same upload meets a smaller picture, so its copy must shrink to 20 * 10 pixels as well.
    EXPECT_EQ(upload.update(small), (PixelArea{0, 0, 20, 10}));
    EXPECT_EQ(upload.rgba(), wholeConversion(small));
}

// Many random strokes, each a run of pixels in a row or a block, as text and arms change.
TEST(CanvasUpload, TheCopyStaysTheWholeScreenOverManyChanges) {
    Framebuffer screen = blankScreen();
    CanvasUpload upload;
    upload.update(screen);
    // A fixed seed gives the same strokes on every run, so a failing step can be repeated.
    std::mt19937 random(7);
    for (int step = 0; step < 300; ++step) {
        const int x = static_cast<int>(random() % Width);
        const int y = static_cast<int>(random() % Height);
        // The width runs from 1 to what is left of the row, so a stroke never leaves the screen:
        // at x = 39 it can only be 1.
        const int w = 1 + static_cast<int>(random() % static_cast<unsigned>(Width - x));
        const int h = 1 + static_cast<int>(random() % static_cast<unsigned>(Height - y));
        const auto attribute = static_cast<std::uint8_t>(random() % 16);
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                set(screen, column, row, attribute);
            }
        }
        const std::optional<PixelArea> area = upload.update(screen);
        ASSERT_EQ(upload.rgba(), wholeConversion(screen)) << "step " << step;
        // The area may be smaller than the stroke, or missing, where pixels already had the
        // attribute. It must never reach outside the stroke.
        if (area) {
            EXPECT_GE(area->x, x);
            EXPECT_GE(area->y, y);
            EXPECT_LE(area->x + area->width, x + w);
            EXPECT_LE(area->y + area->height, y + h);
        }
    }
}

} // namespace
} // namespace trainer
