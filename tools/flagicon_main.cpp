// Draws an edition's flag image exactly as the program prepares it at start-up and writes it
// as a square PNG icon in the edition's own colours, background 0 transparent.
//
//   flagicon hi|lo SIZE FILE
#include "device/DeviceLayer.h"
#include "device/HeadlessPlatform.h"
#include "editions/ScreenProfiles.h"
#include "picture/ScenePicture.h"
#include "shell/ShellLayout.h"
#include "shell/Trainer.h"
#include "tools/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace trainer {
namespace {

// The flag as it looks on the display: its pixels are taller than wide (the screen fills a
// 4:3 tube), so they are stretched by that ratio, scaled to fit and centred on background 0.
Framebuffer iconOf(const Image& flag, const Framebuffer& screen, int size) {
    Framebuffer icon;
    icon.width = size;
    icon.height = size;
    icon.colours = screen.colours;
    icon.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    const double aspect = (screen.width * 3.0) / (screen.height * 4.0);
    const double scale = std::min(size / double(flag.width), size / (flag.height * aspect));
    const double width = flag.width * scale;
    const double height = flag.height * scale * aspect;
    const double left = (size - width) / 2;
    const double top = (size - height) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double fx = (x + 0.5 - left) / scale;
            const double fy = (y + 0.5 - top) / (scale * aspect);
            if (fx >= 0 && fy >= 0 && fx < flag.width && fy < flag.height) {
                icon.pixels[static_cast<std::size_t>(y) * size + x] =
                    flag.pixels[static_cast<std::size_t>(fy) * flag.width +
                                static_cast<std::size_t>(fx)];
            }
        }
    }
    return icon;
}

int run(int argc, char** argv) {
    const std::string edition = argc == 4 ? argv[1] : "";
    const int size = argc == 4 ? std::atoi(argv[2]) : 0;
    if ((edition != "hi" && edition != "lo") || size < 16 || size > 512) {
        std::fprintf(stderr, "usage: flagicon hi|lo SIZE FILE\n");
        return 2;
    }
    HeadlessPlatform platform;
    const ScreenProfile& profile = profileOf(edition == "hi" ? Edition::Hi : Edition::Lo);
    DeviceLayer device(profile, platform, std::filesystem::temp_directory_path());
    device.setScreenMode();
    if (profile.palette) {
        device.setPalette(EgaPalette);
    }
    Trainer trainer(device);
    ScenePicture::prepareFlag(trainer);
    const Image& flag = trainer.flagImage;
    if (flag.width <= 0 || flag.height <= 0) {
        std::fprintf(stderr, "flagicon: no flag image\n");
        return 1;
    }
    if (!writeIndexedPng(argv[3], iconOf(flag, device.framebuffer(), size), 0)) {
        std::fprintf(stderr, "flagicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

} // namespace
} // namespace trainer

int main(int argc, char** argv) {
    return trainer::run(argc, argv);
}
