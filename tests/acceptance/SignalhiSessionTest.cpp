// Whole sessions of the EGA edition as a user sees them, through the scripted runner: what
// the screen shows, in which colours, when the tones come and what the keys do.

#include "support/MessageFiles.h"
#include "support/PngReader.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

constexpr double Tick = 65536.0 / 1193182.0;

const std::string CardFirstRow =
    "a .-       b -...     c -.-.     d -..      e .        f ..-.     g --.";
const std::string CardPrompt = "Batti un tasto per continuare...";

// The times of the reports of a kind ("screen at", "tone at") in a runner's output.
std::vector<double> timesOf(const std::string& output, const std::string& heading) {
    std::vector<double> times;
    for (const std::string& line : linesStarting(output, heading)) {
        times.push_back(std::stod(line.substr(heading.size())));
    }
    return times;
}

// Row r of the n-th colours report without the blank cells at its end.
std::string colourRow(const ScriptResult& result, int n, int r) {
    std::string row = colorsOf(result, n).row(r);
    return row.erase(row.find_last_not_of('.') + 1);
}

class SignalhiSessionTest : public ::testing::Test {
  protected:
    ScriptResult run(const std::string& script) { return session.run(script); }
    // From the main menu, with the options of the script's first lines.
    ScriptResult runFromMenu(const std::string& script) { return session.fromMenu(script); }

    RunnerSession session;
    const TemporaryDirectory& dir = session.dir;
};

// The title dashes are signalled at speed 8 (a 0.6 s hold and a 0.072 s recovery, each
// ending on a clock step) and a key ends the page only once the dash it came in is over.
TEST_F(SignalhiSessionTest, TitleDashesArePacedForSpeedEightAndAnyKeyEndsThemAfterTheDash) {
    const double dash = 0.6 + 0.072;
    auto menuTimeAfter = [&](const std::string& wait, const std::string& key) {
        const ScriptResult result =
            run(wait + "key " + key + "\nuntil Termine trasmissioni within 5\nscreen\ntones\n");
        EXPECT_FALSE(screenOf(result).shows(CardPrompt)) << key << ": no hot key is on yet";
        EXPECT_TRUE(linesStarting(result.output, "tone at").empty()) << "silent dashes";
        return timesOf(result.output, "screen at").at(0);
    };
    const double first = menuTimeAfter("", "F1");
    EXPECT_GE(first, dash);
    EXPECT_LE(first, dash + 2 * Tick) << "a key pressed at once waits for the first dash";
    const double early = menuTimeAfter("wait 5.0\n", "Left");
    EXPECT_EQ(menuTimeAfter("wait 5.4\n", "Space"), early) << "the same dash";
    const double later = menuTimeAfter("wait " + std::to_string(early + 0.01) + "\n", "Return");
    EXPECT_GE(later - early, dash);
    EXPECT_LE(later - early, dash + 2 * Tick);
    EXPECT_GE(early, 5.0);
    EXPECT_LE(early - 5.0, dash + 2 * Tick);
}

TEST_F(SignalhiSessionTest, EscAtTheReadyPromptEndsTheTransmissionAfterTheNextKey) {
    dir.write("messaggi.1", fileBytes({"e", "e"}));
    const ScriptResult result = runFromMenu(
        "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Esc\nwait 2\nscreen\n"
        "key Space\nuntil Termine trasmissioni within 1\nwait 3\nscreen\ntones\n");
    EXPECT_TRUE(screenOf(result, 0).shows("Pronto a trasmettere.  Batti un tasto quando vuoi..."))
        << "Esc does not end the wait";
    const Screen menu = screenOf(result);
    EXPECT_EQ(menu.row(28), "1. Trasmissione tra me e voi");
    EXPECT_FALSE(menu.shows("Velocita'"));
    EXPECT_TRUE(linesStarting(result.output, "tone at").empty()) << "nothing is sent";
}

TEST_F(SignalhiSessionTest, EscAtTheEndOfPhrasePromptSkipsTheAnswer) {
    dir.write("messaggi.1", fileBytes({"e", "e"}));
    const ScriptResult result =
        runFromMenu("key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\n"
                    "until Fine messaggio\nkey Esc\nwait 2\nscreen\nkey Space\n"
                    "until Termine trasmissioni within 1\nscreen\n");
    EXPECT_EQ(screenOf(result, 0).row(34), "Fine messaggio.  Batti un tasto per rispondere...");
    EXPECT_FALSE(screenOf(result).shows("Batti '.'")) << "no keying after Esc";
    EXPECT_FALSE(screenOf(result).shows("Fine trasmissione")) << "and no end prompt";
}

// A digit pressed while the ready prompt waits acts after the key that ends the wait: the
// status line of the sending shows the new speed in colour 13.
TEST_F(SignalhiSessionTest, DigitAtTheReadyPromptSetsTheSpeedOfTheSending) {
    dir.write("messaggi.1", fileBytes({"e"}));
    const ScriptResult result =
        runFromMenu("key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey 3\nwait 1\n"
                    "screen\nkey Space\nuntil Velocita'\ncolors\nscreen\nsettings\n");
    EXPECT_FALSE(screenOf(result, 0).shows("Velocita'"));
    EXPECT_EQ(screenOf(result).row(34),
              "Velocita': 3 (da 1 a 9 per variare); r per ricominciare; Esc per terminare");
    EXPECT_EQ(colourRow(result, -1, 34).substr(0, 13), "3333333333.d.");
    EXPECT_NE(result.output.find("speed=3"), std::string::npos);
}

// At speed 1 a dot is held 4.45 s; the digit 5 pressed 3 s into the hold ends it at once (its
// new 2.25 s have passed), the figure at row 34 column 11 becomes " 5 " in colour 13, and the
// next dot follows at speed 5.
TEST_F(SignalhiSessionTest, DigitDuringAHoldEndsItAtOnceAndRewritesTheFigure) {
    dir.write("messaggi.1", fileBytes({"ee"}));
    const ScriptResult result = runFromMenu(
        "key 3\nuntil Suono\nkey Return Return 1 Return\nuntil Termine trasmissioni\n"
        "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nscreen\nkey Space\nwait 3\n"
        "key 5\nwait 0.01\nscreen\ncolors\nuntil Fine messaggio\ntones\n");
    const double sentAt = timesOf(result.output, "screen at").at(0);
    const std::vector<double> tones = timesOf(result.output, "tone at");
    ASSERT_EQ(tones.size(), 2u) << result.output;
    EXPECT_GE(tones[0] - sentAt, 3.0 - Tick);
    EXPECT_LE(tones[0] - sentAt, 3.0 + 2 * Tick) << "the hold ended with the press";
    const Screen status = screenOf(result);
    EXPECT_EQ(status.row(34),
              "Velocita': 5 (da 1 a 9 per variare); r per ricominciare; Esc per terminare");
    EXPECT_EQ(colourRow(result, -1, 34).substr(0, 20), "3333333333.d.333.2.3");
    // Recovery, character gap and hold of speed 5: 0.27 + 2.7 + 2.25 s.
    EXPECT_NEAR(tones[1] - tones[0], 0.27 + 2.7 + 2.25, 3 * Tick);
}

// F1 by day shows the card at once between two signals; the sending waits for its key and
// goes on with the transcription where it was.
TEST_F(SignalhiSessionTest, F1DuringADaySendingShowsTheCardAndTheSendingGoesOn) {
    dir.write("messaggi.1", fileBytes({"ciao"}));
    const ScriptResult result = runFromMenu(
        "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil -.-./\n"
        "key F1\nwait 0.2\nscreen\ncolors\ntones\nwait 20\ntones\nkey Space\nwait 0.2\nscreen\n"
        "until Fine messaggio\nscreen\ntones\n");
    const Screen card = screenOf(result, 0);
    EXPECT_TRUE(rowsAre(
        card, {{28, "-.-./"},
               {34, "Velocita': 6 (da 1 a 9 per variare); r per ricominciare; Esc per terminare"},
               {36, CardFirstRow},
               {42, CardPrompt}}));
    EXPECT_EQ(colourRow(result, -1, 36).substr(0, 14), "2.33.......2.3");
    const std::vector<double> tones = timesOf(result.output, "tone at");
    ASSERT_EQ(tones.size(), 4u + 2u + 2u + 3u) << "c, then i a o after the card";
    EXPECT_LT(tones[3], timesOf(result.output, "screen at").at(0));
    EXPECT_GT(tones[4], timesOf(result.output, "screen at").at(1)) << "nothing during the card";
    EXPECT_FALSE(screenOf(result, 1).shows(CardPrompt));
    EXPECT_EQ(screenOf(result).row(28), "-.-./../.-/---/");
}

// The transcription prints each code with its slash as one text: a code that does not fit
// the rest of the row starts the next one.
TEST_F(SignalhiSessionTest, TranscriptionWrapsAtColumnEighty) {
    dir.write("messaggi.1", fileBytes({"00000000000000 e"}));
    const ScriptResult result =
        runFromMenu("key 3\nuntil Suono\nkey Return Return 9 Return\nuntil Termine trasmissioni\n"
                    "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\n"
                    "until Fine messaggio\nscreen\n");
    std::string thirteen;
    for (int i = 0; i < 13; ++i) {
        thirteen += "-----/";
    }
    EXPECT_TRUE(rowsAre(screenOf(result), {{28, thirteen}, {29, "-----//./"}}));
}

// By night the answer's review clears the whole screen, so the next ready prompt stands on
// row 1; the end-of-phrase prompt covers only the first row of the night status.
TEST_F(SignalhiSessionTest, NightTransmissionPromptsAndStatusRows) {
    dir.write("messaggi.1", fileBytes({"e", "t"}));
    const ScriptResult result = runFromMenu(
        "key 3\nuntil Suono\nkey Return Return Return N\nuntil Termine trasmissioni\n"
        "key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\n"
        "until Fine messaggio\nscreen\nkey Space\nuntil p pausa\nkey Return\n"
        "until Vuoi sapere\nkey n\nuntil Pronto a trasmettere\nscreen\nkey Space\nwait 0.01\n"
        "screen\nsettings\n");
    const Screen endOfPhrase = screenOf(result, 0);
    EXPECT_TRUE(rowsAre(endOfPhrase, {{34, "Fine messaggio.  Batti un tasto per rispondere..."},
                                      {35, "(da 1 a 9"},
                                      {38, "r ricomincia"},
                                      {39, "Esc termina"},
                                      {28, "", "nothing transcribed by night"}}));
    const Screen ready = screenOf(result, 1);
    EXPECT_EQ(ready.row(1), "Pronto a trasmettere.  Batti un tasto quando vuoi...");
    EXPECT_EQ(ready.count("Pronto"), 1);
    const Screen second = screenOf(result, 2);
    EXPECT_TRUE(rowsAre(second, {{1, "", "cleared before the status"}, {34, "Velocita': 6"}}));
    EXPECT_NE(result.output.find("transcription=0"), std::string::npos);
}

// The picture above the text window (pixel lines 0 to 215) of a screenshot, with the pocket
// lines blanked: drawn again in the text colour of the moment, they differ by design.
std::vector<std::uint8_t> pictureOf(const std::filesystem::path& file) {
    PngImage image;
    EXPECT_TRUE(readPng(file, image)) << file;
    std::vector<std::uint8_t> picture;
    for (int y = 0; y < 216 && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool pocket = x >= 285 && x <= 355 && y >= 112 && y <= 125;
            picture.push_back(pocket ? 0
                                     : image.pixels[static_cast<std::size_t>(y * image.width + x)]);
        }
    }
    return picture;
}

// The way back after keying by night clears the whole screen, also when the last keyed signal
// left the lamp as the graphics viewport: nothing of the question stays beside the scene.
TEST_F(SignalhiSessionTest, AmongYouByNightComesBackToTheSceneAloneAfterTheLastSignal) {
    const auto before = dir.path() / "before.png", after = dir.path() / "after.png";
    const ScriptResult result = runFromMenu(
        "shot " + before.string() +
        "\nkey 3\nuntil Suono\nkey Return Return 9 n\nuntil Termine trasmissioni\nkey 2\n"
        "until Scout # 1\nkey Return\nuntil Vuoi sapere\nkey n\nuntil Scout # 2\nkey .\n"
        "wait 1\nkey Return\nuntil Vuoi sapere\nkey n\nuntil Ancora (s/n)?\nkey x\nwait 0.2\n"
        "key n\nuntil Termine trasmissioni\nscreen\nshot " +
        after.string() + "\n");
    const Screen menu = screenOf(result);
    EXPECT_TRUE(rowsAre(menu, {{1, ""}, {2, ""}}));
    EXPECT_TRUE(pictureOf(after) == pictureOf(before)) << "the scene as at start-up";
}

// Every one-key question waits through F1: the card is shown only after the key that
// answers, and that key keeps its meaning.
TEST_F(SignalhiSessionTest, F1AtEveryOneKeyQuestionShowsTheCardAfterTheAnswer) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* toQuestion;
        const char* question;
        const char* answer;
        int afterRow; // what the answer leads to, once the card has closed
        const char* afterText;
    } cases[] = {
        {"choice of the message",
         {{"messaggi.1", "e\r\n"}},
         "key 1\n",
         "(s/n)?",
         "s",
         29,
         "Ci sono 1 messaggi. Quale vuoi che trasmetta?"},
        {"ready prompt",
         {{"messaggi.1", "e\r\n"}},
         "key 1\nuntil (s/n)?\nkey n\n",
         "Pronto a trasmettere",
         "Space",
         34,
         "Velocita': 6 (da 1 a 9 per variare); r per ricominciare; Esc per terminare"},
        {"review question",
         {{"messaggi.1", "e\r\n"}},
         "key 1\nuntil (s/n)?\nkey n\nuntil Pronto\nkey Space\nuntil Fine messaggio\n"
         "key Space\nuntil Batti '.'\nkey . Return\n",
         "Vuoi sapere cosa hai trasmesso?",
         "s",
         31,
         "e"},
        {"another pass",
         {},
         "key 2\nuntil Scout numero 1\nkey Return\nuntil Vuoi sapere\nkey n\n"
         "until Scout numero 2\nkey Return\nuntil Vuoi sapere\nkey n\n",
         "Ancora (s/n)?",
         "s",
         28,
         "Scout numero 1"},
        {"phrase to modify",
         {{"messaggi.1", "uno\r\ndue\r\n"}},
         "key 4\nuntil Aggiungi\nkey 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\n",
         "Quale frase vuoi modificare (0 per terminare)",
         "2",
         29,
         "Introduci la nuova frase:"},
        {"delete confirmation",
         {{"messaggi.1", "uno\r\n"}, {"messaggi.2", "due\r\n"}},
         "key 4\nuntil Aggiungi\nkey 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\n",
         "Sei proprio sicuro (s/n)?",
         "s",
         29,
         "Il messaggio che prima era numero 2 e' diventato numero 1"},
        {"shown message",
         {{"messaggi.1", "uno\r\n"}},
         "key 4\nuntil Aggiungi\nkey 3\nuntil Quale vuoi vedere\ntype 1\nkey Return\n",
         "Batti un tasto per continuare...",
         "Space",
         28,
         "1. Aggiungi un nuovo messaggio"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory fresh;
        for (const auto& [name, bytes] : c.files) {
            fresh.write(name, bytes);
        }
        ScriptOptions options;
        options.directory = fresh.path();
        const ScriptResult result =
            runScript(std::string(ToMainMenu) + c.toQuestion + "until " + c.question +
                          "\nkey F1\nwait 1\nscreen\nkey " + c.answer +
                          "\nwait 0.5\nscreen\nkey Space\nwait 0.5\nscreen\n",
                      options);
        ASSERT_EQ(result.exitStatus, 0) << c.name << "\n" << result.output;
        EXPECT_NE(screenOf(result, 0).row(36), CardFirstRow) << c.name << ": not before the key";
        const Screen card = screenOf(result, 1);
        EXPECT_EQ(card.row(36), CardFirstRow) << c.name;
        EXPECT_EQ(card.row(42), CardPrompt) << c.name;
        const Screen after = screenOf(result, 2);
        EXPECT_NE(after.row(36), CardFirstRow) << c.name;
        EXPECT_EQ(after.row(c.afterRow), c.afterText) << c.name;
    }
}

// An extended key (an arrow, Del) is one key press wherever the program waits for any key
// or asks a one-key question: its scan code never turns up later as a key of its own.
// (Only the options screen judges the zero and the scan code one after the other.)
TEST_F(SignalhiSessionTest, AnExtendedKeyIsOneKeyWhereverAKeyIsAwaited) {
    struct Case {
        const char* name;
        const char* phrases;  // the bytes of message 1, or nullptr for none
        const char* toWait;   // from the main menu to the wait
        const char* waitText; // what the wait shows
        const char* key;
        const char* shown;    // ten and twenty seconds after the key
        const char* notShown; // what the scan code taken as a key would lead to
    } cases[] = {
        {"the keying pause, Down (its scan code is a P)", nullptr,
         "key 2\nuntil Scout numero 1\nkey p\n", "Pausa.  Batti", "Down", "Batti '.' oppure",
         "Pausa.  Batti"},
        {"the alphabet card during a sending, Down", "e\r\n",
         "key 1\nuntil (s/n)?\nkey n\nuntil Pronto\nkey Space\nuntil Velocita'\nkey F1\n",
         "Batti un tasto per continuare...", "Down", "Fine messaggio.  Batti un tasto",
         "Batti '.' oppure"},
        {"the end of the review, Up", "e\r\ne\r\n",
         "key 1\nuntil (s/n)?\nkey n\nuntil Pronto\nkey Space\nuntil Fine messaggio\n"
         "key Space\nuntil Batti '.'\nkey Return\nuntil Vuoi sapere\nkey s\n",
         "Batti un tasto per continuare...", "Up", "Pronto a trasmettere.  Batti", "Velocita'"},
        {"the review question, Del (its scan code is an S)", nullptr,
         "key 2\nuntil Scout numero 1\nkey Return\n", "Vuoi sapere cosa hai trasmesso?", "Del",
         "Vuoi sapere cosa hai trasmesso?", "Batti un tasto per continuare..."},
        {"another pass, Del", nullptr,
         "key 2\nuntil Scout numero 1\nkey Return\nuntil Vuoi sapere\nkey n\n"
         "until Scout numero 2\nkey Return\nuntil Vuoi sapere\nkey n\n",
         "Ancora (s/n)?", "Del", "Ancora (s/n)?", "Scout numero 1"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory fresh;
        if (c.phrases != nullptr) {
            fresh.write("messaggi.1", c.phrases);
        }
        ScriptOptions options;
        options.directory = fresh.path();
        const ScriptResult result =
            runScript(std::string(ToMainMenu) + c.toWait + "until " + c.waitText + "\nkey " +
                          c.key + "\nwait 10\nscreen\nwait 10\nscreen\ntones\n",
                      options);
        ASSERT_EQ(result.exitStatus, 0) << c.name << "\n" << result.output;
        for (int n : {0, 1}) {
            const Screen screen = screenOf(result, n);
            EXPECT_TRUE(screen.shows(c.shown)) << c.name << "\n" << result.output;
            EXPECT_FALSE(screen.shows(c.notShown)) << c.name << "\n" << result.output;
        }
        for (const std::string& tone : linesStarting(result.output, "tone at")) {
            EXPECT_EQ(tone.find("hz 300"), std::string::npos) << c.name << ": nothing refused";
        }
    }
}

// The editor's listings and reports: texts in colour 3, numbers and the phrase being
// replaced in colour 2.
TEST_F(SignalhiSessionTest, EditorScreensInTheirColours) {
    dir.write("messaggi.1", fileBytes({"uno"}));
    dir.write("messaggi.2", fileBytes({"due", "due bis"}));
    dir.write("messaggi.3", fileBytes({"tre"}));
    const ScriptResult result = runFromMenu(
        "key 4\nuntil Aggiungi\nkey 1\nuntil Prego\ntype ciao\nkey Return\nwait 0.2\n"
        "colors\nkey Return\nuntil Aggiungi\nkey 2\nuntil Quale vuoi modificare\ntype 2\n"
        "key Return\nuntil Quale frase\ncolors\nkey 1\nuntil Introduci la nuova\nscreen\n"
        "colors\ntype nuova\nkey Return\nuntil Aggiungi\nkey 4\nuntil Quale vuoi cancellare\n"
        "colors\ntype 2\nkey Return\nuntil Sei proprio\nkey s\nuntil Batti un tasto\ncolors\n");
    EXPECT_EQ(colourRow(result, 0, 28), "333333.3333333.333333333.333333.3");
    EXPECT_EQ(colourRow(result, 0, 30), ".2.3333");
    EXPECT_EQ(colourRow(result, 0, 31), ".2");
    EXPECT_EQ(colourRow(result, 1, 28), "333333333.333333.2");
    EXPECT_EQ(colourRow(result, 1, 29), ".2.333");
    EXPECT_EQ(colourRow(result, 1, 30), ".2.333.333");
    EXPECT_EQ(colourRow(result, 1, 40), "33333.33333.3333.3333333333.33.333.3333333333");
    const Screen replacing = screenOf(result, 0);
    EXPECT_TRUE(rowsAre(replacing, {{28, "due"}, {29, "Introduci la nuova frase:"}, {30, "?"}}));
    EXPECT_EQ(colourRow(result, 2, 28), "222");
    EXPECT_EQ(colourRow(result, 3, 28),
              "33.3333.2.333333333.33333.3333.3333333333.33.333.33333333333");
    EXPECT_EQ(colourRow(result, 4, 28), "33.333333333.333333.2.33.33333.33333333333");
    EXPECT_EQ(colourRow(result, 4, 29),
              "33.333333333.333.33333.333.333333.2.33.333333333.333333.2");
    EXPECT_EQ(colourRow(result, 4, 40), "33333.33.33333.333.3333333333333");
    EXPECT_EQ(dir.read("messaggi.2"), fileBytes({"ciao"}));
    EXPECT_FALSE(dir.exists("messaggi.4"));
}

} // namespace
} // namespace trainer::testing
