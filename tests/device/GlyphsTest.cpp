/*
 * Checks the built-in 8x8 glyphs against an 8-high PSF font read from disk, and against each
 * other. A small parser turns the font into a map from Unicode character to rows, and the first
 * test uses CodePage437 to get from a byte to the character looked up there. The second test needs
 * no font file: it relies only on glyphOf.
 */
#include "device/Glyphs.h"
#include "device/CodePage437.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace trainer {
namespace {

// The glyphs of an 8-high PSF 1 console font by the characters of its Unicode table.
std::map<char32_t, GlyphRows> psf1Glyphs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<char32_t, GlyphRows> glyphs;
    // A file that could not be opened leaves d empty and ends here too, so the caller sees an
    // empty map and its first assertion stops the test before any lookup.
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 8) {
        return glyphs;
    }
    std::size_t count = (d[2] & 1) ? 512 : 256;
    std::size_t glyph = 0;
    bool sequence = false;
    // The Unicode table follows the bitmaps: with 256 glyphs of 8 bytes it starts at 4 + 2048 =
    // 2052. Every glyph index below count therefore has its bitmap before pos, which keeps the row
    // reads in bounds.
    for (std::size_t pos = 4 + count * 8; pos + 1 < d.size() && glyph < count; pos += 2) {
        unsigned v = static_cast<unsigned char>(d[pos]) |
                     static_cast<unsigned>(static_cast<unsigned char>(d[pos + 1])) << 8;
        if (v == 0xFFFF) {
            ++glyph;
            sequence = false;
        } else if (v == 0xFFFE) {
            // What follows up to the next 0xFFFF describes combined characters, so it must not be
            // mapped as single ones.
            sequence = true;
        } else if (!sequence && !glyphs.contains(v)) {
            GlyphRows rows{};
            for (int r = 0; r < 8; ++r) {
                rows[r] = static_cast<std::uint8_t>(d[4 + glyph * 8 + r]);
            }
            glyphs[v] = rows;
        }
    }
    return glyphs;
}

TEST(GlyphsTest, ComeFromTheConsoleFont) {
    auto font = psf1Glyphs(std::string(SIGNAL_GLYPH_FONT_DIR) + "/cp857-8x8.psf");
    ASSERT_TRUE(font.contains(U'\u00e8'));
    EXPECT_EQ(glyphOf(0x8a), font.at(U'\u00e8')); // è
    for (int byte = 0x20; byte < 0x7f; ++byte) {
        ASSERT_TRUE(font.contains(CodePage437[byte])) << byte;
        EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(byte)), font.at(CodePage437[byte])) << byte;
    }
}

TEST(GlyphsTest, EveryVisibleByteHasItsOwnInk) {
    std::set<GlyphRows> seen;
    for (int byte = 1; byte < 255; ++byte) {
        const GlyphRows& rows = glyphOf(static_cast<std::uint8_t>(byte));
        bool ink = false;
        for (std::uint8_t r : rows) {
            ink = ink || r != 0;
        }
        EXPECT_EQ(ink, byte != 0x20) << byte;
        // The set refuses a duplicate, so a failed insert means two bytes look alike. The space is
        // left out because it shares its blank rows with byte 0.
        if (byte != 0x20) {
            EXPECT_TRUE(seen.insert(rows).second) << "byte " << byte << " repeats a glyph";
        }
    }
    EXPECT_EQ(glyphOf(0), GlyphRows{});
    EXPECT_EQ(glyphOf(0x20), GlyphRows{});
}

} // namespace
} // namespace trainer
