/*
 * Holds the texts and positions of the title page, the main menu and the options screen as
 * compile-time tables, one set for each edition. shellLayout picks the set, and the screens walk
 * its spans in order, so the order of the entries is the order on the screen. The spans refer to
 * arrays that live as long as the program, so a layout can be kept by reference. The digits in the
 * menu texts are only text: MainMenu::show compares the keys itself, so renumbering an entry means
 * changing both.
 */
#pragma once

#include "device/ScreenProfile.h"
#include "trainer/TextPiece.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace trainer {

// One row of the title page: the Morse codes of some words, each letter's code followed by
// "/" and each word's last code by "//" (by a single "/" when singleSlashAtEnd).
struct TitleLine {
    std::string_view words;
    TextColour colour;
    bool singleSlashAtEnd;
    // When false, the cursor stays on the row after the codes, as on the last row of both title
    // pages.
    bool lineEnd;
};

// printValue and store in the options screen each switch over these values without a default, so a
// new one needs a case in both.
enum class SettingField { Sound, Transcription, Speed, DayNight };

// One question of the options screen. A non-empty firstLine is printed with a line end before
// the prompt; the value and ")" follow the prompt.
struct OptionQuestion {
    SettingField field;
    std::string_view firstLine;
    std::string_view prompt;
    int lineEndsAfterKey;
    // Return is offered in addition and keeps the old value. Sound and Speed may list only digits,
    // because store subtracts '0' from the key.
    std::string_view acceptedKeys;
};

struct ShellLayout {
    int titleRow;
    std::span<const TitleLine> title;
    std::span<const TextPiece> menu;
    std::span<const OptionQuestion> options;
};

namespace ega {

// The middle entry has no words and serves as a blank row between the two lines of codes.
inline constexpr auto Title = std::to_array<TitleLine>({
    {"batti un tasto", TextColour::Title, false, true},
    {"", TextColour::Text, false, true},
    {"per cominciare", TextColour::Text, true, false},
});

inline constexpr auto Menu = std::to_array<TextPiece>({
    piece::text("1. ", TextColour::Text),
    piece::line("Trasmissione tra me e voi", TextColour::Name),
    piece::text("2. ", TextColour::Text),
    piece::line("Trasmissione tra di voi", TextColour::Name),
    piece::text("3. ", TextColour::Text),
    piece::line("Scelta opzioni varie", TextColour::Name),
    piece::text("4. ", TextColour::Text),
    piece::line("Modifica messaggi", TextColour::Name),
    piece::text("5. ", TextColour::Text),
    piece::line("Termine trasmissioni", TextColour::Name),
    piece::line("", TextColour::Text),
    piece::text("F1 ", TextColour::Text),
    piece::line("In ogni momento per vedere l'alfabeto", TextColour::Name),
    piece::colour(TextColour::Text),
});

// The space after \x8a also ends the escape, which would otherwise take in any hex digits that
// followed it.
inline constexpr auto Options = std::to_array<OptionQuestion>({
    {SettingField::Sound, "", "Suono: SI'(1) o NO(0)? (Ora \x8a ", 1, "10"},
    {SettingField::Transcription, "",
     "Trascrizione di quel che viene trasmesso: SI'(1) o NO(0)? (Ora \x8a ", 1, "10"},
    {SettingField::Speed, "", "Velocita': da 1 a 9? (Ora \x8a ", 1, "123456789"},
    {SettingField::DayNight, "", "Trasmissione diurna o notturna? (Ora \x8a ", 1, "dDnN"},
});

} // namespace ega

namespace cga {

inline constexpr auto Title = std::to_array<TitleLine>({
    {"batti un tasto", TextColour::Text, false, true},
    {"per", TextColour::Text, false, true},
    {"cominciare", TextColour::Text, true, false},
});

inline constexpr auto Menu = std::to_array<TextPiece>({
    piece::line("1.   Trasmissione tra me e voi "),
    piece::line("2.   Trasmissione tra di voi"),
    piece::line("3.   Scelta opzioni varie"),
    piece::line("4.   Modifica messaggi"),
    piece::line("5.   Termine trasmissioni"),
    piece::line(""),
    piece::line("F1 in ogni momento per vedere l'alfabeto"),
});

// There is no DayNight question here, so in this edition the screen leaves settings.dayNight as it
// was. Two line ends after a key leave an empty row before the next question.
inline constexpr auto Options = std::to_array<OptionQuestion>({
    {SettingField::Sound, "", "Suono: SI'(1) o NO(0)? (Ora e' ", 2, "10"},
    {SettingField::Transcription, "Trascrizione di quel che viene ",
     "  trasmesso: SI'(1) o NO(0)? (Ora e' ", 2, "10"},
    {SettingField::Speed, "", "Velocita': da 1 a 9? (Ora e' ", 1, "123456789"},
});

} // namespace cga

inline constexpr ShellLayout EgaShell{
    40,
    ega::Title,
    ega::Menu,
    ega::Options,
};

inline constexpr ShellLayout CgaShell{
    22,
    cga::Title,
    cga::Menu,
    cga::Options,
};

// Every edition other than Hi gets the CGA set.
inline const ShellLayout& shellLayout(Edition edition) {
    return edition == Edition::Hi ? EgaShell : CgaShell;
}

} // namespace trainer
