#pragma once

#include <cstdint>

namespace trainer {

// What the shadow text grid remembers of one 8 x 8 cell.
struct TextCell {
    std::uint8_t character = ' '; // code page 437
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
};

} // namespace trainer
