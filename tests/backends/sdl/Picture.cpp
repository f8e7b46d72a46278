#include "Picture.h"

#include "backends/sdl/Letterbox.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <png.h>

namespace trainer::testing {

std::optional<Picture> readPpm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" ||
        maxValue != 255) {
        return std::nullopt;
    }
    in.get();
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(picture.rgb.data()),
                 static_cast<std::streamsize>(picture.rgb.size()))) {
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::string ScaledMatch::describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "exact %ld, neighbour %ld, wrong %ld, lit bars %ld", exact,
                  neighbour, wrong, barsLit);
    return text;
}

std::vector<bool> differences(const Picture& a, const Picture& b) {
    std::vector<bool> differ(static_cast<std::size_t>(a.width) * a.height, true);
    if (a.width != b.width || a.height != b.height) {
        return differ;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            differ[static_cast<std::size_t>(y) * a.width + x] = a.at(x, y) != b.at(x, y);
        }
    }
    return differ;
}

ScaledMatch matchScaled(const Picture& window, const Picture& screen,
                        const std::vector<bool>& ignore) {
    ScaledMatch match;
    ScreenRect box = letterbox(window.width, window.height);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            std::uint32_t shown = window.at(x, y);
            if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) {
                match.barsLit += shown != 0;
                continue;
            }
            int sx = static_cast<int>((x - box.x + 0.5) * screen.width / box.w);
            int sy = static_cast<int>((y - box.y + 0.5) * screen.height / box.h);
            if (!ignore.empty() && ignore[static_cast<std::size_t>(sy) * screen.width + sx]) {
                continue;
            }
            if (shown == screen.at(sx, sy)) {
                ++match.exact;
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int nx = sx + dx;
                    int ny = sy + dy;
                    near = nx >= 0 && ny >= 0 && nx < screen.width && ny < screen.height &&
                           shown == screen.at(nx, ny);
                }
            }
            ++(near ? match.neighbour : match.wrong);
        }
    }
    return match;
}

} // namespace trainer::testing
