#pragma once

#include "trainer/TextColour.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace trainer {

struct Trainer;

// One step of a laid-out screen: a text in a colour, one of the few values the screens show,
// or a move of the cursor. Screens of both editions are tables of these, so a flow prints the
// edition's table and knows nothing of rows, texts or colours.
struct TextPiece {
    enum class Kind { Text, Speed, Scout, MoveTo, Colour };
    Kind kind = Kind::Text;
    std::string_view text;
    TextColour colour = TextColour::Keep; // set before printing

    bool lineEnd = false;
    int row = 0; // for MoveTo: the row, column 1
};

// Builders for the layout tables: piece::text("Velocita':", TextColour::Text), ...
namespace piece {

constexpr TextPiece text(std::string_view text, TextColour colour = TextColour::Keep,
                         bool lineEnd = false) {
    return {TextPiece::Kind::Text, text, colour, lineEnd, 0};
}
constexpr TextPiece line(std::string_view text, TextColour colour = TextColour::Keep) {
    return {TextPiece::Kind::Text, text, colour, true, 0};
}
constexpr TextPiece speed(TextColour colour, bool lineEnd = false) {
    return {TextPiece::Kind::Speed, {}, colour, lineEnd, 0};
}
constexpr TextPiece scout(TextColour colour, bool lineEnd = false) {
    return {TextPiece::Kind::Scout, {}, colour, lineEnd, 0};
}
constexpr TextPiece moveTo(int row) {
    return {TextPiece::Kind::MoveTo, {}, TextColour::Keep, false, row};
}

constexpr TextPiece colour(TextColour colour) {
    return {TextPiece::Kind::Colour, {}, colour, false, 0};
}

// The pieces of several lists one after the other, as one table.
template <std::size_t... Sizes>
constexpr std::array<TextPiece, (Sizes + ...)> join(const std::array<TextPiece, Sizes>&... parts) {
    std::array<TextPiece, (Sizes + ...)> joined{};
    auto* next = joined.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return joined;
}

} // namespace piece

void printPieces(Trainer& trainer, std::span<const TextPiece> pieces);

} // namespace trainer
