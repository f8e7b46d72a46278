/*
 * Holds the fixed texts, rows and colours of the keying, pause and review screens as compile-time
 * data, one KeyingLayout per edition. Callers fetch theirs through keyingLayout and print the
 * pieces in order, so cursor moves and colour changes inside a list affect what is printed next.
 * The layouts only view the piece arrays, which sit at namespace scope and so last as long as the
 * program.
 */
#pragma once

#include "device/ScreenProfile.h"
#include "trainer/SpeedLegend.h"
#include "trainer/TextPiece.h"

#include <array>
#include <span>
#include <string_view>

namespace trainer {

// The blanks must be at least as many as the message has characters, or its tail stays on the
// prompt row: the Hi edition wipes 40 characters with 45 blanks, the other 39 with 39.
struct PauseLayout {
    std::string_view message; // printed at column 1 of the prompt row
    bool lineEnd;
    int blanks; // printed over the message once a key has been pressed
};

// The question is asked first; after a yes the decoded text is printed, then closingPrompt, then a
// key is awaited.
struct ReviewLayout {
    std::string_view question;
    int blanksBeforeDecoding; // 0: the decoded text goes straight under the question
    std::span<const TextPiece> closingPrompt;
};

// Rows, texts and colours of the keying screens and the review of each edition.
struct KeyingLayout {
    std::span<const TextPiece> dayStatus; // ends with the cursor at the top of the window
    // Printed between status and legend, and only when the caller is AmongYou.
    std::span<const TextPiece> dayScout;
    std::span<const TextPiece> legend;
    std::span<const TextPiece> nightScout;
    // Printed after nightScout, so its final move decides where the cursor stays.
    std::span<const TextPiece> nightStatus;
    PauseLayout pause;
    ReviewLayout review;
};

namespace ega {

inline constexpr auto KeyingDayStatus =
    piece::join(std::to_array({piece::moveTo(34)}), piece::egaSpeedLegend(TextColour::Text, false),
                std::to_array({
                    piece::text("per variare)", TextColour::Text),
                    piece::moveTo(28),
                }));

inline constexpr auto KeyingDayScout = std::to_array<TextPiece>({
    piece::text("Scout numero", TextColour::Text),
    piece::scout(TextColour::Value, true),
    piece::colour(TextColour::Text),
});

inline constexpr auto KeyingLegend = std::to_array<TextPiece>({
    piece::text("Batti '", TextColour::Text),
    piece::text(".", TextColour::Value),
    piece::text("' oppure '", TextColour::Text),
    piece::text("-", TextColour::Value),
    piece::text("' ('", TextColour::Text),
    piece::text("Return", TextColour::Value),
    piece::text("'  termina, '", TextColour::Text),
    piece::text("Esc", TextColour::Value),
    piece::text("' ricomincia, '", TextColour::Text),
    piece::text("p", TextColour::Value),
    piece::line("' pausa)", TextColour::Text),
});

// Needs its own move to a row, unlike the day line, because it is printed before the status and
// right after the screen is cleared.
inline constexpr auto KeyingNightScout = std::to_array<TextPiece>({
    piece::moveTo(32),
    piece::text("Scout #", TextColour::Text),
    piece::scout(TextColour::Value, true),
    piece::colour(TextColour::Text),
});

inline constexpr auto KeyingNightStatus =
    piece::join(std::to_array({piece::moveTo(34)}), piece::egaSpeedLegend(TextColour::Text, true),
                std::to_array({
                    piece::line("per variare); ", TextColour::Text),
                    piece::line(""),
                    piece::moveTo(40),
                    piece::text("p", TextColour::Value),
                    piece::text(" pausa", TextColour::Text),
                    piece::moveTo(28),
                }));

inline constexpr auto ReviewClosing = std::to_array<TextPiece>({
    piece::moveTo(34),
    piece::text("Batti un tasto per continuare...", TextColour::Text),
});

} // namespace ega

namespace cga {

// Ends on row 16 where the Hi edition ends on row 28; the scout line and legend carry no move of
// their own and start there.
inline constexpr auto KeyingDayStatus =
    piece::join(std::to_array({piece::moveTo(20)}), piece::cgaSpeedLegend(TextColour::Keep),
                std::to_array({piece::moveTo(16)}));

inline constexpr auto KeyingDayScout = std::to_array<TextPiece>({
    piece::text("Scout numero"),
    piece::scout(TextColour::Keep, true),
});

// The first row is exactly 40 characters: the second follows on the very next row.
inline constexpr auto KeyingLegend = std::to_array<TextPiece>({
    piece::line("Batti '.' oppure '-' ('Return'  termina,"),
    piece::line("'Esc' ricomincia, 'p' pausa)"),
});

// The empty line ends the row of decoded text, since the prompt has no fixed row here.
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

// Any edition other than Hi gets the Cga layout.
inline const KeyingLayout& keyingLayout(Edition edition) {
    return edition == Edition::Hi ? EgaKeying : CgaKeying;
}

} // namespace trainer
