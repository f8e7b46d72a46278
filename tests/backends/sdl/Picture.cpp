/*
 * Reads screenshots and emulated screens into tightly packed RGB rows, and judges a window's
 * picture against the screen it should show. matchScaled lays the screen out in the window's 4:3
 * box through one table of taps for the columns and one for the rows, then sorts the judged pixels
 * into the counters of a ScaledMatch. A mask from differences keeps screen pixels that change with
 * time out of that judgement. Nothing is shared between calls; a picture that cannot be read comes
 * back as nullopt.
 */
#include "Picture.h"

#include "backends/sdl/Letterbox.h"
#include "backends/sdl/SharpScale.h"

#include <algorithm>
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
    // Exactly one byte of white space parts the header from the pixels. Skipping more would
    // swallow pixel bytes that happen to have the value of a blank or newline.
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
    // The format must be set before PNG_IMAGE_SIZE is asked, which works from it: three bytes a
    // pixel, so 640 x 400 needs 768000.
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows without padding, as Picture::at expects. With no background given,
    // transparent pixels are laid over what the buffer holds, here the zeros from resize.
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::string ScaledMatch::describe() const {
    // Four 64-bit counts of up to 20 characters and 37 of text fit with room to spare.
    char text[160];
    std::snprintf(text, sizeof text, "exact %ld, neighbour %ld, wrong %ld, lit bars %ld", exact,
                  neighbour, wrong, barsLit);
    return text;
}

std::vector<bool> differences(const Picture& a, const Picture& b) {
    // Starts all true, so pictures of different sizes count as differing everywhere, in a mask of
    // a's size.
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

namespace {

// What the window should show at a pixel of the 4:3 box: the screen scaled sharply, blended
// along the row first, then between rows, as the window does; and whether a screen pixel
// that goes into it is one not to judge.
struct Scaled {
    std::uint32_t colour;
    bool ignored;
};

Scaled scaledAt(const Picture& screen, const std::vector<bool>& ignore, const SharpTap& column,
                const SharpTap& row) {
    auto judged = [&](int x, int y) {
        return ignore.empty() || !ignore[static_cast<std::size_t>(y) * screen.width + x];
    };
    auto along = [&](int y) {
        return blendRgb(screen.at(column.first, y), screen.at(column.second, y), column.weight);
    };
    // One masked pixel among the four is enough, whatever its weight in the blend.
    bool ignored = !judged(column.first, row.first) || !judged(column.second, row.first) ||
                   !judged(column.first, row.second) || !judged(column.second, row.second);
    return {blendRgb(along(row.first), along(row.second), row.weight), ignored};
}

// Moves a tap by whole screen pixels and keeps its weight. At the border both ends are clamped:
// 638 and 639 of 640, moved by 1, become 639 and 639.
SharpTap shifted(const SharpTap& tap, int by, int pixels) {
    auto move = [&](int at) { return std::clamp(at + by, 0, pixels - 1); };
    return {move(tap.first), move(tap.second), tap.weight};
}

} // namespace

ScaledMatch matchScaled(const Picture& window, const Picture& screen,
                        const std::vector<bool>& ignore) {
    ScaledMatch match;
    ScreenRect box = letterbox(window.width, window.height);
    // One tap for each column of the box, so the tables are indexed from the box's corner: with
    // box.x 200, window column 250 uses columns[50].
    const std::vector<SharpTap> columns = sharpMap(box.w, screen.width);
    const std::vector<SharpTap> rows = sharpMap(box.h, screen.height);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            std::uint32_t shown = window.at(x, y);
            if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) {
                match.barsLit += shown != 0;
                continue;
            }
            const int bx = x - box.x;
            const int by = y - box.y;
            Scaled expected = scaledAt(screen, ignore, columns[bx], rows[by]);
            // Ignored pixels enter none of the counters, so they do not weigh on exactShare
            // either.
            if (expected.ignored) {
                continue;
            }
            if (shown == expected.colour) {
                ++match.exact;
                continue;
            }
            // What the scale puts one window pixel away, or one screen pixel away (a screen
            // that moved on by a pixel).
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int nx = bx + dx;
                    int ny = by + dy;
                    // The bounds are tested first, since nx or ny may lie outside the tables. The
                    // empty mask is enough here: only the colour is compared.
                    near = nx >= 0 && ny >= 0 && nx < box.w && ny < box.h &&
                           shown == scaledAt(screen, {}, columns[nx], rows[ny]).colour;
                    near = near ||
                           shown == scaledAt(screen, {}, shifted(columns[bx], dx, screen.width),
                                             shifted(rows[by], dy, screen.height))
                                        .colour;
                }
            }
            ++(near ? match.neighbour : match.wrong);
        }
    }
    return match;
}

} // namespace trainer::testing
