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
    NumberedLine changed;  // a file changed by someone else since it was read
    NumberedLine tooLarge; // a change that would make the message unreadable
    const char* notListed; // the directory cannot be listed
    NumberedLine addedAs;  // a new message that went to another number than announced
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
    {"Errore: il messaggio", "e' cambiato nel frattempo; nulla e' stato modificato."},
    {"Errore: il messaggio", "supererebbe 1 MB e non si potrebbe piu' leggere."},
    "Errore: la cartella dei messaggi non si puo' leggere.",
    {"Il numero era stato preso: questo e' il messaggio numero", ""},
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
    {"Errore: messaggio", "cambiato da altri."},
    {"Errore: messaggio", "oltre 1 MB."},
    "Errore: messaggi non elencabili.",
    {"Scritto come messaggio numero", ""},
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
