#pragma once

#include "device/ScreenProfile.h"
#include "messages/CountQuestion.h"

#include <array>
#include <span>

namespace trainer {

// A text followed by a number of blanks, printed without a line end; the blanks wipe what
// the status line left on its row.
struct TextAndBlanks {
    const char* text;
    int blanks;
};

struct MeToYouLayout {
    std::span<const char* const> noMessageLines; // from the window's first row
    const char* choiceQuestion;
    CountQuestion numberQuestion;
    std::span<const char* const> readyLines;
    std::span<const TextAndBlanks> endOfPhrase; // at the status row
    std::span<const TextAndBlanks> endOfTransmission;
};

inline constexpr const char* EgaNoMessage[] = {
    "Non c'e' nessun messaggio da trasmettere...",
    "",
    "Introduci almeno un messaggio con l'opzione 4 dal Menu principale",
};
// The first text is 43 characters and runs on into a second row, so there is no room for an
// empty row: with one, the end prompt on rows 20 and 21 would be printed over the hint's last
// line and leave its final letter standing after the prompt.
inline constexpr const char* CgaNoMessage[] = {
    "Non c'e' nessun messaggio da trasmettere...",
    "Introduci almeno un messaggio con ",
    "l'opzione 4 dal Menu principale",
};

inline constexpr const char* EgaReady[] = {"Pronto a trasmettere.  Batti un tasto quando vuoi..."};
inline constexpr const char* CgaReady[] = {"Pronto a trasmettere.",
                                           "Batti un tasto quando vuoi..."};

inline constexpr TextAndBlanks EgaEndOfPhrase[] = {
    {"Fine messaggio.  Batti un tasto per rispondere...", 25}};
inline constexpr TextAndBlanks CgaEndOfPhrase[] = {{"Fine messaggio.", 22},
                                                   {"Batti un tasto per rispondere...", 6}};

inline constexpr TextAndBlanks EgaEndOfTransmission[] = {
    {"Fine trasmissione.  Batti un tasto per continuare...", 10}};
inline constexpr TextAndBlanks CgaEndOfTransmission[] = {{"Fine trasmissione.  ", 10},
                                                         {"Batti un tasto per continuare...", 0}};

inline constexpr MeToYouLayout EgaMeToYou{
    EgaNoMessage,
    "Vuoi scegliere tu il numero del messaggio (s/n)?",
    {"Ci sono", "messaggi. Quale vuoi che trasmetta", false, ""},
    EgaReady,
    EgaEndOfPhrase,
    EgaEndOfTransmission,
};

inline constexpr MeToYouLayout CgaMeToYou{
    CgaNoMessage,
    "Vuoi scegliere tu il messaggio (s/n)?",
    {"Ci sono", "messaggi. ", true, "Quale vuoi che trasmetta"},
    CgaReady,
    CgaEndOfPhrase,
    CgaEndOfTransmission,
};

inline const MeToYouLayout& meToYouLayoutOf(Edition edition) {
    return edition == Edition::Hi ? EgaMeToYou : CgaMeToYou;
}

} // namespace trainer
