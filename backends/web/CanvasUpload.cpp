#include "backends/web/CanvasUpload.h"

#include <cstring>

namespace trainer {

std::optional<PixelArea> CanvasUpload::update(const Framebuffer& screen) {
    std::optional<PixelArea> area;
    if (screen.width != width_ || screen.height != height_ || screen.colours != colours_) {
        width_ = screen.width;
        height_ = screen.height;
        colours_ = screen.colours;
        pixels_.assign(screen.pixels.size(), 0);
        rgba_.assign(screen.pixels.size() * 4, 0);
        area = PixelArea{0, 0, width_, height_};
    } else {
        area = changedArea(screen);
    }
    if (!area || area->width == 0 || area->height == 0) {
        return std::nullopt;
    }
    take(screen, *area);
    return area;
}

// The rows that differ, then within them the columns: the first and last differing pixel of
// any of those rows.
std::optional<PixelArea> CanvasUpload::changedArea(const Framebuffer& screen) const {
    const auto width = static_cast<std::size_t>(width_);
    const auto rowDiffers = [&](int y) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        return std::memcmp(&pixels_[start], &screen.pixels[start], width) != 0;
    };
    int top = 0;
    while (top < height_ && !rowDiffers(top)) {
        ++top;
    }
    if (top == height_) {
        return std::nullopt;
    }
    int bottom = height_ - 1;
    while (!rowDiffers(bottom)) {
        --bottom;
    }
    int left = width_;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        const auto differs = [&](int x) {
            return pixels_[start + static_cast<std::size_t>(x)] !=
                   screen.pixels[start + static_cast<std::size_t>(x)];
        };
        for (int x = 0; x < left; ++x) {
            if (differs(x)) {
                left = x;
                break;
            }
        }
        for (int x = width_ - 1; x > right; --x) {
            if (differs(x)) {
                right = x;
                break;
            }
        }
    }
    return PixelArea{left, top, right - left + 1, bottom - top + 1};
}

void CanvasUpload::take(const Framebuffer& screen, const PixelArea& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x);
            const std::uint8_t attribute = screen.pixels[i];
            const Rgb colour = colours_[attribute & 15];
            pixels_[i] = attribute;
            rgba_[4 * i] = colour.r;
            rgba_[4 * i + 1] = colour.g;
            rgba_[4 * i + 2] = colour.b;
            rgba_[4 * i + 3] = 255;
        }
    }
}

} // namespace trainer
