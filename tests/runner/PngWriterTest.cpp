/*
 * Writes a made-up Framebuffer with writeIndexedPng and reads it back with readPng, expecting the
 * same size, palette and pixel indices, then checks that false is returned when writing is
 * impossible.
 */
#include "runner/PngWriter.h"

#include "support/PngReader.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trainer::testing {
namespace {

TEST(PngWriter, WritesAttributesAsIndicesAndTheDisplayedColoursAsPalette) {
    Framebuffer screen;
    screen.width = 37;
    screen.height = 11;
    screen.pixels.resize(37 * 11);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        // Values stay within the 16 colours; pixel 37, the first of the second row, is (259 + 1) %
        // 16 = 4.
        screen.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 37) % 16);
    }
    for (int i = 0; i < 16; ++i) {
        // Entry 3 is 48, 252, 15: three different values, so swapped channels would show.
        screen.colours[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 5)};
    }
    const TemporaryDirectory directory;
    const auto file = directory / "png-writer-test.png";
    ASSERT_TRUE(writeIndexedPng(file, screen));

    PngImage image;
    ASSERT_TRUE(readPng(file, image));
    EXPECT_EQ(image.width, 37);
    EXPECT_EQ(image.height, 11);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.palette[i], screen.colours[i]) << i;
    }
    EXPECT_EQ(image.pixels, screen.pixels);
}

TEST(PngWriter, RefusesAFileThatCannotBeWrittenAndAnEmptyScreen) {
    Framebuffer screen;
    screen.width = 2;
    screen.height = 2;
    screen.pixels.assign(4, 1);
    // The screen is valid here, so only the path can cause the refusal.
    EXPECT_FALSE(writeIndexedPng("/nonexistent-directory/shot.png", screen));
    const TemporaryDirectory directory;
    EXPECT_FALSE(writeIndexedPng(directory / "png-writer-empty.png", Framebuffer{}));
}

} // namespace
} // namespace trainer::testing
