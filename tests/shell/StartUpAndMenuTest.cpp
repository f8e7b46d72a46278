/*
 * Follows the program from its title page to the main menu and through the menu's entries, in the
 * Hi and the Lo edition. The title page runs with settings of its own, which must have given way
 * to the user's by the time the menu shows. Time is read from the session's own clock and stack
 * depth from its high-water mark. As the checks run inside runProgram(), local variables that they
 * write must be declared before it and read after it.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include <gtest/gtest.h>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

TEST(StartUpTest, EgaTitlePageThenMenuWithTheUsersSettings) {
    FlowSession s(Edition::Hi);
    s.script({"until -.../.-/-/-/"})
        .then([&] {
            EXPECT_TRUE(rowsAre(s, {{40, "-.../.-/-/-/..//..-/-.//-/.-/.../-/---//"},
                                    {41, ""},
                                    {42, ".--././.-.//-.-./---/--/../-./-.-./../.-/.-././"}}));
            // The two rows of dashes differ in colour: 10 for the upper one, 3 for the lower one.
            EXPECT_EQ(s.colourAt(40, 1), 10);
            EXPECT_EQ(s.colourAt(42, 1), 3);
            // Sound 0 and speed 8 hold only for the title page; the menu check below expects 1 and
            // 6.
            EXPECT_EQ(s.trainer.settings.sound, 0);
            EXPECT_EQ(s.trainer.settings.speed, 8);
        })
        .script({"wait 20"})
        .then([&] { EXPECT_TRUE(s.screenHas("-.../.-/-/-/")) << "the title page waits for a key"; })
        .script({"key Up", "until Termine trasmissioni"})
        .then([&] {
            EXPECT_TRUE(rowsAre(s, {{28, "1. Trasmissione tra me e voi"},
                                    {29, "2. Trasmissione tra di voi"},
                                    {30, "3. Scelta opzioni varie"},
                                    {31, "4. Modifica messaggi"},
                                    {32, "5. Termine trasmissioni"},
                                    {33, ""},
                                    {34, "F1 In ogni momento per vedere l'alfabeto"}}));
            // Column 1 is the entry's digit and column 4 the first letter of its text, after the
            // full stop and a blank. The F1 line follows the same pattern, with its key name in
            // columns 1 and 2.
            for (int r = 28; r <= 32; ++r) {
                EXPECT_EQ(s.colourAt(r, 1), 3);
                EXPECT_EQ(s.colourAt(r, 4), 13);
            }
            EXPECT_EQ(s.colourAt(34, 1), 3);
            EXPECT_EQ(s.colourAt(34, 4), 13);
            // The cursor waits at the start of the row below the F1 line.
            EXPECT_EQ(s.device.cursorRow(), 35);
            EXPECT_EQ(s.device.cursorColumn(), 1);
            EXPECT_FALSE(s.screenHas("-.../")) << "the title page is cleared";
            EXPECT_EQ(s.trainer.settings.sound, 1);
            EXPECT_EQ(s.trainer.settings.speed, 6);
            EXPECT_EQ(s.trainer.settings.transcription, "1");
            EXPECT_EQ(s.trainer.settings.dayNight, "d");
            EXPECT_TRUE(s.device.toneLog().empty()) << "the title dashes are silent";
        })
        .script({"wait 5"});
    // ScriptDone after five more seconds shows that the menu keeps waiting; a program that ends by
    // itself gives ProgramEnded, as entry five does.
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(StartUpTest, CgaTitlePageOnRows22To24AndMenuFillingRow22) {
    FlowSession s(Edition::Lo);
    s.script({"until -.../.-/"})
        .then([&] {
            // The screen is 40 columns wide, so the second line of dashes, one row in the Hi
            // edition, is split over rows 23 and 24.
            EXPECT_TRUE(rowsAre(s, {{22, "-.../.-/-/-/..//..-/-.//-/.-/.../-/---//"},
                                    {23, ".--././.-.//"},
                                    {24, "-.-./---/--/../-./-.-./../.-/.-././"}}));
        })
        // no hot key is on yet: F1 is an ordinary key here
        .script({"key F1", "until Termine trasmissioni"})
        .then([&] {
            EXPECT_TRUE(rowsAre(s, {{16, "1.   Trasmissione tra me e voi"},
                                    {17, "2.   Trasmissione tra di voi"},
                                    {18, "3.   Scelta opzioni varie"},
                                    {19, "4.   Modifica messaggi"},
                                    {20, "5.   Termine trasmissioni"},
                                    {21, ""},
                                    {22, "F1 in ogni momento per vedere l'alfabeto"},
                                    {23, ""}}));
            // rowText() gives the row at its full 40 columns: 30 characters of text and 10 blanks.
            EXPECT_EQ(s.device.rowText(16), "1.   Trasmissione tra me e voi          ")
                << "the first entry keeps its trailing blank";
            // The F1 line is exactly 40 characters long and fills row 22. The cursor must still be
            // on row 23, not 24: filling the row and ending the line together move down by one
            // row.
            EXPECT_EQ(s.device.cursorRow(), 23);
            EXPECT_EQ(s.device.cursorColumn(), 1);
            EXPECT_EQ(s.trainer.settings.speed, 6);
            EXPECT_EQ(s.trainer.settings.transcription, "1");
            for (int c = 1; c <= 40; ++c) {
                EXPECT_EQ(s.colourAt(22, c), 3) << "one text colour only";
            }
            EXPECT_FALSE(s.screenHas("vedere il resto")) << "F1 ended the title, no card";
        })
        .script({"wait 1"});
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(MainMenuTest, EntryFiveEndsAtOnceInBothEditions) {
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        FlowSession s(edition);
        // Taken by a step just before key 5 is played, so the difference below covers only the
        // time from the key to the program's end.
        double pressedAt = 0;
        s.script({"key x", "until Termine trasmissioni"})
            .then([&] { pressedAt = s.seconds(); })
            .script({"key 5"});
        EXPECT_EQ(s.runProgram(), End::ProgramEnded);
        EXPECT_LT(s.seconds() - pressedAt, 0.06) << "within one clock tick";
    }
}

TEST(MainMenuTest, DigitsAtTheMenuAreChoicesNeverSpeedKeys) {
    FlowSession s(Edition::Hi);
    // 7 would be a valid speed, since the speed question takes 1 to 9. A menu that took digits as
    // speed keys would turn 6 into 7 here.
    s.script({"key x", "until Termine trasmissioni", "key 7", "wait 1"}).then([&] {
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi") << "7 is no entry: ignored";
    });
    // 3 is both a menu entry and a possible speed; it must open the options and leave the speed at
    // 6.
    s.script({"key 3", "until Suono:"}).then([&] { EXPECT_EQ(s.trainer.settings.speed, 6); });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// Every entry ends by jumping back to the menu, never by calling it, so a long session
// runs at one stack depth.
TEST(MainMenuTest, HundredThousandRoundTripsDoNotGrowTheStack) {
    FlowSession s(Edition::Lo);
    constexpr int Trips = 100000;
    int depthAfterFirstTrips = 0;
    s.script({"key x", "until Termine trasmissioni"});
    for (int trip = 0; trip < Trips; ++trip) {
        // One round trip: 3 opens the options and three Returns answer the three questions of the
        // Lo edition, which leads back to the menu.
        s.script({"key 3 Return Return Return"});
        // This step is queued after eleven trips, 0 to 10, so that the first visits have already
        // reached their full depth when the mark is taken.
        if (trip == 10) {
            s.then([&] { depthAfterFirstTrips = s.maxStackDepth(); });
        }
    }
    s.script({"until Termine trasmissioni", "wait 0.1"});
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
    // The variable starts at 0, so this fails if the depth was never recorded, and the comparison
    // below cannot pass on two zeros.
    EXPECT_GT(depthAfterFirstTrips, 0);
    // The maximum can only rise, so equality means that none of the later trips went deeper than
    // the first eleven.
    EXPECT_EQ(s.maxStackDepth(), depthAfterFirstTrips);
}

} // namespace
} // namespace trainer::testing
