// SIGNALLO's start-up, main menu, options screen, speed figure and alphabet card, seen
// through the script runner.

#include "support/MessageFiles.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"

namespace trainer::testing {
namespace {

// The rows as they stand from row 16 down. The empty string is row 21, which keeps the F1 hint on
// row 22 apart from the five choices.
const char* const MenuRows[] = {
    "1.   Trasmissione tra me e voi",
    "2.   Trasmissione tra di voi",
    "3.   Scelta opzioni varie",
    "4.   Modifica messaggi",
    "5.   Termine trasmissioni",
    "",
    "F1 in ogni momento per vedere l'alfabeto",
};

void expectMainMenu(const Screen& screen) {
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(screen.row(16 + i), MenuRows[i]) << "row " << 16 + i;
    }
    // The menu must have cleared the rest of the window: the title page leaves text on rows 23 and
    // 24.
    for (int row = 23; row <= 25; ++row) {
        EXPECT_EQ(screen.row(row), "") << "row " << row;
    }
}

TEST(CgaStartUp, EveryStartShowsTheTitlePageThenTheMenuWithTheUsersSettings) {
    RunnerSession lo(Edition::Lo);
    // Two starts in the same directory, ended by different keys: F1 is no hot key yet.
    for (const char* key : {"F1", "a"}) {
        // Settings are printed once on the title page and once at the menu, so each run gives two
        // lines. Both starts expect the same pair, which shows that the second begins from the
        // same values as the first.
        const ScriptResult result =
            lo.run(std::string("wait 2\nscreen\ncolors\nsettings\nkey ") + key +
                   "\nuntil Termine trasmissioni\nscreen\ncolors\nsettings\n");
        const Screen title = lo.screen(0);
        for (int row = 1; row <= 21; ++row) {
            // The Morse row at the top of the window is drawn as pixels and not written as
            // characters, so row 16 reads as empty here.
            EXPECT_EQ(title.row(row), "") << "row " << row;
        }
        EXPECT_EQ(title.row(22), "-.../.-/-/-/..//..-/-.//-/.-/.../-/---//");
        EXPECT_EQ(title.row(22).size(), 40u);
        EXPECT_TRUE(rowsAre(title, {{23, ".--././.-.//", "per alone, with no empty row before it"},
                                    {24, "-.-./---/--/../-./-.-./../.-/.-././"},
                                    {25, ""}}));
        EXPECT_FALSE(lo.screen().shows("vedere il resto")) << "F1 only ended the title page";
        expectMainMenu(lo.screen());
        EXPECT_EQ(linesStarting(result.output, "settings"),
                  (std::vector<std::string>{"settings sound=0 transcription= speed=8",
                                            "settings sound=1 transcription=1 speed=6"}))
            << "no day/night setting in this edition";
        EXPECT_TRUE(tonesOf(result.output).empty()) << "the title page's dashes are silent";
    }
}

TEST(CgaOptions, ThreeQuestionsWithTheirLineEndsAndReturnThriceChangesNothing) {
    RunnerSession lo(Edition::Lo);
    // Each question is awaited before its key is sent, and Return leaves the value shown in the
    // question as it is.
    const ScriptResult result =
        lo.fromMenu("key 3\nuntil Suono\nscreen\nkey Return\nuntil trasmesso\nkey Return\n"
                    "until Velocita': da 1 a 9?\nscreen\ncolors\nkey Return\n"
                    "until Termine trasmissioni\nscreen\nsettings\n");
    EXPECT_FALSE(lo.screen(0).shows("Trascrizione")) << "each question waits for its key";
    // From row 16 the sound answer's two line ends lead to row 18; the two-row transcription
    // question and two more line ends lead to row 21. The current value has two blanks before it
    // in the first and third questions and one in the second.
    const Screen asked = lo.screen(1);
    EXPECT_TRUE(rowsAre(asked, {{16, "Suono: SI'(1) o NO(0)? (Ora e'  1)"},
                                {17, "", "two line ends after the sound answer"},
                                {18, "Trascrizione di quel che viene"},
                                {19, "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)"},
                                {20, "", "two line ends after the transcription answer"},
                                {21, "Velocita': da 1 a 9? (Ora e'  6)"},
                                {22, ""}}));
    expectMainMenu(lo.screen());
    EXPECT_FALSE(result.output.find("diurna") != std::string::npos) << "no fourth question";
    EXPECT_EQ(linesStarting(result.output, "settings"),
              std::vector<std::string>{"settings sound=1 transcription=1 speed=6"});
}

TEST(CgaOptions, WrongKeysAskAgainAndAnswersHoldOnTheNextVisit) {
    RunnerSession lo(Edition::Lo);
    // The wrong keys are 2 for sound, 7 for transcription and a for speed. Each makes its question
    // come again with the old value, and the valid key after it is the one that counts.
    const ScriptResult result =
        lo.fromMenu("key 3\nuntil Suono\nkey 2\nkey 0\nuntil trasmesso\nkey 7\nkey 0\n"
                    "until Velocita': da\nkey a\nwait 0.3\nscreen\nkey 3\n"
                    "until Termine trasmissioni\nsettings\nkey 3\nuntil Suono\nkey Return\n"
                    "until trasmesso\nkey Return\nuntil Velocita': da\nscreen\nkey Return\n"
                    "until Termine trasmissioni\nsettings\n");
    // Ten rows and two more line ends: the window has scrolled twice, so the first sound
    // question and its empty row are gone.
    const Screen asked = lo.screen(0);
    // Written in all: sound twice with an empty row after each, 4 rows; transcription twice, 3
    // rows each, 6 more; speed twice with no empty row between, 2 more. Of these 12 rows the
    // window holds the last 10.
    const char* const rows[] = {
        "Suono: SI'(1) o NO(0)? (Ora e'  1)",      "", "Trascrizione di quel che viene",
        "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)", "", "Trascrizione di quel che viene",
        "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)", "", "Velocita': da 1 a 9? (Ora e'  6)",
        "Velocita': da 1 a 9? (Ora e'  6)",
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(asked.row(16 + i), rows[i]) << "row " << 16 + i;
    }
    // No wrong key this time, so nothing scrolls and the questions stand on rows 16, 18 and 21
    // with the answers of the first visit.
    const Screen again = lo.screen(1);
    EXPECT_TRUE(rowsAre(again, {{16, "Suono: SI'(1) o NO(0)? (Ora e'  0)"},
                                {19, "  trasmesso: SI'(1) o NO(0)? (Ora e' 0)"},
                                {21, "Velocita': da 1 a 9? (Ora e'  3)"}}));
    EXPECT_EQ(linesStarting(result.output, "settings"),
              (std::vector<std::string>{"settings sound=0 transcription=0 speed=3",
                                        "settings sound=0 transcription=0 speed=3"}));
}

// A phrase of two e's at speed 6: a dot, the character gap, another dot.
constexpr const char* ToTheSending = "key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey Space\n"
                                     "until Esc per terminare\n";

TEST(CgaHotKeys, ADigitRewritesTheSpeedFigureOnRow20AndTheSendingGoesOn) {
    RunnerSession lo(Edition::Lo);
    // With one message in the directory the random choice after n can only give this one.
    lo.dir.write("messaggi.1", fileBytes({"ee"}));
    const ScriptResult result =
        lo.fromMenu(std::string(ToTheSending) + "until ./\nkey 3\nwait 0.2\nscreen\ncolors\n"
                                                "until ././\nscreen\nsettings\n");
    // The screen is taken after the first code and before the second, so the new figure, the
    // untouched row 21 and the lone ./ are seen together.
    const Screen changed = lo.screen(0);
    EXPECT_TRUE(rowsAre(changed, {{20, "Velocita': 3 (da 1 a 9 per variare);"},
                                  {21, "r per ricominciare; Esc per terminare"},
                                  {16, "./"}}));
    // The cursor went back: the next code follows the first one on row 16.
    EXPECT_TRUE(rowsAre(lo.screen(), {{16, "././"}, {17, ""}}));
    EXPECT_EQ(linesStarting(result.output, "settings"),
              std::vector<std::string>{"settings sound=1 transcription=1 speed=3"});
}

TEST(CgaAlphabetCard, TwoPagesOnRows21To25DuringASendingThenRow20StaysAlone) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({"ee"}));
    lo.fromMenu(std::string(ToTheSending) +
                "until ./\nkey F1\nuntil vedere il resto\nscreen\ncolors\nkey Space\n"
                "until per continuare\nscreen\nkey Space\nwait 0.2\nscreen\nuntil ././\n"
                "screen\n");
    // The card takes rows 21 to 25 and so covers the second status row, while the code on row 16
    // and the speed on row 20 stay readable.
    const Screen first = lo.screen(0);
    EXPECT_TRUE(rowsAre(first, {{16, "./"},
                                {20, "Velocita': 6 (da 1 a 9 per variare);"},
                                {21, "a .-    b -...  c -.-.  d -..   e ."},
                                {22, "f ..-.  g --.   h ....  i ..    j .---"},
                                {23, "k -.-   l .-..  m --    n -.    o ---"},
                                {24, "p .--.  q --.-  r .-.   s ...   t -"},
                                {25, "Batti un tasto per vedere il resto..."}}));
    const Screen second = lo.screen(1);
    EXPECT_TRUE(rowsAre(second, {{20, "Velocita': 6 (da 1 a 9 per variare);", "outside the card"},
                                 {21, "u ..-   v ...-  w .--   x -..-  y -.--"},
                                 {22, "z --.."},
                                 {23, "0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....-"},
                                 {24, "5 ..... 6 -.... 7 --... 8 ---.. 9 ----."},
                                 {25, "Batti un tasto per continuare..."}}));
    // Closing the card blanks its rows and does not put the second status row back. Row 16 still
    // has one code, so nothing was sent while the card was open.
    const Screen closed = lo.screen(2);
    EXPECT_TRUE(rowsAre(closed, {{16, "./"}, {20, "Velocita': 6 (da 1 a 9 per variare);"}}));
    for (int row = 21; row <= 25; ++row) {
        EXPECT_EQ(closed.row(row), "") << "the card clears row " << row;
    }
    EXPECT_EQ(lo.screen().row(16), "././") << "the sending went on where it was";
}

} // namespace
} // namespace trainer::testing
