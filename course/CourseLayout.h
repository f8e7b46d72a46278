#pragma once

#include "device/Geometry.h"

#include <array>
#include <string_view>

namespace trainer {

// Where the course's screens put things on the EGA screen: the scene above row 28, the
// text window of rows 28 to 43 under it, and the full screen of the progress chart. Texts
// are code page 437.
namespace course {

inline constexpr std::string_view ProgramTitle = "Corso di segnalazione";

// Rows of the text window.
inline constexpr int HeadingRow = 28;
inline constexpr int SubheadingRow = 29;
inline constexpr int FirstListRow = 31;
inline constexpr int LastListRow = 40;
inline constexpr int NoticeRow = 41;
inline constexpr int PromptRow = 43;
inline constexpr int Columns = 80;

// The drill's screen: what is sent and the answer typed under it.
inline constexpr int AnswerLabelRow = 33;
inline constexpr int AnswerRow = 34;
inline constexpr int AnswerColumn = 3;
inline constexpr int AnswerWidth = 76;

// The result: what was sent over what was typed, in pieces of this many columns.
inline constexpr int ResultColumns = 64;
inline constexpr int ResultLabelColumns = 10;

// The lamp covers the figure, as the trainer's night signal does, but stops above the text
// window, where the answer is being typed.
inline constexpr Point LampTopLeft{95, 1};
inline constexpr Point LampBottomRight{545, 215};
inline constexpr int LampLit = 14;
// The picture above the text window, cleared before the scene is drawn again.
inline constexpr Point SceneTopLeft{0, 0};
inline constexpr Point SceneBottomRight{639, 215};

// A learner's name: at most this many characters.
inline constexpr int NameLength = 20;
inline constexpr int LearnersShown = 9;

// How many of each drill a session sends.
inline constexpr int GroupsPerSession = 5;
inline constexpr int WordsPerSession = 8;
inline constexpr int SingleCharactersPerSession = 10;
// From the learner's key to the first signal.
inline constexpr double LeadInMs = 1000;

// The progress chart, in pixels of the full screen.
inline constexpr Point ChartTopLeft{64, 24};
inline constexpr Point ChartBottomRight{616, 152};
inline constexpr Point BarsTopLeft{64, 192};
inline constexpr Point BarsBottomRight{616, 296};
inline constexpr int ChartAxisColour = 3;
inline constexpr int ChartPassColour = 10;
inline constexpr int ChartLineColour = 14;
inline constexpr int ChartPointColour = 13;
inline constexpr int ChartBarColour = 9;
inline constexpr int ChartWeakBarColour = 2;
inline constexpr int ChartTitleRow = 1;
inline constexpr int ChartBarsTitleRow = 22;
inline constexpr int ChartBarLabelRow = 39;
inline constexpr int ChartSummaryRow = 41;

// The sending coach's timeline, in pixels inside the text window.
inline constexpr int CoachKeyedTop = 296;
inline constexpr int CoachIdealTop = 320;
inline constexpr int CoachLaneHeight = 10;
inline constexpr int CoachLeft = 8;
inline constexpr int CoachRight = 631;
inline constexpr int CoachPressColour = 14;
inline constexpr int CoachIdealColour = 9;
inline constexpr int CoachOffColour = 0;

struct MenuEntry {
    char key;
    std::string_view label;
};

inline constexpr auto Menu = std::to_array<MenuEntry>({
    {'1', "Lezione: gruppi di cinque"},
    {'2', "Parole italiane"},
    {'3', "Un messaggio"},
    {'4', "Segni singoli"},
    {'5', "Prova di specialit\x85 (segnalatore)"},
    {'6', "Allenatore del tasto"},
    {'7', "Progressi"},
    {'8', "Elenco del capo"},
    {'9', "Impostazioni"},
    {'0', "Cambia allievo"},
});

} // namespace course
} // namespace trainer
