/*
 * Checks the alphabet card that F1 opens: its text and colours, when it appears, which key closes
 * it and the screen state it hands back. The tests queue script steps on a FlowSession, with
 * checks in lambdas between them, and then start the run that works through both. Four tests run
 * the whole program from its start; the last runs the keying flow alone. A lambda that is not
 * reached would fail nothing, so the four whole-program tests also check that no steps are left.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include "keying/KeyingInput.h"
#include "trainer/HotKeys.h"

#include <gtest/gtest.h>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

const std::string CardFirstRow =
    "a .-       b -...     c -.-.     d -..      e .        f ..-.     g --.";
const std::string CardLastRow = "5 .....    6 -....    7 --...    8 ---..    9 ----.";
const std::string CardPrompt = "Batti un tasto per continuare...";

// Takes the first row and the prompt as proof of the whole card. Row 42 is where the Hi edition
// has its prompt; the Lo edition puts its own on row 25, so this does not work there.
bool cardShown(FlowSession& s) {
    return s.row(36) == CardFirstRow && s.row(42) == CardPrompt;
}

TEST(AlphabetCardTest, EgaCardInItsCellsAndColoursOverTheMenu) {
    FlowSession s(Edition::Hi);
    s.script({"key x", "until Termine trasmissioni", "key F1", "until " + CardPrompt}).then([&] {
        EXPECT_TRUE(rowsAre(
            s, {{36, CardFirstRow},
                {37, "h ....     i ..       j .---     k -.-      l .-..     m --       n -."},
                {39, "v ...-     w .--      x -..-     y -.--     z --.."},
                {40, "0 -----    1 .----    2 ..---    3 ...--    4 ....-"},
                {41, CardLastRow},
                {28, "1. Trasmissione tra me e voi", "the menu stays visible"},
                {34, "F1 In ogni momento per vedere l'alfabeto"}}));
        // Letters and codes differ in colour: column 1 is the a and column 3 the start of its
        // code, and column 12 is the b, back in the letters' colour.
        EXPECT_EQ(s.colourAt(36, 1), 2);
        EXPECT_EQ(s.colourAt(36, 3), 3);
        EXPECT_EQ(s.colourAt(36, 12), 2);
        EXPECT_EQ(s.colourAt(42, 1), 3);
    });
    s.script({"key q", "wait 0.5"}).then([&] {
        EXPECT_TRUE(rowsAre(s, {{36, ""},
                                {37, ""},
                                {38, ""},
                                {39, ""},
                                {40, ""},
                                {41, ""},
                                {42, ""},
                                {43, ""},
                                {32, "5. Termine trasmissioni"}}));
        // Closing the card blanks its rows but does not redraw the menu, so cursor, text window
        // and colour must again be what the menu waits with; row 35 is the one just below the
        // menu's F1 line.
        EXPECT_EQ(s.device.cursorRow(), 35);
        EXPECT_EQ(s.device.cursorColumn(), 1);
        EXPECT_EQ(s.device.textWindowTop(), 28);
        EXPECT_EQ(s.device.foregroundColour(), 3);
    });
    // 5 is the menu's own entry for leaving, so the program can end here only if the menu is
    // reading keys again.
    s.script({"key 5"});
    EXPECT_EQ(s.runProgram(), End::ProgramEnded) << "the menu goes on waiting after the card";
    EXPECT_EQ(s.stepsLeft(), 0);
}

// F1 is taken by the device while the question waits, but its action runs at the next step after
// the read. The order is therefore F1, then 0 ends the read, then the card opens, then z closes
// it, and only then is the 0 judged.
TEST(AlphabetCardTest, F1AtAOneKeyQuestionShowsTheCardAfterTheKeyThatAnswers) {
    FlowSession s(Edition::Hi);
    s.script({"key x", "until Termine trasmissioni", "key 3", "until Suono:"});
    s.script({"key F1", "wait 3"}).then([&] {
        EXPECT_FALSE(s.screenHas(CardPrompt)) << "the question's wait is not broken by F1";
        EXPECT_EQ(s.row(29), "");
    });
    s.script({"key 0", "until " + CardPrompt}).then([&] {
        EXPECT_TRUE(rowsAre(s, {{28, "Suono: SI'(1) o NO(0)? (Ora \x8a  1)"},
                                {29, "", "the card comes before the answer is judged"}}));
    });
    s.script({"key z", "until Trascrizione"}).then([&] {
        // The setting must come from the 0 read before the card; z went to the card and must not
        // replace the answer.
        EXPECT_EQ(s.trainer.settings.sound, 0) << "the key read before the card answered";
        EXPECT_EQ(s.row(29).substr(0, 12), "Trascrizione");
        EXPECT_FALSE(s.screenHas(CardPrompt));
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// F1 does not count as the key that closes the card. It stays pending while the card waits, so the
// first q closes one card and the pending F1 opens the next; a second q is needed to get back to
// the menu.
TEST(AlphabetCardTest, F1PressedWhileTheCardWaitsOpensItAgain) {
    FlowSession s(Edition::Hi);
    s.script({"key x", "until Termine trasmissioni", "key F1", "until " + CardPrompt});
    s.script({"key F1", "wait 1"}).then([&] { EXPECT_TRUE(cardShown(s)); });
    s.script({"key q", "wait 1"}).then([&] {
        EXPECT_TRUE(cardShown(s)) << "opened again at once";
    });
    s.script({"key q", "wait 1"}).then([&] {
        EXPECT_FALSE(s.screenHas(CardPrompt));
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AlphabetCardTest, CgaCardInTwoPagesOnRows21To25) {
    FlowSession s(Edition::Lo);
    s.script({"key x", "until Termine trasmissioni", "key F1", "until vedere il resto"});
    s.then([&] {
        // Five entries of eight columns fill the 40-column row, so the row is compared untrimmed,
        // trailing blanks included.
        EXPECT_EQ(s.device.rowText(21), "a .-    b -...  c -.-.  d -..   e .     ");
        EXPECT_TRUE(rowsAre(s, {{20, "5.   Termine trasmissioni", "row 20 is not touched"},
                                {24, "p .--.  q --.-  r .-.   s ...   t -"},
                                {25, "Batti un tasto per vedere il resto..."}}));
    });
    // The first key turns the page instead of closing the card; the second page uses the same rows
    // 21 to 25, and its row 22 must keep nothing of the first page after z.
    s.script({"key q", "until per continuare"}).then([&] {
        EXPECT_TRUE(rowsAre(s, {{21, "u ..-   v ...-  w .--   x -..-  y -.--"},
                                {22, "z --.."},
                                {23, "0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....-"},
                                {24, "5 ..... 6 -.... 7 --... 8 ---.. 9 ----."},
                                {25, "Batti un tasto per continuare..."}}));
    });
    s.script({"key q", "wait 0.5"}).then([&] {
        EXPECT_TRUE(rowsAre(
            s,
            {{21, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}, {20, "5.   Termine trasmissioni"}}));
        EXPECT_EQ(s.device.textWindowTop(), 16);
        EXPECT_EQ(s.device.textWindowBottom(), 25);
        EXPECT_EQ(s.device.cursorRow(), 23);
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// A digit hot key pressed while the card waits is neither lost nor taken as the key that closes
// it: the speed stays 6 until q closes the card, then becomes 7.
TEST(AlphabetCardTest, DigitPressedWhileTheCardShowsActsAfterItCloses) {
    FlowSession s(Edition::Hi);
    s.prepare();
    // The flow is run without the menu before it, so the test switches on the hot keys it needs.
    HotKeys::enableTransmissionKeys(s.trainer);
    s.device.enableHotKey(HotKeys::F1);
    s.script({"wait 0.1", "key F1", "until " + CardPrompt, "key 7", "wait 1"}).then([&] {
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_TRUE(cardShown(s));
        // Offset 10 counts from zero, so these are columns 11 to 13 of the legend row, where the
        // current speed stands.
        EXPECT_EQ(s.device.rowText(34).substr(10, 3), " 6 ");
    });
    s.script({"key q", "wait 0.2"}).then([&] {
        EXPECT_FALSE(s.screenHas(CardPrompt));
        EXPECT_EQ(s.trainer.settings.speed, 7);
        EXPECT_EQ(s.device.rowText(34).substr(10, 3), " 7 ");
        EXPECT_EQ(s.device.cursorRow(), 29) << "back under the legend";
    });
    s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(s.runFlow([&] { KeyingInput::run(s.trainer, KeyingCaller::MeToYou); }),
              End::FlowReturned);
    EXPECT_EQ(s.trainer.keyedCode.back(), '/');
    // The keyed code may hold nothing but slashes, so a signal keyed by q or 7 would show up here.
    EXPECT_EQ(s.trainer.keyedCode.find_first_not_of('/'), std::string::npos)
        << "neither the card's key nor the digit was keyed";
}

} // namespace
} // namespace trainer::testing
