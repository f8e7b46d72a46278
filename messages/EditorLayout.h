#pragma once

#include "device/ScreenProfile.h"
#include "messages/CountQuestion.h"

#include <array>

namespace trainer {

inline constexpr std::array<const char*, 5> EditorMenuNames{
    "Aggiungi un nuovo messaggio", "Modifica un messaggio esistente",
    "Stampa un messaggio esistente", "Cancella un messaggio", "Torna al Menu principale"};

// A line that names a message: text, the number, text.
struct NumberedLine {
    const char* beforeNumber;
    const char* afterNumber;
};

struct EditorLayout {
    std::array<const char*, 5> menuNumbers;
    CountQuestion modifyQuestion;
    CountQuestion showQuestion;
    CountQuestion deleteQuestion;
    const char* phraseQuestion; // at the prompt row
    int showPromptRow;          // "Batti un tasto per continuare..." after a shown message
    // What is said instead of going on when a file cannot be read or written.
    NumberedLine unreadable;
    const char* notWritten;
    NumberedLine notDeleted;
};

inline constexpr EditorLayout EgaEditor{
    {"1. ", "2. ", "3. ", "4. ", "5. "},
    {"Ci sono", "messaggi. Quale vuoi modificare", false, ""},
    {"Ci sono", "messaggi. Quale vuoi vedere", false, ""},
    {"Ci sono", "messaggi. Quale vuoi cancellare (0 per terminare)", false, ""},
    "Quale frase vuoi modificare (0 per terminare)",
    40,
    {"Errore: il messaggio", "non si puo' leggere."},
    "Errore: il messaggio non e' stato scritto.",
    {"Errore: il messaggio", "non e' stato cancellato."},
};

// Forty columns: the questions go to a row of their own under the count, and the errors are
// said in fewer words.
inline constexpr EditorLayout CgaEditor{
    {"1.   ", "2.   ", "3.   ", "4.   ", "5.   "},
    {"Ci sono ", "messaggi.", true, "Quale vuoi modificare"},
    {"Ci sono", "messaggi.", true, "Quale vuoi vedere"},
    {"Ci sono", "messaggi.", true, "Quale vuoi cancellare (0 per finire)"},
    "Quale frase vuoi modificare (0 per finire)",
    25,
    {"Errore: messaggio", "illeggibile."},
    "Errore: messaggio non scritto.",
    {"Errore: messaggio", "non cancellato."},
};

inline const EditorLayout& editorLayoutOf(Edition edition) {
    return edition == Edition::Hi ? EgaEditor : CgaEditor;
}

inline constexpr const char* AddHeading = "Questo sara'il messaggio numero";
inline constexpr const char* AddInstructions =
    "Prego, introduci le frasi qui di seguito (max. 10, Return per finire)";
inline constexpr const char* MessageHeading = "Messaggio numero";
inline constexpr const char* NewPhraseText = "Introduci la nuova frase:";
inline constexpr const char* ConfirmQuestion = "Sei proprio sicuro (s/n)?";
inline constexpr const char* ContinuePrompt = "Batti un tasto per continuare...";
inline constexpr const char* DeletedText = "Il messaggio numero";
inline constexpr const char* DeletedTail = "e' stato cancellato.";
inline constexpr const char* MovedText = "Il messaggio che prima era numero";
inline constexpr const char* MovedMiddle = "e' diventato numero";

} // namespace trainer
