#pragma once

#include <array>
#include <cstdint>

namespace trainer {

// Attribute 0 to 15 -> EGA colour code: the scene's colours, loaded at start-up where the
// edition has a palette.
inline constexpr std::array<std::uint8_t, 16> EgaPalette{0,  1,  4, 11, 22, 40, 32, 33,
                                                         60, 63, 2, 3,  5,  6,  7,  8};

} // namespace trainer
