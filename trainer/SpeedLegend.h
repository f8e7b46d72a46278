#pragma once

#include "trainer/TextPiece.h"

#include <array>
#include <string_view>

namespace trainer {

// The speed legend that opens the status row of every transmission: the label, the figure
// that the digit keys change in place, and its range.
inline constexpr std::string_view SpeedLabel = "Velocita':";

// The figure's column: just after the label, which starts the row.
inline constexpr int SpeedFigureColumn = static_cast<int>(SpeedLabel.size()) + 1;

namespace piece {

// SIGNALHI: the label, the figure and "(da 1 a 9 " in the three text colours; by night the
// figure and the range end their rows.
constexpr std::array<TextPiece, 6> egaSpeedLegend(TextColour labelColour, bool night) {
    return {
        text(SpeedLabel, labelColour), speed(TextColour::Name, night),
        text("(da", TextColour::Text), text(" 1 ", TextColour::Value),
        text("a ", TextColour::Text),  text("9 ", TextColour::Value, night),
    };
}

// SIGNALLO: the label, the figure and the range in one colour.
constexpr std::array<TextPiece, 3> cgaSpeedLegend(TextColour figureColour) {
    return {
        text(SpeedLabel),
        speed(figureColour),
        text("(da 1 a 9 per variare); "),
    };
}

} // namespace piece

} // namespace trainer
