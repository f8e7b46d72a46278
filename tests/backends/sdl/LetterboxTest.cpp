#include "backends/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

TEST(LetterboxTest, FitsTheLargestCentredFourByThreeRectangle) {
    struct Case {
        int w, h;
        ScreenRect expected;
    } cases[] = {
        {1280, 960, {0, 0, 1280, 960}},     // the default window: exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}}, // wide screen: bars left and right
        {800, 1000, {0, 200, 800, 600}},    // tall window: bars above and below
        {641, 481, {0, 0, 641, 480}},       // odd sizes round down, never past the output
        {0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(letterbox(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace trainer
