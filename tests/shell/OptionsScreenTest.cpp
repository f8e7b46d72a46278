#include "shell/FlowSession.h"

#include <gtest/gtest.h>

namespace trainer::flowtest {
namespace {

using End = FlowSession::End;

const std::string EgaSound = "Suono: SI'(1) o NO(0)? (Ora \x8a  1)";
const std::string EgaTranscription =
    "Trascrizione di quel che viene trasmesso: SI'(1) o NO(0)? (Ora \x8a 1)";
const std::string EgaSpeed = "Velocita': da 1 a 9? (Ora \x8a  6)";
const std::string EgaDay = "Trasmissione diurna o notturna? (Ora \x8a d)";

// Start-up, then the options screen from the menu.
FlowSession& toOptions(FlowSession& s) {
    return s.type("x").until("Termine trasmissioni").type("3").until("Suono:");
}

TEST(OptionsScreenTest, ReturnFourTimesChangesNothingAndComesBackToTheMenu) {
    FlowSession s(Edition::Hi);
    toOptions(s).type("\r\r\r").until("Trasmissione diurna").then([&] {
        EXPECT_EQ(s.row(28), EgaSound);
        EXPECT_EQ(s.row(29), EgaTranscription);
        EXPECT_EQ(s.row(30), EgaSpeed);
        EXPECT_EQ(s.row(31), EgaDay);
        // prompt in colour 3, value in 2, ")" in 3
        EXPECT_EQ(s.colourAt(28, 1), 3);
        EXPECT_EQ(s.colourAt(28, 32), 2);
        EXPECT_EQ(s.colourAt(28, 33), 3);
        EXPECT_EQ(s.colourAt(31, 40), 2);
    });
    s.type("\r").until("Termine trasmissioni").then([&] {
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
        EXPECT_EQ(s.trainer.settings.sound, 1);
        EXPECT_EQ(s.trainer.settings.transcription, "1");
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.trainer.settings.dayNight, "d");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, RefusedKeysAskTheSameQuestionOnTheNextLine) {
    FlowSession s(Edition::Hi);
    toOptions(s)
        .type("2") // sound: refused
        .type("0") // sound off
        .type("\r")
        .type("0a5") // speed: two refused, then 5
        .type("xN")  // day/night: refused, then N
        .until("Termine trasmissioni")
        .then([&] {
            EXPECT_EQ(s.trainer.settings.sound, 0);
            EXPECT_EQ(s.trainer.settings.speed, 5);
            EXPECT_EQ(s.trainer.settings.dayNight, "N") << "stored as typed";
        })
        .type("3")
        .until("Suono:")
        .type("\r\r\r")
        .until("Trasmissione diurna")
        .then([&] {
            EXPECT_EQ(s.row(28), "Suono: SI'(1) o NO(0)? (Ora \x8a  0)");
            EXPECT_EQ(s.row(30), "Velocita': da 1 a 9? (Ora \x8a  5)");
            EXPECT_EQ(s.row(31), "Trasmissione diurna o notturna? (Ora \x8a N)");
        });
    // The first visit, just before its last answer.
    FlowSession first(Edition::Hi);
    toOptions(first).type("20\r0a5x").until("Trasmissione diurna").wait(0.5).then([&] {
        EXPECT_EQ(first.row(28), EgaSound);
        EXPECT_EQ(first.row(29), EgaSound) << "asked again after 2";
        EXPECT_EQ(first.row(30), EgaTranscription);
        EXPECT_EQ(first.row(31), EgaSpeed);
        EXPECT_EQ(first.row(32), EgaSpeed) << "after 0";
        EXPECT_EQ(first.row(33), EgaSpeed) << "after a";
        EXPECT_EQ(first.row(34), "Trasmissione diurna o notturna? (Ora \x8a d)");
        EXPECT_EQ(first.row(35), "Trasmissione diurna o notturna? (Ora \x8a d)") << "after x";
        EXPECT_EQ(first.trainer.settings.sound, 0) << "each answer is stored at once";
        EXPECT_EQ(first.trainer.settings.speed, 5);
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
    EXPECT_EQ(first.runProgram(), End::ScriptDone);
    EXPECT_EQ(first.stepsLeft(), 0);
}

TEST(OptionsScreenTest, AnArrowKeyIsTwoKeysAndAsksTwiceMore) {
    FlowSession s(Edition::Hi);
    toOptions(s).press(upKey()).type("\r").until("Trascrizione").then([&] {
        EXPECT_EQ(s.row(28), EgaSound);
        EXPECT_EQ(s.row(29), EgaSound);
        EXPECT_EQ(s.row(30), EgaSound);
        EXPECT_EQ(s.row(31), EgaTranscription);
        EXPECT_EQ(s.trainer.settings.sound, 1);
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, TranscriptionOffShowsZeroAndOneSwitchesItOn) {
    FlowSession s(Edition::Hi);
    toOptions(s).then([&] { s.trainer.settings.transcription = '0'; });
    s.type("\r").until("Trascrizione").then([&] {
        EXPECT_EQ(s.row(29),
                  "Trascrizione di quel che viene trasmesso: SI'(1) o NO(0)? (Ora \x8a 0)");
    });
    s.type("1").until("Velocita'").then([&] { EXPECT_EQ(s.trainer.settings.transcription, "1"); });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, CgaAsksThreeQuestionsWithTheirLineEnds) {
    FlowSession s(Edition::Lo);
    s.type("x").until("Termine trasmissioni").type("3").until("Suono:");
    s.type("\rx").wait(0.5).then([&] {
        EXPECT_EQ(s.row(16), "Suono: SI'(1) o NO(0)? (Ora e'  1)");
        EXPECT_EQ(s.row(17), "");
        EXPECT_EQ(s.row(18), "Trascrizione di quel che viene");
        EXPECT_EQ(s.row(19), "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)");
        EXPECT_EQ(s.row(20), "");
        EXPECT_EQ(s.row(21), "Trascrizione di quel che viene") << "both lines again after x";
        EXPECT_EQ(s.row(22), "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)");
        EXPECT_EQ(s.row(23), "");
    });
    s.type("0").until("Velocita': da 1 a 9? (Ora e'  6)").type("\r");
    s.until("Termine trasmissioni").then([&] {
        EXPECT_EQ(s.trainer.settings.transcription, "0");
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.row(16), "1.   Trasmissione tra me e voi") << "no fourth question";
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, CgaSpeedAnswerIsFollowedByOneLineEnd) {
    FlowSession s(Edition::Lo);
    s.type("x").until("Termine trasmissioni").type("3").until("Suono:");
    s.type("\r\rx").until("Velocita'").wait(0.5).then([&] {
        EXPECT_EQ(s.row(21), "Velocita': da 1 a 9? (Ora e'  6)");
        EXPECT_EQ(s.row(22), "Velocita': da 1 a 9? (Ora e'  6)") << "no empty row between";
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

} // namespace
} // namespace trainer::flowtest
