#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace trainer {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The emulated screen: one attribute per pixel, and the colour each attribute shows as.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height attributes, row by row
    std::array<Rgb, 16> colours{};    // displayed colour of each attribute
    std::uint64_t generation = 0;     // bumped on every change, so a backend presents only news

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace trainer
