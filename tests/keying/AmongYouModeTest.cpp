/*
 * Plays scripted keys against the whole program and checks the round in which two scouts key in
 * turn and a question then offers another round. Steps and checks are queued by script and then,
 * and run in order once runProgram is called, so a local that a check captures by reference must
 * still be alive at that point. Each test ends by asking for ScriptDone and no steps left, because
 * a queued check that did not run would otherwise go unnoticed.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include <gtest/gtest.h>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

// Start-up, then entry 2 from the menu.
FlowSession& toAmongYou(FlowSession& s) {
    // Returning the session lets a test chain its own steps or checks directly behind the
    // start-up.
    return s.script({"key x", "until Termine trasmissioni", "key 2", "until Scout numero"});
}

// A scout's keying, ended at once and not decoded.
constexpr std::string_view NothingKeyed = "key Return\nuntil Vuoi sapere\nkey n";

// Counts the non-black pixels above a text row. Rows count from 1 and are 8 pixels high, so row 28
// covers y 0 to 215 and row 16 covers y 0 to 119; the row itself is left out, as its text would
// change the count.
int litPixelsAbove(const FlowSession& s, int textRow) {
    const Framebuffer& screen = s.device.framebuffer();
    int lit = 0;
    for (int y = 0; y < (textRow - 1) * 8 && y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            lit += screen.at(x, y) != 0;
        }
    }
    return lit;
}

// A wrong answer prints the question again one row lower: it stands on row 28 first, x brings it
// to row 29 and 5 to row 30. The speed must still be 6, since a digit sets the speed while keying
// but not at this question.
TEST(AmongYouModeTest, TwoScoutsInTurnThenTheQuestion) {
    FlowSession s(Edition::Hi);
    toAmongYou(s).then([&] {
        EXPECT_EQ(s.row(28), "Scout numero 1");
        EXPECT_EQ(s.row(29).substr(0, 9), "Batti '.'");
    });
    s.script({NothingKeyed, "until Scout numero 2", NothingKeyed, "until Ancora (s/n)?"}).then([&] {
        EXPECT_EQ(s.row(28), "Ancora (s/n)?");
    });
    s.script({"type x5", "wait 0.5"}).then([&] {
        EXPECT_TRUE(
            rowsAre(s, {{29, "Ancora (s/n)?"},
                        {30, "Ancora (s/n)?", "a digit is an ordinary wrong answer here"}}));
        EXPECT_EQ(s.trainer.settings.speed, 6);
    });
    // Capital S starts the round again at scout 1, and capital N leaves for the menu, so both
    // letter cases of the answers are covered.
    s.script({"key S", "until Scout numero 1", NothingKeyed, "until Scout numero 2", NothingKeyed,
              "until Ancora", "key N", "until Termine trasmissioni"})
        .then([&] { EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi"); });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// An extended key is two wrong answers, its zero and its scan code, also where the scan
// code is the code of "s", "S" or "n".
TEST(AmongYouModeTest, AnExtendedKeyIsTwoWrongAnswersNeverALetter) {
    // The scan codes are 72 for Up, 83 for Del, 115 for Ctrl+Left and 110 for Alt+F7, which as
    // characters read H, S, s and n. Taken as letters, the last three would start another round or
    // leave for the menu.
    for (const char* key : {"Up", "Del", "Ctrl+Left", "Alt+F7"}) {
        SCOPED_TRACE(key);
        FlowSession s(Edition::Hi);
        toAmongYou(s).script({NothingKeyed, "until Scout numero 2", NothingKeyed,
                              "until Ancora (s/n)?", std::string("key ") + key, "wait 0.5"});
        s.then([&] {
            EXPECT_TRUE(rowsAre(s, {{28, "Ancora (s/n)?"},
                                    {29, "Ancora (s/n)?"},
                                    {30, "Ancora (s/n)?"},
                                    {31, "", "the key counts twice, not more"}}));
        });
        // A real n must still be accepted after the wrong answers, which shows that the question
        // was waiting all along.
        s.script({"key n", "until Termine trasmissioni"});
        EXPECT_EQ(s.runProgram(), End::ScriptDone);
        EXPECT_EQ(s.stepsLeft(), 0);
    }
}

TEST(AmongYouModeTest, SpeedChangedDuringScoutOneHoldsForScoutTwoAndTheOptions) {
    FlowSession s(Edition::Hi);
    toAmongYou(s).script({"key 8", "wait 0.5"}).then([&] {
        EXPECT_EQ(s.row(34), "Velocita': 8 (da 1 a 9 per variare)");
    });
    s.script({NothingKeyed, "until Scout numero 2"}).then([&] {
        EXPECT_EQ(s.row(34), "Velocita': 8 (da 1 a 9 per variare)");
    });
    // Two Returns pass the questions before the speed question, whose text then quotes the speed
    // now in force. Byte 0x8a is the è of code page 437.
    s.script({NothingKeyed, "until Ancora", "key n", "until Termine trasmissioni", "key 3",
              "until Suono:", "key Return Return", "until Velocita': da 1"})
        .then([&] { EXPECT_EQ(s.row(30), "Velocita': da 1 a 9? (Ora \x8a  8)"); });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AmongYouModeTest, ByNightPictureClearedNothingEchoedSceneRedrawnBeforeTheMenu) {
    FlowSession s(Edition::Hi);
    int litBefore = 0;
    s.script({"key x", "until Termine trasmissioni"}).then([&] {
        litBefore = litPixelsAbove(s, 28);
    });
    // The third of the three Returns answers the speed question, and n answers the one after it,
    // which switches to night.
    s.script({"key 3", "until Suono:", "key Return Return Return n", "until Termine trasmissioni",
              "key 2", "until Scout # 1"})
        .then([&] { EXPECT_EQ(litPixelsAbove(s, 28), 0) << "the picture is cleared"; });
    // Twenty seconds is many gaps at speed 6, so separators would show here as well as the signs
    // if anything were echoed.
    s.script({"type .-", "wait 20"}).then([&] { EXPECT_EQ(s.row(28), "") << "nothing echoed"; });
    s.script({"key Return", "until Vuoi sapere", "key s", "until Batti un tasto"}).then([&] {
        EXPECT_EQ(s.row(30), "a") << "the review still decodes";
    });
    s.script({"key q", "until Scout # 2", NothingKeyed, "until Ancora"})
        .then([&] { EXPECT_EQ(s.row(1), "Ancora (s/n)?"); })
        .script({"key n", "until Termine trasmissioni"})
        .then([&] {
            EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
            EXPECT_EQ(s.device.textWindowTop(), 28);
            EXPECT_EQ(s.row(1), "");
            // Without a lit picture at the start, both the cleared and the redrawn check would
            // hold for a screen that stays black.
            EXPECT_GT(litBefore, 0);
            EXPECT_EQ(litPixelsAbove(s, 28), litBefore) << "the scene is drawn again";
            EXPECT_EQ(s.trainer.settings.transcription, "0");
        });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// In this edition the menu starts at row 16, so the picture is compared over rows 1 to 15.
// Transcription must still be "1" afterwards, unlike after the night round.
TEST(AmongYouModeTest, CgaAlwaysBackToTheMenuOverTheSamePicture) {
    FlowSession s(Edition::Lo);
    int litBefore = 0;
    s.script({"key x", "until Termine trasmissioni"}).then([&] {
        litBefore = litPixelsAbove(s, 16);
    });
    s.script({"key 2", "until Scout numero 1", "key 9", "wait 0.5"}).then([&] {
        EXPECT_EQ(s.row(20), "Velocita': 9 (da 1 a 9 per variare);");
    });
    s.script({NothingKeyed, "until Scout numero 2", NothingKeyed, "until Ancora"}).then([&] {
        EXPECT_EQ(s.row(16), "Ancora (s/n)?");
    });
    s.script({"key n", "until Termine trasmissioni"}).then([&] {
        EXPECT_EQ(s.row(16), "1.   Trasmissione tra me e voi");
        EXPECT_EQ(litPixelsAbove(s, 16), litBefore);
        EXPECT_EQ(s.trainer.settings.speed, 9);
        EXPECT_EQ(s.trainer.settings.transcription, "1");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

} // namespace
} // namespace trainer::testing
