/*
 * Draws a square icon from the flag picture of an edition. flagIcon sets up a headless device in
 * the edition's screen mode, has the trainer prepare the flag, and passes the flag image and the
 * device's framebuffer to iconOf. That finds the drawn part and fills the icon with palette
 * indexes, beside a copy of the framebuffer's colours.
 */
#include "generators/FlagIcon.h"

#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "picture/ScenePalette.h"
#include "picture/ScenePicture.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <filesystem>

namespace trainer {

namespace {

// The part of the flag image that is drawn: its margins of background are left out.
struct Extent {
    int left, top, width, height;
};

Extent drawnExtent(const Image& flag) {
    // The edges start reversed, so the first drawn pixel sets all four; right stays -1 when no
    // pixel differs from 0.
    int left = flag.width, top = flag.height, right = -1, bottom = -1;
    for (int y = 0; y < flag.height; ++y) {
        for (int x = 0; x < flag.width; ++x) {
            if (flag.pixels[static_cast<std::size_t>(y) * flag.width + x] != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {0, 0, flag.width, flag.height};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The flag as it looks on the display: its pixels are taller than wide (the screen fills a
// 4:3 tube), so they are stretched by that ratio, scaled to fit and centred on background 0.
Framebuffer iconOf(const Image& flag, const Framebuffer& screen, int size) {
    Framebuffer icon;
    icon.width = size;
    icon.height = size;
    icon.colours = screen.colours;
    icon.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    // An empty image gives a plain background icon and never reaches the divisions below.
    if (flag.width <= 0 || flag.height <= 0) {
        return icon;
    }
    const Extent drawn = drawnExtent(flag);
    // How many times taller than wide a pixel is: 960 / 800 = 1.2 for a 320 by 200 screen.
    const double aspect = (screen.width * 3.0) / (screen.height * 4.0);
    // The tighter side decides: 100 by 50 drawn pixels at aspect 1.2 in an icon of 64 get
    // min(0.64, 1.07), filling the width at a height of 38.4.
    const double scale = std::min(size / double(drawn.width), size / (drawn.height * aspect));
    const double left = (size - drawn.width * scale) / 2;
    const double top = (size - drawn.height * scale * aspect) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Each icon pixel's centre is mapped back to the flag, so enlarging leaves no holes.
            const double fx = (x + 0.5 - left) / scale;
            const double fy = (y + 0.5 - top) / (scale * aspect);
            if (fx >= 0 && fy >= 0 && fx < drawn.width && fy < drawn.height) {
                icon.pixels[static_cast<std::size_t>(y) * size + x] =
                    flag.pixels[static_cast<std::size_t>(drawn.top + static_cast<int>(fy)) *
                                    flag.width +
                                static_cast<std::size_t>(drawn.left + static_cast<int>(fx))];
            }
        }
    }
    return icon;
}

} // namespace

Framebuffer flagIcon(Edition edition, int size) {
    HeadlessPlatform platform;
    const ScreenProfile& profile = profileOf(edition);
    DeviceLayer device(profile, platform, std::filesystem::temp_directory_path());
    device.setScreenMode();
    if (profile.palette) {
        device.setPalette(EgaPalette);
    }
    Trainer trainer(device);
    ScenePicture::prepareFlag(trainer);
    // The colours are copied from the framebuffer here, so the palette must be set by now.
    return iconOf(trainer.flagImage, device.framebuffer(), size);
}

} // namespace trainer
