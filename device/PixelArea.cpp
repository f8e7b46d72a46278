#include "device/PixelArea.h"

#include <cstring>

namespace trainer {

// The rows that differ, then within them the columns: the first and last differing pixel of
// any of those rows.
std::optional<PixelArea> changedArea(const std::vector<std::uint8_t>& shown,
                                     const Framebuffer& screen) {
    const auto width = static_cast<std::size_t>(screen.width);
    const auto rowDiffers = [&](int y) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        return std::memcmp(&shown[start], &screen.pixels[start], width) != 0;
    };
    int top = 0;
    while (top < screen.height && !rowDiffers(top)) {
        ++top;
    }
    if (top == screen.height) {
        return std::nullopt;
    }
    int bottom = screen.height - 1;
    while (!rowDiffers(bottom)) {
        --bottom;
    }
    int left = screen.width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        const auto differs = [&](int x) {
            return shown[start + static_cast<std::size_t>(x)] !=
                   screen.pixels[start + static_cast<std::size_t>(x)];
        };
        for (int x = 0; x < left; ++x) {
            if (differs(x)) {
                left = x;
                break;
            }
        }
        for (int x = screen.width - 1; x > right; --x) {
            if (differs(x)) {
                right = x;
                break;
            }
        }
    }
    return PixelArea{left, top, right - left + 1, bottom - top + 1};
}

} // namespace trainer
