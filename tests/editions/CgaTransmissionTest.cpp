// SIGNALLO's transmissions as a user sees them: texts and rows of the me-to-you
// transmission, the keying screens and the review, the way back from among-you keying, and
// tones that wait for each other instead of playing in the background.

#include "support/MessageFiles.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"

#include <cmath>

namespace trainer::testing {
namespace {

// Tone times are in seconds and tone lengths in ticks of the PC timer, about 18.2 a second. One
// tick is about 0.055 seconds, so a dash of 7 ticks at speed 9 lasts about 0.385.
constexpr double Tick = 1.0 / 18.2;

// The first phrase of the only message, drawn at random and sent at once.
constexpr const char* ToTheSending = "key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey Space\n"
                                     "until Esc per terminare\n";
// The answer keying of the only message's empty first phrase.
constexpr const char* ToTheAnswer = "key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey Space\n"
                                    "until rispondere\nkey Space\nuntil 'p' pausa\n";

TEST(CgaMeToYou, WithoutMessagesTheHintFromRow16AndTheEndPromptOnRows20And21) {
    // No message is written to the directory, which is what brings up the hint. Its first line is
    // exactly 40 characters, so the three dots fall on row 17 and the hint ends on row 19, right
    // above the prompt.
    RunnerSession lo(Edition::Lo);
    lo.fromMenu("key 1\nuntil Fine trasmissione\nscreen\nkey Space\n"
                "until Trasmissione tra me e voi\nscreen\n");
    const Screen hint = lo.screen(0);
    EXPECT_TRUE(rowsAre(
        hint,
        {{16, "Non c'e' nessun messaggio da trasmettere"},
         {17, "..."},
         // four rows from row 16: no empty row, so nothing of the hint stands under the prompt
         {18, "Introduci almeno un messaggio con"},
         {19, "l'opzione 4 dal Menu principale"},
         {20, "Fine trasmissione."},
         {21, "Batti un tasto per continuare..."},
         {22, ""}}));
    EXPECT_EQ(lo.screen().row(16), "1.   Trasmissione tra me e voi");
}

TEST(CgaMeToYou, TextsAndRowsFromTheChoiceToTheEnd) {
    RunnerSession lo(Edition::Lo);
    // Message 1 has a phrase to send and an empty one, so one run shows both a sending and a
    // phrase with nothing to send. Messages 2 and 3 make the count 3 and the number 4 out of
    // range.
    lo.dir.write("messaggi.1", fileBytes({"e", ""}));
    lo.dir.write("messaggi.2", fileBytes({"t"}));
    lo.dir.write("messaggi.3", fileBytes({"t"}));
    // The wrong key x and the out-of-range 4 come before the valid answers. Return pressed at once
    // ends each answer with nothing keyed, and n declines the review, which leads to the second
    // phrase and then to the end.
    lo.fromMenu("key 1\nuntil (s/n)?\nkey x\nwait 0.2\nscreen\nkey s\nuntil trasmetta?\n"
                "type 4\nkey Return\ntype 1\nkey Return\nuntil quando vuoi\nscreen\n"
                "key Space\nuntil Esc per terminare\nscreen\ncolors\n"
                "until rispondere\nscreen\ncolors\nkey Space\nuntil 'p' pausa\nscreen\n"
                "key Return\nuntil trasmesso?\nkey n\nuntil quando vuoi\nscreen\nkey Space\n"
                "until rispondere\nkey Space\nuntil 'p' pausa\nkey Return\nuntil trasmesso?\n"
                "key n\nuntil Fine trasmissione\nscreen\nkey Space\n"
                "until Trasmissione tra me e voi\nscreen\n");
    EXPECT_TRUE(rowsAre(lo.screen(0), {{16, "Vuoi scegliere tu il messaggio (s/n)?"},
                                       {17, "", "a wrong key asks again on a cleared window"}}));

    const Screen chosen = lo.screen(1);
    const char* const choice[] = {
        "Vuoi scegliere tu il messaggio (s/n)?", "Ci sono 3 messaggi.",
        "Quale vuoi che trasmetta? 4",           "Ci sono 3 messaggi.",
        "Quale vuoi che trasmetta? 1",           "Pronto a trasmettere.",
        "Batti un tasto quando vuoi...",         "",
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(chosen.row(16 + i), choice[i]) << "row " << 16 + i;
    }

    const Screen status = lo.screen(2);
    for (int row = 16; row <= 19; ++row) {
        EXPECT_EQ(status.row(row), "") << "the transcription starts at row 16, column 1";
    }
    EXPECT_TRUE(rowsAre(status, {{20, "Velocita': 6 (da 1 a 9 per variare);"},
                                 {21, "r per ricominciare; Esc per terminare"}}));

    // The prompt and its blanks wipe both rows of the status line.
    const Screen sent = lo.screen(3);
    EXPECT_TRUE(rowsAre(
        sent, {{16, "./"}, {20, "Fine messaggio."}, {21, "Batti un tasto per rispondere..."}}));

    // While keying, the status is the speed row alone; the row about r and Esc belongs to the
    // sending. The echo can use rows 18 and 19 before it meets the status.
    const Screen keying = lo.screen(4);
    EXPECT_TRUE(
        rowsAre(keying, {{16, "Batti '.' oppure '-' ('Return'  termina,"},
                         {17, "'Esc' ricomincia, 'p' pausa)", "no empty row after a full row"},
                         {18, ""},
                         {20, "Velocita': 6 (da 1 a 9 per variare);"},
                         {21, ""}}));

    // The second phrase is empty: a ready prompt of its own at the top of the window.
    EXPECT_TRUE(rowsAre(lo.screen(5),
                        {{16, "Pronto a trasmettere."}, {17, "Batti un tasto quando vuoi..."}}));

    const Screen end = lo.screen(6);
    EXPECT_TRUE(
        rowsAre(end, {{20, "Fine trasmissione."}, {21, "Batti un tasto per continuare..."}}));
    EXPECT_EQ(lo.screen().row(22), "F1 in ogni momento per vedere l'alfabeto");
}

TEST(CgaMeToYou, ALongTranscriptionWritesOverTheStatusLine) {
    RunnerSession lo(Edition::Lo);
    // The temporary string lives until the end of this statement, so the pointer from c_str()
    // holds while fileBytes and write run.
    lo.dir.write("messaggi.1", fileBytes({std::string(85, 'e').c_str()}));
    // 85 codes of two characters: rows 16 to 19 and ten columns of row 20, until the
    // end-of-phrase prompt covers row 20.
    lo.fromMenu("key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey 9\nkey Space\n"
                "until ./././././ 9 (da\nscreen\n");
    std::string codes;
    for (int i = 0; i < 20; ++i) {
        codes += "./";
    }
    for (int row = 16; row <= 19; ++row) {
        EXPECT_EQ(lo.screen().row(row), codes) << "row " << row;
    }
    // Five codes are ten columns, just the length of Velocita': with its colon. The text the
    // script waits for, those codes followed by 9 (da, stands there from the 85th code until the
    // prompt covers row 20.
    EXPECT_TRUE(rowsAre(lo.screen(), {{20, "./././././ 9 (da 1 a 9 per variare);"},
                                      {21, "r per ricominciare; Esc per terminare"}}));
}

TEST(CgaMeToYou, ARejectedPhraseLeavesTheOneTextColour) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({"ab,c"}));
    const ScriptResult result =
        lo.fromMenu(std::string(ToTheSending) + "until (s/n)?\ncolors\nscreen\ntones\nkey n\n"
                                                "until quando vuoi\ncolors\n");
    EXPECT_EQ(lo.screen().row(16), "Vuoi scegliere tu il messaggio (s/n)?")
        << "the transmission started again";
    // a is .- and b is -..., two and four tones; c would bring four more.
    EXPECT_EQ(tonesOf(result.output).size(), 6u) << "a and b only";
}

TEST(CgaMeToYou, RSendsThePhraseAgainAndEscEndsAtTheMenuWithTheCardStillOn) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({"eeeee"}));
    const std::string rest = lo.shotPath("rest.png"), after = lo.shotPath("after.png");
    // The script waits for two codes before r and for three after it. The window is cleared in
    // between, so those three belong to the second sending, and Esc comes with two of the five e's
    // still to send.
    lo.fromMenu("shot " + rest + "\n" + ToTheSending +
                "until ././\nkey r\nwait 0.3\nscreen\nuntil ./././\nkey Esc\n"
                "until Trasmissione tra me e voi\nwait 3\nscreen\nshot " +
                after + "\nkey F1\nuntil vedere il resto\nscreen\n");
    const Screen restarted = lo.screen(0);
    EXPECT_TRUE(rowsAre(restarted, {{16, "", "the window was cleared and the phrase starts over"},
                                    {20, "Velocita': 6 (da 1 a 9 per variare);"},
                                    {21, "r per ricominciare; Esc per terminare"}}));
    EXPECT_TRUE(rowsAre(lo.screen(1), {{16, "1.   Trasmissione tra me e voi"},
                                       {22, "F1 in ogni momento per vedere l'alfabeto"}}));
    EXPECT_FALSE(lo.screen(1).shows("./")) << "nothing is sent after Esc";
    // Esc may come while an arm is raised, so the picture is compared with the one taken before
    // the sending: the arms must be back at rest and nothing of the raised flags left over.
    EXPECT_EQ(lo.picture("after.png").aboveText(), lo.picture("rest.png").aboveText());
    EXPECT_EQ(lo.screen(2).row(21), "a .-    b -...  c -.-.  d -..   e .");
}

TEST(CgaKeying, TheCardClearsTheEchoOnRows21To25AndKeepsTheSpeedRow) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    std::string dots = "key";
    // 150 tones of two ticks are 300 ticks, about 16.5 seconds, which the wait of 17 in the script
    // covers. Speed 1 is set first so that no slash gets between the dots.
    for (int i = 0; i < 150; ++i) {
        dots += " .";
    }
    // 150 dots from row 18 on, two ticks of tone each, reach row 21 over the speed row.
    lo.fromMenu(
        std::string(ToTheAnswer) + "key 1\nwait 0.2\n" + dots +
        "\nwait 17\nscreen\nkey F1\nuntil vedere il resto\nkey Space\nuntil per continuare\n"
        "key Space\nwait 0.2\n"
        "screen\n");
    const Screen keyed = lo.screen(0);
    EXPECT_TRUE(rowsAre(keyed, {{20, std::string(40, '.'), "the echo covers the speed row"},
                                {21, std::string(30, '.')}}));
    const Screen closed = lo.screen(1);
    EXPECT_TRUE(
        rowsAre(closed, {{19, std::string(40, '.')}, {20, std::string(40, '.'), "row 20 stays"}}));
    for (int row = 21; row <= 25; ++row) {
        EXPECT_EQ(closed.row(row), "") << "row " << row;
    }
}

TEST(CgaKeying, PauseOnRow23AndItsBlanksLeaveTheEchoWhereItWas) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    lo.fromMenu(std::string(ToTheAnswer) +
                "key . -\nkey p\nwait 0.2\nscreen\ncolors\nkey Space\nwait 0.2\nkey .\n"
                "wait 0.2\nscreen\n");
    const Screen paused = lo.screen(0);
    EXPECT_TRUE(rowsAre(paused, {{18, ".-"}, {23, "Pausa. Batti un tasto per continuare..."}}));
    EXPECT_EQ(paused.row(23).size(), 39u);
    EXPECT_EQ(paused.row(24), "") << "no line end after the pause message";
    // The Space that ends the pause is not echoed. The dot keyed next joins the .- from before the
    // pause, so the time spent in the pause does not close the character.
    const Screen resumed = lo.screen(1);
    EXPECT_TRUE(
        rowsAre(resumed, {{23, ""}, {18, ".-.", "the echo goes on at the cursor, no separator"}}));
}

TEST(CgaAmongYou, ScoutRowLegendEchoAndTheWayBackToTheSamePicture) {
    RunnerSession lo(Edition::Lo);
    const std::string before = lo.shotPath("before.png"), after = lo.shotPath("after.png");
    lo.fromMenu("shot " + before +
                "\nkey 2\nuntil 'p' pausa\nscreen\nkey 9\nkey .\nwait 1\nscreen\nkey Return\n"
                "until trasmesso?\nkey n\nuntil Scout numero 2\nscreen\nkey Return\n"
                "until trasmesso?\nkey n\nuntil Ancora\nkey x\nwait 0.2\nscreen\nkey n\n"
                "until Trasmissione tra me e voi\nscreen\nshot " +
                after + "\n");
    // The scout's heading takes row 16, so the legend stands a row lower than in the answer to a
    // message, and one row, 19, is left for the echo above the speed.
    const Screen first = lo.screen(0);
    EXPECT_TRUE(rowsAre(first, {{16, "Scout numero 1"},
                                {17, "Batti '.' oppure '-' ('Return'  termina,"},
                                {18, "'Esc' ricomincia, 'p' pausa)"},
                                {19, ""},
                                {20, "Velocita': 6 (da 1 a 9 per variare);"}}));
    // Speed 9 was chosen before the dot, and the second of waiting is enough to close the
    // character, which adds the slash.
    const Screen keyed = lo.screen(1);
    EXPECT_EQ(keyed.row(19).substr(0, 2), "./") << "the echo starts under the legend";
    EXPECT_EQ(keyed.row(20), "Velocita': 9 (da 1 a 9 per variare);");
    EXPECT_EQ(lo.screen(2).row(16), "Scout numero 2");
    const Screen asked = lo.screen(3);
    EXPECT_TRUE(
        rowsAre(asked, {{16, "Ancora (s/n)?"},
                        {17, "Ancora (s/n)?", "a wrong answer asks again on the next row"}}));
    EXPECT_EQ(lo.screen().row(16), "1.   Trasmissione tra me e voi");
    EXPECT_EQ(lo.picture("after.png").aboveText(), lo.picture("before.png").aboveText())
        << "back at the menu over the same picture";
}

TEST(CgaReview, TheQuestionsBlanksCoverTheStatusAndThePromptFollowsAtTheCursor) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    // At speed 1 nothing closes a character: 79 dots and Return's slash fill rows 18 and 19
    // exactly, and the question's line end leaves no empty row, so it falls on row 20.
    std::string dots = "key";
    for (int i = 0; i < 79; ++i) {
        dots += " .";
    }
    lo.fromMenu(std::string(ToTheAnswer) + "key 1\nwait 0.3\n" + dots +
                "\nkey Return\nuntil trasmesso?\nscreen\nkey x\nwait 0.2\nscreen\nkey s\n"
                "wait 0.2\nscreen\ncolors\n");
    const Screen asked = lo.screen(0);
    EXPECT_TRUE(rowsAre(asked, {{18, std::string(40, '.')},
                                {19, std::string(39, '.') + "/"},
                                {20, "Vuoi sapere cosa hai trasmesso?", "the status is gone"},
                                {21, ""}}));
    EXPECT_EQ(lo.screen(1).rows, asked.rows) << "a wrong key asks again in the same place";
    // The review shows the 79 dots without the slash. The question is on row 20, so they start on
    // row 21, and the prompt takes the first free row after them, here 23.
    const Screen reviewed = lo.screen(2);
    EXPECT_TRUE(rowsAre(reviewed, {{21, std::string(40, '.'), "a code not in the table, as keyed"},
                                   {22, std::string(39, '.')},
                                   {23, "Batti un tasto per continuare..."}}));
}

TEST(CgaReview, DecodedTextOnTheRowUnderTheQuestionOverTheStatusLine) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    // The waits of 3 seconds let the character close at speed 6, which gives the slash after each
    // of the first two letters; Return closes the last one without a wait.
    lo.fromMenu(std::string(ToTheAnswer) +
                "key . . .\nwait 3\nkey - - -\nwait 3\nkey . . .\nkey Return\n"
                "until trasmesso?\nscreen\nkey s\nwait 0.2\nscreen\nkey Space\nwait 0.2\n"
                "screen\n");
    const Screen asked = lo.screen(0);
    EXPECT_TRUE(rowsAre(asked, {{18, ".../---/.../"},
                                {19, "Vuoi sapere cosa hai trasmesso?"},
                                {20, "Velocita': 6 (da 1 a 9 per variare);"}}));
    // The decoded text goes to the row under the question, which here is the status row. Without
    // the blanks the rest of the speed text would still stand after sos.
    const Screen reviewed = lo.screen(1);
    EXPECT_TRUE(rowsAre(reviewed, {{20, "sos", "38 blanks wiped the status row first"},
                                   {21, "Batti un tasto per continuare..."}}));
    EXPECT_TRUE(rowsAre(lo.screen(), {{20, "Fine trasmissione.", "the window was cleared"},
                                      {21, "Batti un tasto per continuare..."}}));
}

// Tones of a phrase of dashes at speed 9: each waits for the one before it.
TEST(CgaTones, AtSpeed9DashTonesFollowEachOtherAndHoldTheRaisedArms) {
    RunnerSession lo(Edition::Lo);
    // A 0 is five dashes, so three of them give 15 equal tones, with a gap between characters
    // after the fifth and the tenth.
    lo.dir.write("messaggi.1", fileBytes({"000"}));
    const std::string raised = lo.shotPath("raised.png");
    const ScriptResult result =
        lo.fromMenu("key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey 9\ntones\nkey Space\n"
                    "until Esc per terminare\nwait 0.3\nshot " +
                    raised + "\nuntil rispondere\ntones\n");
    const std::vector<Tone> tones = tonesOf(result.output);
    ASSERT_EQ(tones.size(), 15u);
    // Starts at 1 because each tone is compared with the one before it. Dashes 6 and 11 follow a
    // gap between characters and must still start 7 ticks after the dash before, within the
    // tolerance.
    for (std::size_t i = 1; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].ticks, 7);
        EXPECT_NEAR(tones[i].startedAt - tones[i - 1].startedAt, 7 * Tick, 1.5 * Tick)
            << "dash " << i + 1 << " starts when the one before it has ended";
        EXPECT_GT(tones[i].startedAt - tones[i].askedAt, Tick)
            << "dash " << i + 1 << " was asked for while the previous one sounded";
    }
    // Both arms are still up while the second dash waits for the first dash's tone.
    const Shot p = lo.picture("raised.png");
    // The points are 22 across and 21 down from each flag's top-left corner, in a white part of
    // the flag: 52 + 22 and 25 + 21 give (74, 46).
    EXPECT_EQ(p.at(74, 46), 3) << "left flag up";
    EXPECT_EQ(p.at(240, 46), 3) << "right flag up";
    EXPECT_EQ(p.at(120, 94), 0) << "no flag at the left hand's rest place";
}

TEST(CgaTones, WithSoundOffTheSameDashesAreNotHeld) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({"000"}));
    // Program seconds from the status line to the end-of-phrase prompt, and the tones.
    const auto send = [&](const char* soundKey) {
        // Both calls use one session, and each sets the sound afresh in the options, since a new
        // start goes back to sound on.
        const ScriptResult result =
            lo.fromMenu(std::string("key 3\nuntil Suono\nkey ") + soundKey +
                        "\nuntil trasmesso\nkey Return\nuntil Velocita': da\nkey 9\n"
                        "until Trasmissione tra me e voi\n" +
                        ToTheSending +
                        "screen\nuntil rispondere\n"
                        "screen\ntones\n");
        const auto times = linesStarting(result.output, "screen at ");
        EXPECT_EQ(times.size(), 2u);
        // ASSERT cannot be used in a lambda that returns a value, so a wrong count is reported
        // above and the condition here keeps the indexing valid. The 10 skips the prefix, and stod
        // stops at the first character that is not part of the number.
        const double seconds =
            times.size() == 2 ? std::stod(times[1].substr(10)) - std::stod(times[0].substr(10)) : 0;
        return std::make_pair(seconds, tonesOf(result.output).size());
    };
    const auto [withSound, tonesWithSound] = send("1");
    const auto [silent, tonesSilent] = send("0");
    EXPECT_EQ(tonesWithSound, 15u);
    EXPECT_EQ(tonesSilent, 0u);
    // 14 dashes of 7 ticks are 98 ticks, about 5.4 seconds. The 15th does not count, as the prompt
    // may appear while it still sounds.
    EXPECT_GT(withSound, 14 * 7 * Tick) << "paced by the tones";
    EXPECT_LT(silent, 3.0) << "paced by the waits alone";
}

TEST(CgaTones, TheKeyingWarningHoldsKeyingForAboutSixTicks) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    const ScriptResult result =
        lo.fromMenu(std::string(ToTheAnswer) + "tones\nkey x .\nwait 1\ntones\n");
    // The x is not a keying key and sets off three tones of 3 ticks, at 400, 300 and 400 Hz; the
    // fourth, at 1000 Hz, is the dot.
    std::vector<Tone> tones = tonesOf(result.output);
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_EQ(tones[0].hertz, 400);
    EXPECT_EQ(tones[1].hertz, 300);
    EXPECT_EQ(tones[2].hertz, 400);
    EXPECT_EQ(tones[3].hertz, 1000);
    EXPECT_NEAR(tones[1].startedAt - tones[0].startedAt, 3 * Tick, Tick);
    EXPECT_NEAR(tones[2].startedAt - tones[1].startedAt, 3 * Tick, Tick);
    // Keying goes on once the third tone has started: the dot asks for its tone then.
    EXPECT_NEAR(tones[3].askedAt - tones[0].startedAt, 6 * Tick, 1.5 * Tick);
    // The dot is asked for at about tick 6 and sounds at about tick 9, once the third warning tone
    // is over.
    EXPECT_NEAR(tones[3].startedAt - tones[2].startedAt, 3 * Tick, Tick);
}

TEST(CgaTones, ThreeDotsKeyedAtOnceSoundTwoTicksApart) {
    RunnerSession lo(Edition::Lo);
    lo.dir.write("messaggi.1", fileBytes({""}));
    const ScriptResult result =
        lo.fromMenu(std::string(ToTheAnswer) + "tones\nkey . . .\nwait 1\ntones\n");
    std::vector<Tone> tones = tonesOf(result.output);
    ASSERT_EQ(tones.size(), 3u);
    // A dot's tone lasts two ticks, so counted from the first tone the starts fall at 0, 2 and 4.
    EXPECT_NEAR(tones[1].startedAt - tones[0].startedAt, 2 * Tick, Tick);
    EXPECT_NEAR(tones[2].startedAt - tones[0].startedAt, 4 * Tick, Tick);
}

} // namespace
} // namespace trainer::testing
