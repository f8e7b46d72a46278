/*
 * Checks flagIcon, for both editions and at sizes 128 and 256, against the flag that ScenePicture
 * prepares for a Trainer on a headless device. Both pictures are scanned pixel by pixel into a set
 * of colour numbers and a Box around the pixels that are not 0. Comparing these summaries instead
 * of the pixels lets the two differ in size.
 */
#include "generators/FlagIcon.h"

#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "picture/ScenePalette.h"
#include "picture/ScenePicture.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace trainer {
namespace {

// Starts inside out, so the first add sets all four sides. Both edges are inclusive: left 3 and
// right 5 give a width of 3. The sizes are doubles so that their ratios are not cut to whole
// numbers.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    double width() const { return right - left + 1; }
    double height() const { return bottom - top + 1; }
};

// The icon is the program's own flag: the same colours, in the same proportions as on the
// display, filling the icon, on a background left clear.
TEST(FlagIconTest, EachEditionsIconIsItsFlagAsDisplayed) {
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        HeadlessPlatform platform;
        const ScreenProfile& profile = profileOf(edition);
        DeviceLayer device(profile, platform, std::filesystem::temp_directory_path());
        device.setScreenMode();
        if (profile.palette) {
            device.setPalette(EgaPalette);
        }
        Trainer trainer(device);
        ScenePicture::prepareFlag(trainer);
        const Image& flag = trainer.flagImage;
        ASSERT_GT(flag.width, 0);
        std::set<int> flagColours;
        Box flagBox;
        for (int y = 0; y < flag.height; ++y) {
            for (int x = 0; x < flag.width; ++x) {
                const int a = flag.pixels[static_cast<std::size_t>(y) * flag.width + x];
                flagColours.insert(a);
                if (a != 0) {
                    flagBox.add(x, y);
                }
            }
        }
        // Height of a display pixel over its width on a 4:3 screen: 640 by 350 would give 1920 /
        // 1400, about 1.37.
        const double aspect = profile.width * 3.0 / (profile.height * 4.0);

        for (int size : {128, 256}) {
            SCOPED_TRACE(std::string(profile.programName) + " " + std::to_string(size));
            const Framebuffer icon = flagIcon(edition, size);
            ASSERT_EQ(icon.width, size);
            ASSERT_EQ(icon.height, size);
            // Pixels are only colour numbers, so equal numbers mean equal colours only if the
            // tables agree too.
            EXPECT_EQ(icon.colours, device.framebuffer().colours);
            std::set<int> iconColours;
            Box iconBox;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const int a = icon.at(x, y);
                    iconColours.insert(a);
                    if (a != 0) {
                        iconBox.add(x, y);
                    }
                }
            }
            EXPECT_EQ(iconColours, flagColours);
            EXPECT_EQ(icon.at(0, 0), 0);
            EXPECT_EQ(icon.at(size - 1, size - 1), 0);
            // The flag's height is stretched by the pixel shape, while icon pixels count as
            // square.
            EXPECT_NEAR(iconBox.height() / iconBox.width(),
                        flagBox.height() * aspect / flagBox.width(), 0.05);
            // The longer side must cover at least 116 of 128 pixels.
            EXPECT_GE(std::max(iconBox.width(), iconBox.height()), 0.9 * size);
            // A box filling 0 to 127 has its centre at 63.5, not 64, which the tolerance of 2
            // absorbs.
            EXPECT_NEAR((iconBox.left + iconBox.right) / 2.0, size / 2.0, 2.0);
            EXPECT_NEAR((iconBox.top + iconBox.bottom) / 2.0, size / 2.0, 2.0);
        }
    }
}

} // namespace
} // namespace trainer
