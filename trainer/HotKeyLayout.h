#pragma once

#include "device/ScreenProfile.h"
#include "trainer/TextColour.h"

#include <array>
#include <span>
#include <string_view>

namespace trainer {

// The alphabet card that F1 shows.
struct CardLayout {
    int codeColumns; // a cell is the character, a blank and this many columns of code
    std::span<const int> lineEndAfter;
    int pageBreakAfter; // 0: one page
    std::string_view pagePrompt;
    std::string_view closePrompt;
    TextColour characterColour;
    TextColour codeColour;
};

struct HotKeyLayout {
    CardLayout card;
    // Transmissions may have changed the text window and switched F1 off (night signals), so
    // their end sets both back.
    bool endRestoresWindowAndF1;
};

namespace ega {
inline constexpr auto CardLineEnds = std::to_array<int>({7, 14, 21, 26, 31, 36});
} // namespace ega

namespace cga {
inline constexpr auto CardLineEnds = std::to_array<int>({5, 10, 15, 25, 26, 31, 36});
} // namespace cga

inline constexpr HotKeyLayout EgaHotKeys{
    {9, ega::CardLineEnds, 0, "", "Batti un tasto per continuare...", TextColour::Value,
     TextColour::Text},
    true,
};

inline constexpr HotKeyLayout CgaHotKeys{
    {6, cga::CardLineEnds, 20, "Batti un tasto per vedere il resto...",
     "Batti un tasto per continuare...", TextColour::Value, TextColour::Text},
    false,
};

inline const HotKeyLayout& hotKeyLayout(Edition edition) {
    return edition == Edition::Hi ? EgaHotKeys : CgaHotKeys;
}

} // namespace trainer
