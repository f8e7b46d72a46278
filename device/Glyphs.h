#pragma once

#include <array>
#include <cstdint>

namespace trainer {

// One 8 x 8 character cell: eight rows, the leftmost pixel in the top bit.
using GlyphRows = std::array<std::uint8_t, 8>;

// The glyph that a code page 437 byte shows as. The table is generated at build time from
// Debian's console fonts.
const GlyphRows& glyphOf(std::uint8_t code);

} // namespace trainer
