#pragma once

#include <cstdint>
#include <vector>

namespace trainer {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// A block of attributes captured from the screen.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height, row by row
    bool operator==(const Image&) const = default;
};

} // namespace trainer
