// Build-time generator of the code page 437 glyph table. Reads decompressed 8-pixel-high PC
// console fonts (PSF 1 or 2, with their Unicode tables), takes each code page byte's glyph
// from the first font that has its character, and writes a C++ source with the 256 x 8 rows.
//
//   fontgen <output.cpp> <font.psf>...
#include "device/CodePage437.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Rows = std::array<std::uint8_t, 8>;

struct Font {
    std::string name;
    std::map<char32_t, Rows> glyphs;
};

// The few characters of the code page that none of the console fonts has.
struct HandGlyph {
    char32_t character;
    Rows rows;
};
constexpr std::array<HandGlyph, 5> HandDrawn{{
    {0x20A7, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}}, // peseta sign
    {0x2310, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}}, // reversed not sign
    {0x221E, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}}, // infinity
    {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}}, // intersection
    {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}}, // identical to
}};

std::uint32_t le32(const std::string& d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    }
    return v;
}

Rows rowsAt(const std::string& data, std::size_t offset, std::size_t bytesPerRow) {
    Rows rows{};
    for (std::size_t r = 0; r < 8; ++r) {
        rows[r] = static_cast<std::uint8_t>(data[offset + r * bytesPerRow]);
    }
    return rows;
}

// PSF 1: two magic bytes, mode, height; 256 or 512 glyphs of one byte per row; then per
// glyph a list of 16-bit characters ended by 0xFFFF (0xFFFE starts combining sequences).
std::optional<Font> readPsf1(const std::string& name, const std::string& d) {
    unsigned mode = static_cast<unsigned char>(d[2]);
    std::size_t height = static_cast<unsigned char>(d[3]);
    std::size_t count = (mode & 1) ? 512 : 256;
    if (height < 8 || !(mode & 6) || d.size() < 4 + count * height) {
        return std::nullopt;
    }
    Font font{name, {}};
    std::size_t pos = 4 + count * height;
    bool sequence = false;
    for (std::size_t glyph = 0; glyph < count && pos + 1 < d.size(); pos += 2) {
        unsigned v = static_cast<unsigned char>(d[pos]) | static_cast<unsigned char>(d[pos + 1])
                                                              << 8;
        if (v == 0xFFFF) {
            ++glyph;
            sequence = false;
        } else if (v == 0xFFFE) {
            sequence = true;
        } else if (!sequence) {
            font.glyphs.emplace(v, rowsAt(d, 4 + glyph * height, 1));
        }
    }
    return font;
}

// PSF 2: a 32-byte header; glyphs of ceil(width / 8) bytes per row; a UTF-8 table with 0xFF
// ending each glyph's list and 0xFE starting sequences.
std::optional<Font> readPsf2(const std::string& name, const std::string& d) {
    std::uint32_t headerSize = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    std::uint32_t glyphSize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    std::size_t bytesPerRow = (width + 7) / 8;
    if (height < 8 || !(flags & 1) || d.size() < headerSize + std::size_t{count} * glyphSize) {
        return std::nullopt;
    }
    Font font{name, {}};
    std::size_t pos = headerSize + std::size_t{count} * glyphSize;
    std::size_t glyph = 0;
    bool sequence = false;
    while (glyph < count && pos < d.size()) {
        auto lead = static_cast<unsigned char>(d[pos]);
        if (lead == 0xFF) {
            ++glyph;
            sequence = false;
            ++pos;
            continue;
        }
        if (lead == 0xFE) {
            sequence = true;
            ++pos;
            continue;
        }
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : 3;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && pos + k < d.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(d[pos + k]) & 0x3F);
        }
        pos += extra + 1;
        if (!sequence) {
            font.glyphs.emplace(cp, rowsAt(d, headerSize + glyph * glyphSize, bytesPerRow));
        }
    }
    return font;
}

std::optional<Font> readFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        return readPsf1(path, d);
    }
    if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        return readPsf2(path, d);
    }
    return std::nullopt;
}

std::optional<Rows> glyphFor(char32_t character, const std::vector<Font>& fonts) {
    if (character == 0) {
        return Rows{}; // byte 0 shows as a blank
    }
    for (const Font& font : fonts) {
        if (auto it = font.glyphs.find(character); it != font.glyphs.end()) {
            return it->second;
        }
    }
    for (const HandGlyph& hand : HandDrawn) {
        if (hand.character == character) {
            return hand.rows;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: fontgen <output.cpp> <font.psf>...\n", stderr);
        return 2;
    }
    std::vector<Font> fonts;
    for (int i = 2; i < argc; ++i) {
        if (auto font = readFont(argv[i])) {
            fonts.push_back(std::move(*font));
        } else {
            std::fprintf(stderr, "fontgen: %s is not an 8-high font with a Unicode table\n",
                         argv[i]);
        }
    }
    std::string out = "// Generated at build time by fontgen from the console fonts; do not edit.\n"
                      "#include \"device/Glyphs.h\"\n\nnamespace trainer {\n\n"
                      "const GlyphRows& glyphOf(std::uint8_t code) {\n"
                      "    static constexpr std::array<GlyphRows, 256> table{{\n";
    int missing = 0;
    for (int code = 0; code < 256; ++code) {
        auto rows = glyphFor(trainer::CodePage437[code], fonts);
        if (!rows) {
            std::fprintf(stderr, "fontgen: no glyph for byte 0x%02X (U+%04X)\n", code,
                         static_cast<unsigned>(trainer::CodePage437[code]));
            ++missing;
            rows = Rows{};
        }
        char line[96];
        std::snprintf(line, sizeof line,
                      "        {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},"
                      "  // 0x%02X\n",
                      (*rows)[0], (*rows)[1], (*rows)[2], (*rows)[3], (*rows)[4], (*rows)[5],
                      (*rows)[6], (*rows)[7], code);
        out += line;
    }
    out += "    }};\n    return table[code];\n}\n\n} // namespace trainer\n";
    std::ofstream(argv[1], std::ios::binary) << out;
    return missing == 0 ? 0 : 1;
}
