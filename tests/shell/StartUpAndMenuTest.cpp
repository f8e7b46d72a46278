#include "shell/FlowSession.h"

#include <gtest/gtest.h>

namespace trainer::flowtest {
namespace {

using End = FlowSession::End;

TEST(StartUpTest, EgaTitlePageThenMenuWithTheUsersSettings) {
    FlowSession s(Edition::Hi);
    s.until("-.../.-/-/-/")
        .then([&] {
            EXPECT_EQ(s.row(40), "-.../.-/-/-/..//..-/-.//-/.-/.../-/---//");
            EXPECT_EQ(s.row(41), "");
            EXPECT_EQ(s.row(42), ".--././.-.//-.-./---/--/../-./-.-./../.-/.-././");
            EXPECT_EQ(s.colourAt(40, 1), 10);
            EXPECT_EQ(s.colourAt(42, 1), 3);
            EXPECT_EQ(s.trainer.settings.sound, 0);
            EXPECT_EQ(s.trainer.settings.speed, 8);
        })
        .wait(20)
        .then([&] { EXPECT_TRUE(s.screenHas("-.../.-/-/-/")) << "the title page waits for a key"; })
        .press(upKey())
        .until("Termine trasmissioni")
        .then([&] {
            const char* rows[] = {"1. Trasmissione tra me e voi",
                                  "2. Trasmissione tra di voi",
                                  "3. Scelta opzioni varie",
                                  "4. Modifica messaggi",
                                  "5. Termine trasmissioni",
                                  "",
                                  "F1 In ogni momento per vedere l'alfabeto"};
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(s.row(28 + i), rows[i]) << "row " << 28 + i;
            }
            for (int r = 28; r <= 32; ++r) {
                EXPECT_EQ(s.colourAt(r, 1), 3);
                EXPECT_EQ(s.colourAt(r, 4), 13);
            }
            EXPECT_EQ(s.colourAt(34, 1), 3);
            EXPECT_EQ(s.colourAt(34, 4), 13);
            EXPECT_EQ(s.device.cursorRow(), 35);
            EXPECT_EQ(s.device.cursorColumn(), 1);
            EXPECT_FALSE(s.screenHas("-.../")) << "the title page is cleared";
            EXPECT_EQ(s.trainer.settings.sound, 1);
            EXPECT_EQ(s.trainer.settings.speed, 6);
            EXPECT_EQ(s.trainer.settings.transcription, "1");
            EXPECT_EQ(s.trainer.settings.dayNight, "d");
            EXPECT_TRUE(s.device.toneLog().empty()) << "the title dashes are silent";
        })
        .wait(5);
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(StartUpTest, CgaTitlePageOnRows22To24AndMenuFillingRow22) {
    FlowSession s(Edition::Lo);
    s.until("-.../.-/")
        .then([&] {
            EXPECT_EQ(s.row(22), "-.../.-/-/-/..//..-/-.//-/.-/.../-/---//");
            EXPECT_EQ(s.row(23), ".--././.-.//");
            EXPECT_EQ(s.row(24), "-.-./---/--/../-./-.-./../.-/.-././");
        })
        .press(f1Key()) // no hot key is on yet: F1 is an ordinary key here
        .until("Termine trasmissioni")
        .then([&] {
            const char* rows[] = {"1.   Trasmissione tra me e voi",
                                  "2.   Trasmissione tra di voi",
                                  "3.   Scelta opzioni varie",
                                  "4.   Modifica messaggi",
                                  "5.   Termine trasmissioni",
                                  "",
                                  "F1 in ogni momento per vedere l'alfabeto"};
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(s.row(16 + i), rows[i]) << "row " << 16 + i;
            }
            EXPECT_EQ(s.device.rowText(16), "1.   Trasmissione tra me e voi          ")
                << "the first entry keeps its trailing blank";
            EXPECT_EQ(s.row(23), "");
            EXPECT_EQ(s.device.cursorRow(), 23);
            EXPECT_EQ(s.device.cursorColumn(), 1);
            EXPECT_EQ(s.trainer.settings.speed, 6);
            EXPECT_EQ(s.trainer.settings.transcription, "1");
            for (int c = 1; c <= 40; ++c) {
                EXPECT_EQ(s.colourAt(22, c), 3) << "one text colour only";
            }
            EXPECT_FALSE(s.screenHas("vedere il resto")) << "F1 ended the title, no card";
        })
        .wait(1);
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(MainMenuTest, EntryFiveEndsAtOnceInBothEditions) {
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        FlowSession s(edition);
        double pressedAt = 0;
        s.type("x").until("Termine trasmissioni").then([&] { pressedAt = s.seconds(); }).type("5");
        EXPECT_EQ(s.runProgram(), End::ProgramEnded);
        EXPECT_LT(s.seconds() - pressedAt, 0.06) << "within one clock tick";
    }
}

TEST(MainMenuTest, DigitsAtTheMenuAreChoicesNeverSpeedKeys) {
    FlowSession s(Edition::Hi);
    s.type("x").until("Termine trasmissioni").type("7").wait(1).then([&] {
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi") << "7 is no entry: ignored";
    });
    s.type("3").until("Suono:").then([&] { EXPECT_EQ(s.trainer.settings.speed, 6); });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// Every entry ends by jumping back to the menu, never by calling it, so a long session
// runs at one stack depth.
TEST(MainMenuTest, HundredThousandRoundTripsDoNotGrowTheStack) {
    FlowSession s(Edition::Lo);
    constexpr int Trips = 100000;
    int depthAfterFirstTrips = 0;
    s.type("x").until("Termine trasmissioni");
    for (int trip = 0; trip < Trips; ++trip) {
        s.type("3\r\r\r");
        if (trip == 10) {
            s.then([&] { depthAfterFirstTrips = s.maxStackDepth(); });
        }
    }
    s.until("Termine trasmissioni").wait(0.1);
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
    EXPECT_GT(depthAfterFirstTrips, 0);
    EXPECT_EQ(s.maxStackDepth(), depthAfterFirstTrips);
}

} // namespace
} // namespace trainer::flowtest
