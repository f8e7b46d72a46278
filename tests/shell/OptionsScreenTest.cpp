/*
 * Plays key presses into the options screen of both editions and compares the rows, the colours
 * and the values in trainer.settings. Each test first queues its steps on a FlowSession, with
 * checks put between them by then(); runProgram() plays the queue afterwards. A final stepsLeft()
 * of 0 shows that no queued step, and so no check, was left out. The Hi edition asks four
 * questions from row 28 on, the Lo edition three from row 16 on.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include <gtest/gtest.h>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

// Sound and speed are compared as numbers below and show with two blanks before the value;
// transcription and day/night are strings and show with one. The blank after \x8a also ends the
// hex escape, which would otherwise take in a following hex digit. The byte fills one column, so
// the value 1 stands in column 32.
const std::string EgaSound = "Suono: SI'(1) o NO(0)? (Ora \x8a  1)";
const std::string EgaTranscription =
    "Trascrizione di quel che viene trasmesso: SI'(1) o NO(0)? (Ora \x8a 1)";
const std::string EgaSpeed = "Velocita': da 1 a 9? (Ora \x8a  6)";
const std::string EgaDay = "Trasmissione diurna o notturna? (Ora \x8a d)";

// Start-up, then the options screen from the menu.
FlowSession& toOptions(FlowSession& s) {
    // Any key ends the title page, here x. Each until holds back the next key until its text
    // shows, so 3 reaches the menu and not the title page.
    return s.script({"key x", "until Termine trasmissioni", "key 3", "until Suono:"});
}

TEST(OptionsScreenTest, ReturnFourTimesChangesNothingAndComesBackToTheMenu) {
    FlowSession s(Edition::Hi);
    // Three Returns answer sound, transcription and speed. The fourth question is then still open,
    // so all four rows can be compared before the menu replaces them.
    toOptions(s).script({"key Return Return Return", "until Trasmissione diurna"}).then([&] {
        EXPECT_TRUE(
            rowsAre(s, {{28, EgaSound}, {29, EgaTranscription}, {30, EgaSpeed}, {31, EgaDay}}));
        // prompt in colour 3, value in 2, ")" in 3
        EXPECT_EQ(s.colourAt(28, 1), 3);
        EXPECT_EQ(s.colourAt(28, 32), 2);
        EXPECT_EQ(s.colourAt(28, 33), 3);
        EXPECT_EQ(s.colourAt(31, 40), 2);
    });
    // The fourth Return answers day/night. Row 28, which held the sound question, must now hold
    // the first menu entry.
    s.script({"key Return", "until Termine trasmissioni"}).then([&] {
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
    // The menu replaces the question rows, so this session checks only what was stored and what a
    // second visit shows. The repeated questions are checked by the other session below.
    toOptions(s)
        .script({"key 2",      // sound: refused
                 "key 0",      // sound off
                 "key Return", // transcription kept
                 "type 0a5",   // speed: two refused, then 5
                 "type xN",    // day/night: refused, then N
                 "until Termine trasmissioni"})
        .then([&] {
            EXPECT_EQ(s.trainer.settings.sound, 0);
            EXPECT_EQ(s.trainer.settings.speed, 5);
            EXPECT_EQ(s.trainer.settings.dayNight, "N") << "stored as typed";
        })
        .script({"key 3", "until Suono:", "key Return Return Return", "until Trasmissione diurna"})
        .then([&] {
            // On the second visit the stored answers 0, 5 and N appear as the current values.
            EXPECT_TRUE(rowsAre(s, {{28, "Suono: SI'(1) o NO(0)? (Ora \x8a  0)"},
                                    {30, "Velocita': da 1 a 9? (Ora \x8a  5)"},
                                    {31, "Trasmissione diurna o notturna? (Ora \x8a N)"}}));
        });
    // The first visit, just before its last answer.
    FlowSession first(Edition::Hi);
    // Eight rows come from four questions and four refused keys: 2 is refused and 0 taken (28,
    // 29), Return keeps transcription (30), 0 and a are refused before 5 (31 to 33), and x is
    // refused (34, 35). The until is already met by row 34, so the wait gives x time to bring up
    // row 35.
    toOptions(first)
        .script({"type 20", "key Return", "type 0a5x", "until Trasmissione diurna", "wait 0.5"})
        .then([&] {
            // The repeated speed rows still show 6, because a refused key stores nothing.
            EXPECT_TRUE(rowsAre(first, {{28, EgaSound},
                                        {29, EgaSound, "asked again after 2"},
                                        {30, EgaTranscription},
                                        {31, EgaSpeed},
                                        {32, EgaSpeed, "after 0"},
                                        {33, EgaSpeed, "after a"},
                                        {34, EgaDay},
                                        {35, EgaDay, "after x"}}));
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
    // Up arrives as two keys, and each is refused: sound is asked on row 28 and again on 29 and
    // 30. Return then keeps the value, and transcription follows on row 31.
    toOptions(s).script({"key Up Return", "until Trascrizione"}).then([&] {
        EXPECT_TRUE(
            rowsAre(s, {{28, EgaSound}, {29, EgaSound}, {30, EgaSound}, {31, EgaTranscription}}));
        EXPECT_EQ(s.trainer.settings.sound, 1);
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, TranscriptionOffShowsZeroAndOneSwitchesItOn) {
    FlowSession s(Edition::Hi);
    // The setting is changed while the sound question is open and before the transcription
    // question is written, so the 0 shows only if that question reads the setting when it is
    // asked.
    toOptions(s).then([&] { s.trainer.settings.transcription = '0'; });
    s.script({"key Return", "until Trascrizione"}).then([&] {
        EXPECT_EQ(s.row(29),
                  "Trascrizione di quel che viene trasmesso: SI'(1) o NO(0)? (Ora \x8a 0)");
    });
    s.script({"key 1", "until Velocita'"}).then([&] {
        EXPECT_EQ(s.trainer.settings.transcription, "1");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, CgaAsksThreeQuestionsWithTheirLineEnds) {
    FlowSession s(Edition::Lo);
    s.script({"key x", "until Termine trasmissioni", "key 3", "until Suono:"});
    // In this edition an empty row follows the sound and the transcription question, and the
    // latter takes two rows. Return keeps sound, and the refused x writes the whole block again,
    // rows 18 to 20 becoming 21 to 23.
    s.script({"key Return x", "wait 0.5"}).then([&] {
        EXPECT_TRUE(rowsAre(s, {{16, "Suono: SI'(1) o NO(0)? (Ora e'  1)"},
                                {17, ""},
                                {18, "Trascrizione di quel che viene"},
                                {19, "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)"},
                                {20, ""},
                                {21, "Trascrizione di quel che viene", "both lines again after x"},
                                {22, "  trasmesso: SI'(1) o NO(0)? (Ora e' 1)"},
                                {23, ""}}));
    });
    // 0 switches transcription off and Return keeps speed 6. No key stands before the next until,
    // so the menu must come straight after the third answer.
    s.script({"key 0", "until Velocita': da 1 a 9? (Ora e'  6)", "key Return"});
    s.script({"until Termine trasmissioni"}).then([&] {
        EXPECT_EQ(s.trainer.settings.transcription, "0");
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.row(16), "1.   Trasmissione tra me e voi") << "no fourth question";
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(OptionsScreenTest, CgaSpeedAnswerIsFollowedByOneLineEnd) {
    FlowSession s(Edition::Lo);
    s.script({"key x", "until Termine trasmissioni", "key 3", "until Suono:"});
    // Sound takes rows 16 and 17 and transcription 18 to 20, so speed starts on row 21. The
    // refused x must repeat it on row 22.
    s.script({"key Return Return x", "until Velocita'", "wait 0.5"}).then([&] {
        EXPECT_TRUE(rowsAre(s, {{21, "Velocita': da 1 a 9? (Ora e'  6)"},
                                {22, "Velocita': da 1 a 9? (Ora e'  6)", "no empty row between"}}));
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

} // namespace
} // namespace trainer::testing
