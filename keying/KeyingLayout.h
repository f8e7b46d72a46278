#pragma once

#include "device/ScreenProfile.h"
#include "trainer/TextPiece.h"

#include <array>
#include <span>
#include <string_view>

namespace trainer {

struct PauseLayout {
    std::string_view message; // printed at column 1 of the prompt row
    bool lineEnd;
    int blanks; // printed over the message once a key has been pressed
};

struct ReviewLayout {
    std::string_view question;
    int blanksBeforeDecoding; // 0: the decoded text goes straight under the question
    std::span<const TextPiece> closingPrompt;
};

// Rows, texts and colours of the keying screens and the review of each edition.
struct KeyingLayout {
    std::span<const TextPiece> dayStatus; // ends with the cursor at the top of the window
    std::span<const TextPiece> dayScout;
    std::span<const TextPiece> legend;
    std::span<const TextPiece> nightScout;
    std::span<const TextPiece> nightStatus;
    PauseLayout pause;
    ReviewLayout review;
};

namespace ega {

inline constexpr auto KeyingDayStatus = std::to_array<TextPiece>({
    piece::moveTo(34),
    piece::text("Velocita':", 3),
    piece::speed(13),
    piece::text("(da", 3),
    piece::text(" 1 ", 2),
    piece::text("a ", 3),
    piece::text("9 ", 2),
    piece::text("per variare)", 3),
    piece::moveTo(28),
});

inline constexpr auto KeyingDayScout = std::to_array<TextPiece>({
    piece::text("Scout numero", 3),
    piece::scout(2, true),
    piece::colour(3),
});

inline constexpr auto KeyingLegend = std::to_array<TextPiece>({
    piece::text("Batti '", 3),
    piece::text(".", 2),
    piece::text("' oppure '", 3),
    piece::text("-", 2),
    piece::text("' ('", 3),
    piece::text("Return", 2),
    piece::text("'  termina, '", 3),
    piece::text("Esc", 2),
    piece::text("' ricomincia, '", 3),
    piece::text("p", 2),
    piece::line("' pausa)", 3),
});

inline constexpr auto KeyingNightScout = std::to_array<TextPiece>({
    piece::moveTo(32),
    piece::text("Scout #", 3),
    piece::scout(2, true),
    piece::colour(3),
});

inline constexpr auto KeyingNightStatus = std::to_array<TextPiece>({
    piece::moveTo(34),
    piece::text("Velocita':", 3),
    piece::speed(13, true),
    piece::text("(da", 3),
    piece::text(" 1 ", 2),
    piece::text("a ", 3),
    piece::line("9 ", 2),
    piece::line("per variare); ", 3),
    piece::line(""),
    piece::moveTo(40),
    piece::text("p", 2),
    piece::text(" pausa", 3),
    piece::moveTo(28),
});

inline constexpr auto ReviewClosing = std::to_array<TextPiece>({
    piece::moveTo(34),
    piece::text("Batti un tasto per continuare...", 3),
});

} // namespace ega

namespace cga {

inline constexpr auto KeyingDayStatus = std::to_array<TextPiece>({
    piece::moveTo(20),
    piece::text("Velocita':"),
    piece::speed(TextPiece::KeepColour),
    piece::text("(da 1 a 9 per variare); "),
    piece::moveTo(16),
});

inline constexpr auto KeyingDayScout = std::to_array<TextPiece>({
    piece::text("Scout numero"),
    piece::scout(TextPiece::KeepColour, true),
});

// The first row is exactly 40 characters: the second follows on the very next row.
inline constexpr auto KeyingLegend = std::to_array<TextPiece>({
    piece::line("Batti '.' oppure '-' ('Return'  termina,"),
    piece::line("'Esc' ricomincia, 'p' pausa)"),
});

inline constexpr auto ReviewClosing = std::to_array<TextPiece>({
    piece::line(""),
    piece::text("Batti un tasto per continuare..."),
});

} // namespace cga

inline constexpr KeyingLayout EgaKeying{
    ega::KeyingDayStatus,
    ega::KeyingDayScout,
    ega::KeyingLegend,
    ega::KeyingNightScout,
    ega::KeyingNightStatus,
    {"Pausa.  Batti un tasto per continuare...", true, 45},
    {"Vuoi sapere cosa hai trasmesso?", 0, ega::ReviewClosing},
};

// No night screens: this edition signals by day only.
inline constexpr KeyingLayout CgaKeying{
    cga::KeyingDayStatus,
    cga::KeyingDayScout,
    cga::KeyingLegend,
    {},
    {},
    {"Pausa. Batti un tasto per continuare...", false, 39},
    {"Vuoi sapere cosa hai trasmesso?        ", 38, cga::ReviewClosing},
};

inline const KeyingLayout& keyingLayout(Edition edition) {
    return edition == Edition::Hi ? EgaKeying : CgaKeying;
}

} // namespace trainer
