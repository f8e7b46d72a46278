/*
 * Plays the transmission from the program to the user through scripted keys, and checks the texts,
 * colours, tones and pictures that come out. A test first writes its message files into the
 * session's directory, then runs a script from the main menu and reads the printed output back
 * through helpers such as screenOf() and linesStarting(). The numbers given to screenOf() follow
 * the order of the script's "screen" commands, so adding one in the middle shifts those after it.
 * The messages are mostly of "e", "t" and "i", whose transcriptions "./", "-/" and "../" show
 * which phrase was sent and how far it got.
 */
#include "support/MessageFiles.h"
#include "support/PngReader.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace trainer::testing {
namespace {

// The scouts' answer: nothing keyed, Return, no review.
constexpr const char* Answer = "until Batti '.' oppure\nkey Return\n"
                               "until Vuoi sapere cosa hai trasmesso?\nkey n\n";

// GoogleTest builds a new fixture for each test, so each one starts with its own session and
// directory and no messages. Several runs within one test share that directory.
class MeToYouTest : public ::testing::Test {
  protected:
    // The script starts at the main menu.
    ScriptResult runFromMenu(const std::string& script, Edition edition = Edition::Hi) {
        return session.run(std::string(ToMainMenu) + script, edition);
    }
    // The script starts with the transmission chosen.
    ScriptResult run(const std::string& script, Edition edition = Edition::Hi) {
        return runFromMenu("key 1\n" + script, edition);
    }
    // The phrase picked by the draw, told apart by its transcription.
    std::string drawnTranscription(double secondsBeforeDraw) {
        // Every call runs a whole program. The wait moves the moment at which n asks for the draw,
        // which is the only thing that differs between calls. The messages must have different
        // transcriptions, or the result could not tell them apart.
        const ScriptResult result =
            run("until (s/n)?\nwait " + std::to_string(secondsBeforeDraw) +
                "\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil Fine messaggio\nscreen\n");
        return screenOf(result).row(28);
    }

    // Must stay above `dir`, which refers to a member of it: members are set up in the order they
    // are declared.
    RunnerSession session;
    const TemporaryDirectory& dir = session.dir;
};

TEST_F(MeToYouTest, NoMessageShowsTheHintAndEnds) {
    // No file is written first, so the folder holds no message when entry 1 is chosen.
    const ScriptResult result = run("until Fine trasmissione\nscreen\nkey Space\n"
                                    "until Trasmissione tra me e voi\nscreen\n");
    const Screen screen = screenOf(result, 0);
    EXPECT_TRUE(
        rowsAre(screen, {{28, "Non c'e' nessun messaggio da trasmettere..."},
                         {29, ""},
                         {30, "Introduci almeno un messaggio con l'opzione 4 dal Menu principale"},
                         {34, "Fine trasmissione.  Batti un tasto per continuare..."}}));
    // Back at the menu, the window no longer holds the closing prompt.
    EXPECT_FALSE(screenOf(result).shows("Fine trasmissione"));
}

TEST_F(MeToYouTest, NumberQuestionAsksAgainUntilAMessageIsNamed) {
    dir.write("messaggi.1", fileBytes({"t"}));
    dir.write("messaggi.2", fileBytes({"e"}));
    dir.write("messaggi.3", fileBytes({"i"}));
    // Neither x nor 5 answers the yes-or-no question, and neither leaves a mark on its row. Then
    // 0, an empty line, 4 and 2.5 each bring the question again on a new row, and 2 is accepted:
    // five askings, on rows 29 to 33.
    const ScriptResult result =
        run("until (s/n)?\nkey x\nkey 5\nkey s\nuntil Quale vuoi che trasmetta?\n"
            "type 0\nkey Return\nkey Return\ntype 4\nkey Return\ntype 2.5\nkey Return\n"
            "type 2\nkey Return\nuntil Pronto a trasmettere\nscreen\ncolors\nsettings\n"
            "key Space\nuntil Fine messaggio\nscreen\n");
    const Screen asked = screenOf(result, 0);
    EXPECT_TRUE(rowsAre(asked, {{28, "Vuoi scegliere tu il numero del messaggio (s/n)?"},
                                {29, "Ci sono 3 messaggi. Quale vuoi che trasmetta? 0"},
                                {30, "Ci sono 3 messaggi. Quale vuoi che trasmetta?"},
                                {31, "Ci sono 3 messaggi. Quale vuoi che trasmetta? 4"},
                                {32, "Ci sono 3 messaggi. Quale vuoi che trasmetta? 2.5"},
                                {33, "Ci sono 3 messaggi. Quale vuoi che trasmetta? 2"},
                                {34, "Pronto a trasmettere.  Batti un tasto quando vuoi..."}}));
    // The dots are the spaces: "Ci" and "sono" are in colour 3, the count in colour 2, and
    // "messaggi" begins in colour 3 again.
    EXPECT_EQ(colorsOf(result).row(29).substr(0, 11), "33.3333.2.3");
    // Digits typed while the message is chosen are ordinary input, not speed keys.
    EXPECT_EQ(linesStarting(result.output, "settings").at(0).find("speed=6") != std::string::npos,
              true)
        << result.output;
    // Message 2 is "e", so the transcription proves that the number typed was the one sent.
    EXPECT_EQ(screenOf(result).row(28), "./");
}

TEST_F(MeToYouTest, DrawWithOneMessageAlwaysPicksIt) {
    dir.write("messaggi.1", fileBytes({"e"}));
    // The waits differ so that the draw is made at different moments; with one message each of
    // them must still give number 1.
    for (double seconds : {0.0, 0.3, 1.7, 4.2}) {
        EXPECT_EQ(drawnTranscription(seconds), "./") << seconds;
    }
}

TEST_F(MeToYouTest, DrawStaysInRangeAndVaries) {
    dir.write("messaggi.1", fileBytes({"t"}));
    dir.write("messaggi.2", fileBytes({"e"}));
    dir.write("messaggi.3", fileBytes({"i"}));
    // Collects the different results; its size shows whether the draw varies at all.
    std::set<std::string> seen;
    for (double seconds : {0.0, 0.3, 1.1, 1.7, 2.9, 4.2, 5.5, 7.7}) {
        const std::string transcription = drawnTranscription(seconds);
        // Anything else would mean a number outside 1 to 3, or a phrase that was not sent to its
        // end.
        EXPECT_TRUE(transcription == "-/" || transcription == "./" || transcription == "../")
            << transcription;
        seen.insert(transcription);
    }
    // Two different results in eight draws are enough: a fair draw may well miss one of the three
    // messages.
    EXPECT_GE(seen.size(), 2u) << "the draw is seeded from the clock each time";
}

TEST_F(MeToYouTest, EmptyLinesStillShowEveryPrompt) {
    // Two line endings and no text make two phrases, both empty.
    dir.write("messaggi.1", "\r\n\r\n");
    std::string script = "until (s/n)?\nkey n\n";
    // Each empty phrase goes through the full round: ready prompt, sending, end prompt and the
    // user's answer. The screens taken here are numbers 0 and 1; the one after the loop is the
    // last.
    for (int phrase = 0; phrase < 2; ++phrase) {
        script += "until Pronto a trasmettere\nkey Space\nuntil Fine messaggio\nscreen\n"
                  "key Space\n";
        script += Answer;
    }
    script +=
        "until Fine trasmissione\nscreen\ntones\nkey Space\nuntil Trasmissione tra me e voi\n";
    const ScriptResult result = run(script);
    for (int phrase = 0; phrase < 2; ++phrase) {
        const Screen screen = screenOf(result, phrase);
        // Row 28 is where a transcription would begin, and it stays empty.
        EXPECT_TRUE(
            rowsAre(screen, {{34, "Fine messaggio.  Batti un tasto per rispondere..."}, {28, ""}}));
    }
    EXPECT_EQ(screenOf(result).row(34), "Fine trasmissione.  Batti un tasto per continuare...");
    EXPECT_TRUE(linesStarting(result.output, "tone at").empty());
}

TEST_F(MeToYouTest, SpeedChangedDuringThePhraseHoldsForTheNext) {
    dir.write("messaggi.1", fileBytes({"eee", "e"}));
    // The 7 is pressed a second into the first phrase, while it is still being sent. The short
    // wait afterwards gives the status row time to show it.
    const ScriptResult result =
        run(std::string("until (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\n"
                        "until Velocita'\nwait 1\nkey 7\nwait 0.2\nscreen\n"
                        "until Fine messaggio\nkey Space\n") +
            Answer + "until Pronto a trasmettere\nkey Space\nuntil Velocita'\nscreen\nsettings\n");
    // Screen 0 is from the first phrase and the last one from the second, where no speed key was
    // pressed: the 7 there can only have been kept. The space after the digit makes sure that the
    // number is exactly 7.
    EXPECT_EQ(screenOf(result, 0).row(34).substr(0, 13), "Velocita': 7 ");
    EXPECT_EQ(screenOf(result).row(34).substr(0, 13), "Velocita': 7 ");
    EXPECT_NE(result.output.find("speed=7"), std::string::npos);
}

TEST_F(MeToYouTest, RAtTheReadyPromptSendsAfterTheNextKeyThenTheAnswer) {
    dir.write("messaggi.1", fileBytes({"e"}));
    // Two seconds after r the screen is taken to show that r alone starts nothing; the phrase goes
    // out only after Space.
    const ScriptResult result =
        run("until (s/n)?\nkey n\nuntil Pronto a trasmettere\ntones\nkey r\nwait 2\nscreen\n"
            "key Space\nuntil Fine messaggio\nscreen\ntones\nkey Space\n"
            "until Batti '.' oppure\nscreen\n");
    // The prompt is still up and the status row of a sending has not appeared.
    EXPECT_TRUE(screenOf(result, 0).shows("Pronto a trasmettere"));
    EXPECT_FALSE(screenOf(result, 0).shows("Velocita'"));
    EXPECT_EQ(screenOf(result, 1).row(28), "./");
    const auto tones = linesStarting(result.output, "tone at");
    // "e" is a single dot, so one tone means one sending. An r remembered for later would have
    // sent the phrase again and made two.
    EXPECT_EQ(tones.size(), 1u) << "the phrase is sent once";
    EXPECT_TRUE(screenOf(result).shows("Batti '.' oppure '-'"));
}

TEST_F(MeToYouTest, RDuringTheSendingStartsThePhraseAgain) {
    dir.write("messaggi.1", fileBytes({"eeee"}));
    // The script waits for the first "./", so r arrives when exactly one letter of the phrase has
    // gone out.
    const ScriptResult result =
        run("until (s/n)?\nkey n\nuntil Pronto a trasmettere\ntones\nkey Space\n"
            "until ./\nkey r\nwait 0.5\nscreen\nuntil Fine messaggio\nscreen\ntones\n"
            "key Space\nuntil Batti '.' oppure\n");
    // Half a second after r the window is empty but the status row is there: the phrase starts
    // again without a new ready prompt.
    EXPECT_EQ(screenOf(result, 0).row(28), "");
    EXPECT_TRUE(screenOf(result, 0).shows("Velocita': 6"));
    // R clears the window: the transcription shows the phrase sent again, from its start.
    EXPECT_EQ(screenOf(result).row(28), "././././");
    // One tone before r and four for the whole phrase after it.
    EXPECT_EQ(linesStarting(result.output, "tone at").size(), 5u);
}

TEST_F(MeToYouTest, RAgainAndAtTheEndOfPhrasePromptSendsThePhraseOnceMore) {
    dir.write("messaggi.1", fileBytes({"eee"}));
    // r is pressed three times: twice after the first letter of a sending, and once at the prompt
    // that follows the complete phrase. Screen 0 is that prompt, screen 1 the same prompt after r,
    // and screen 2 the end of the repeated sending.
    const ScriptResult result =
        run("until (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil ./\nkey r\n"
            "wait 0.5\nuntil ./\nkey r\nwait 0.5\nuntil Fine messaggio\nscreen\nkey r\n"
            "wait 0.5\nscreen\nkey Space\nuntil Fine messaggio\nscreen\ntones\nkey Space\n"
            "until Batti '.' oppure\n");
    EXPECT_EQ(screenOf(result, 0).row(28), "./././");
    // r at the prompt waits for the key that ends it, then the phrase goes again.
    EXPECT_TRUE(screenOf(result, 1).shows("Fine messaggio"));
    EXPECT_EQ(screenOf(result, 2).row(28), "./././");
    // One tone from each of the two sendings cut short, then three from the full phrase and three
    // from its repeat.
    EXPECT_EQ(linesStarting(result.output, "tone at").size(), 1u + 1u + 3u + 3u);
}

TEST_F(MeToYouTest, RejectedPhraseStartsTheTransmissionAgainInColourNine) {
    dir.write("messaggi.1", fileBytes({"ab,c", "e"}));
    // The second wait for the question is the point of the script: the comma cannot be sent, so
    // the question about the number comes back instead of the end of the phrase. The 3 is pressed
    // at that question.
    const ScriptResult result =
        run("until (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil Velocita'\n"
            "until (s/n)?\nscreen\ncolors\ntones\nkey 3\nwait 0.5\nsettings\nscreen\n");
    EXPECT_EQ(screenOf(result, 0).row(28), "Vuoi scegliere tu il numero del messaggio (s/n)?");
    // The four cells are the word "Vuoi", and the dot is the space after it.
    EXPECT_EQ(colorsOf(result).row(28).substr(0, 5), "9999.");
    // a has two signs and b four. The c after the comma is never reached, nor is the second
    // phrase.
    EXPECT_EQ(linesStarting(result.output, "tone at").size(), 6u) << "a and b only";
    // The transmission keys are off again: the digit is an ordinary (wrong) answer.
    EXPECT_NE(result.output.find("speed=6"), std::string::npos);
    // The wrong answer changes nothing: the question is still there, waiting for s or n.
    EXPECT_EQ(screenOf(result).row(28), "Vuoi scegliere tu il numero del messaggio (s/n)?");
    EXPECT_FALSE(screenOf(result).shows("Fine messaggio"));
}

// The picture above the text window (pixel lines 0 to 215) of a screenshot.
std::vector<std::uint8_t> pictureOf(const std::filesystem::path& file) {
    PngImage image;
    EXPECT_TRUE(readPng(file, image)) << file;
    // The pixels are stored one byte each, row by row, so the top 216 rows are the first width *
    // 216 bytes.
    const std::size_t pictureBytes = static_cast<std::size_t>(image.width) * 216;
    // An image with fewer pixels gives an empty picture instead of a read past its end.
    if (image.pixels.size() < pictureBytes) {
        return {};
    }
    return {image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(pictureBytes)};
}

TEST_F(MeToYouTest, EscByDayEndsAtTheMainMenuOverTheSamePicture) {
    dir.write("messaggi.1", fileBytes({"e e", "e"}));
    const auto before = dir.path() / "before.png", after = dir.path() / "after.png";
    // "settings" is there as a mark in the output: the tones asked for before it belong to the
    // part already sent, those after it to the time since Esc. The wait of ten seconds leaves room
    // for anything still queued to sound.
    const ScriptResult result =
        run("until (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil ./\ntones\n"
            "settings\nkey Esc\nuntil Trasmissione tra me e voi\nwait 10\ntones\nscreen\n"
            "shot " +
            after.string() + "\n");
    // The same program's menu before any transmission, for the picture at rest.
    runFromMenu("wait 1\nshot " + before.string() + "\n");
    // Neither the end prompt nor the status row may survive Esc; the phrase is dropped, not
    // finished.
    EXPECT_FALSE(screenOf(result).shows("Fine messaggio"));
    EXPECT_FALSE(screenOf(result).shows("Velocita'"));
    // The space after the word belongs to the line that is printed. If that line were missing,
    // find() would give npos and substr() would throw, so the test could not pass by mistake.
    const std::string afterEsc = result.output.substr(result.output.find("settings "));
    EXPECT_EQ(afterEsc.find("tone at"), std::string::npos) << "nothing is sent after Esc";
    EXPECT_EQ(pictureOf(after), pictureOf(before));
}

TEST_F(MeToYouTest, EscByNightClearsAndDrawsTheSceneAgain) {
    dir.write("messaggi.1", fileBytes({"eeee"}));
    const auto before = dir.path() / "before.png", dark = dir.path() / "dark.png",
               after = dir.path() / "after.png";
    // The first picture is taken at the menu before anything is changed. Entry 3 is then gone
    // through with three questions left at Return and the fourth answered n, and only after that
    // does the transmission begin. The second picture is taken during the sending and the third
    // after Esc.
    const ScriptResult result =
        runFromMenu("shot " + before.string() +
                    "\nkey 3\nuntil Suono\nkey Return\nkey Return\nkey Return\nkey n\n"
                    "until Trasmissione tra me e voi\nkey 1\nuntil (s/n)?\nkey n\n"
                    "until Pronto a trasmettere\nkey Space\nwait 3\nkey F1\nwait 1\nscreen\n"
                    "shot " +
                    dark.string() + "\nkey Esc\nuntil Trasmissione tra me e voi\nsettings\nshot " +
                    after.string() + "\n");
    const auto atRest = pictureOf(before), redrawn = pictureOf(after);
    // Without this the comparison below would prove nothing, because a scene that was never
    // covered would also match.
    EXPECT_NE(pictureOf(dark), atRest) << "the lamp covers the scene";
    // Stops the test here if the sizes differ, since the loop reads both pictures with one index.
    ASSERT_EQ(redrawn.size(), atRest.size());
    // Drawn again in the text colour then in force, the pocket lines do not show; every
    // other pixel is as at start-up.
    int differing = 0;
    for (std::size_t i = 0; i < atRest.size(); ++i) {
        // A picture row is 640 pixels wide: index 72005 is x = 325, y = 112, which lies in the
        // pocket.
        const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
        // Both ends belong to the area, which is 71 pixels wide and 14 high.
        const bool pocket = x >= 285 && x <= 355 && y >= 112 && y <= 125;
        // Differences are counted instead of checked one by one, so a wrong scene gives one
        // failure and not thousands.
        if (!pocket && redrawn[i] != atRest[i]) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(result.output.find("transcription=0"), std::string::npos);
    EXPECT_FALSE(screenOf(result).shows("Batti un tasto")) << "F1 is off by night";
}

// The 40-column edition: its own texts and rows, the same flow.
TEST_F(MeToYouTest, CgaTextsAndRows) {
    // This run has to come before the files are written below, as it needs an empty folder.
    const ScriptResult none =
        run("until Fine trasmissione\nscreen\nkey Space\nuntil Trasmissione tra me e voi\n",
            Edition::Lo);
    const Screen hint = screenOf(none, 0, Edition::Lo);
    // The first sentence without its dots is exactly 40 characters, a full row, so the "..." goes
    // on to the next one.
    EXPECT_TRUE(rowsAre(hint, {{16, "Non c'e' nessun messaggio da trasmettere"},
                               {17, "..."},
                               {18, "Introduci almeno un messaggio con"},
                               {19, "l'opzione 4 dal Menu principale"},
                               {20, "Fine trasmissione."},
                               {21, "Batti un tasto per continuare..."}}));

    // The order differs from the tests above: here message 2 is "t", so "-/" is the right
    // transcription for the number typed below.
    dir.write("messaggi.1", fileBytes({"e"}));
    dir.write("messaggi.2", fileBytes({"t"}));
    dir.write("messaggi.3", fileBytes({"i"}));
    // The 9 is refused and the 2 accepted. The five screens are, in order, the first question, the
    // ready prompt, the sending, the end of the phrase and the end of the transmission.
    const ScriptResult sent =
        run(std::string("until (s/n)?\nscreen\nkey s\nuntil Quale vuoi che trasmetta?\n"
                        "type 9\nkey Return\ntype 2\nkey Return\nuntil Batti un tasto quando\n"
                        "screen\nkey Space\nuntil Esc per terminare\nscreen\n"
                        "until Fine messaggio\nscreen\nkey Space\n") +
                Answer +
                "until Fine trasmissione\nscreen\nkey Space\n"
                "until Trasmissione tra me e voi\n",
            Edition::Lo);
    EXPECT_EQ(screenOf(sent, 0, Edition::Lo).row(16), "Vuoi scegliere tu il messaggio (s/n)?");
    const Screen asked = screenOf(sent, 1, Edition::Lo);
    // The question about the number takes two rows here, so the refused 9 uses rows 17 and 18 and
    // the second asking rows 19 and 20.
    EXPECT_TRUE(rowsAre(asked, {{17, "Ci sono 3 messaggi."},
                                {18, "Quale vuoi che trasmetta? 9"},
                                {19, "Ci sono 3 messaggi."},
                                {20, "Quale vuoi che trasmetta? 2"},
                                {21, "Pronto a trasmettere."},
                                {22, "Batti un tasto quando vuoi..."}}));
    const Screen status = screenOf(sent, 2, Edition::Lo);
    // The status takes both rows 20 and 21, the same two that the end prompts checked below use
    // afterwards.
    EXPECT_TRUE(rowsAre(status, {{20, "Velocita': 6 (da 1 a 9 per variare);"},
                                 {21, "r per ricominciare; Esc per terminare"}}));
    const Screen end = screenOf(sent, 3, Edition::Lo);
    // The transcription begins on row 16, the first row of this edition's window, as row 28 is in
    // the other one.
    EXPECT_TRUE(rowsAre(
        end, {{16, "-/"}, {20, "Fine messaggio."}, {21, "Batti un tasto per rispondere..."}}));
    const Screen last = screenOf(sent, 4, Edition::Lo);
    EXPECT_TRUE(
        rowsAre(last, {{20, "Fine trasmissione."}, {21, "Batti un tasto per continuare..."}}));
}

} // namespace
} // namespace trainer::testing
