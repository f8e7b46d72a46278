#pragma once

#include "device/Framebuffer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace trainer {

// A rectangle of the screen, in pixels.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelArea&) const = default;
};

// The bounds of the pixels in which the screen differs from `shown`, the attributes of a
// screen of the same size as shown before; nothing when none differs. A backend that shows
// the screen brings only that much up to date: a raised arm or a new line of text is a small
// part of the picture.
std::optional<PixelArea> changedArea(const std::vector<std::uint8_t>& shown,
                                     const Framebuffer& screen);

} // namespace trainer
