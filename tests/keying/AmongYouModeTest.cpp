#include "shell/FlowSession.h"

#include <gtest/gtest.h>

namespace trainer::flowtest {
namespace {

using End = FlowSession::End;

// Start-up, then entry 2 from the menu.
FlowSession& toAmongYou(FlowSession& s) {
    return s.type("x").until("Termine trasmissioni").type("2").until("Scout numero");
}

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

TEST(AmongYouModeTest, TwoScoutsInTurnThenTheQuestion) {
    FlowSession s(Edition::Hi);
    toAmongYou(s).then([&] {
        EXPECT_EQ(s.row(28), "Scout numero 1");
        EXPECT_EQ(s.row(29).substr(0, 9), "Batti '.'");
    });
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Scout numero 2");
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Ancora (s/n)?").then([&] {
        EXPECT_EQ(s.row(28), "Ancora (s/n)?");
    });
    s.type("x5").wait(0.5).then([&] {
        EXPECT_EQ(s.row(29), "Ancora (s/n)?");
        EXPECT_EQ(s.row(30), "Ancora (s/n)?") << "a digit is an ordinary wrong answer here";
        EXPECT_EQ(s.trainer.settings.speed, 6);
    });
    s.type("S").until("Scout numero 1");
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Scout numero 2");
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Ancora").type("N");
    s.until("Termine trasmissioni").then([&] {
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AmongYouModeTest, SpeedChangedDuringScoutOneHoldsForScoutTwoAndTheOptions) {
    FlowSession s(Edition::Hi);
    toAmongYou(s).type("8").wait(0.5).then(
        [&] { EXPECT_EQ(s.row(34), "Velocita': 8 (da 1 a 9 per variare)"); });
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Scout numero 2").then([&] {
        EXPECT_EQ(s.row(34), "Velocita': 8 (da 1 a 9 per variare)");
    });
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Ancora").type("n");
    s.until("Termine trasmissioni").type("3").until("Suono:").type("\r\r");
    s.until("Velocita': da 1").then([&] {
        EXPECT_EQ(s.row(30), "Velocita': da 1 a 9? (Ora \x8a  8)");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AmongYouModeTest, ByNightPictureClearedNothingEchoedSceneRedrawnBeforeTheMenu) {
    FlowSession s(Edition::Hi);
    int litBefore = 0;
    s.type("x").until("Termine trasmissioni").then([&] { litBefore = litPixelsAbove(s, 28); });
    s.type("3").until("Suono:").type("\r\r\rn").until("Termine trasmissioni");
    s.type("2").until("Scout # 1").then([&] {
        EXPECT_EQ(litPixelsAbove(s, 28), 0) << "the picture is cleared";
    });
    s.type(".-").wait(20).then([&] { EXPECT_EQ(s.row(28), "") << "nothing echoed"; });
    s.press(returnKey()).until("Vuoi sapere").type("s").until("Batti un tasto").then([&] {
        EXPECT_EQ(s.row(30), "a") << "the review still decodes";
    });
    s.type("q").until("Scout # 2").press(returnKey()).until("Vuoi sapere").type("n");
    s.until("Ancora").then([&] { EXPECT_EQ(s.row(1), "Ancora (s/n)?"); }).type("n");
    s.until("Termine trasmissioni").then([&] {
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
        EXPECT_EQ(s.device.textWindowTop(), 28);
        EXPECT_EQ(s.row(1), "");
        EXPECT_GT(litBefore, 0);
        EXPECT_EQ(litPixelsAbove(s, 28), litBefore) << "the scene is drawn again";
        EXPECT_EQ(s.trainer.settings.transcription, "0");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AmongYouModeTest, CgaAlwaysBackToTheMenuOverTheSamePicture) {
    FlowSession s(Edition::Lo);
    int litBefore = 0;
    s.type("x").until("Termine trasmissioni").then([&] { litBefore = litPixelsAbove(s, 16); });
    s.type("2").until("Scout numero 1").type("9").wait(0.5).then([&] {
        EXPECT_EQ(s.row(20), "Velocita': 9 (da 1 a 9 per variare);");
    });
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Scout numero 2");
    s.press(returnKey()).until("Vuoi sapere").type("n").until("Ancora").then([&] {
        EXPECT_EQ(s.row(16), "Ancora (s/n)?");
    });
    s.type("n").until("Termine trasmissioni").then([&] {
        EXPECT_EQ(s.row(16), "1.   Trasmissione tra me e voi");
        EXPECT_EQ(litPixelsAbove(s, 16), litBefore);
        EXPECT_EQ(s.trainer.settings.speed, 9);
        EXPECT_EQ(s.trainer.settings.transcription, "1");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

} // namespace
} // namespace trainer::flowtest
