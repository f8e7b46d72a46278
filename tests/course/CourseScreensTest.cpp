// The course as a user sees it through signalscript --edition corso: each screen's rows, the
// scout's pictures against SIGNALHI's own, and the screenshots of the README (copied into the
// folder SIGNAL_SCREENSHOTS names, where it is set).

#include "support/RunnerSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

const char* const Shots[] = {"corso-learners.png", "corso-menu.png",     "corso-flags.png",
                             "corso-result.png",   "corso-progress.png", "corso-coach.png",
                             "corso-lamp.png"};

// A new learner's first lesson answered right (the groups of a first run are always these),
// the progress, the coach keying "k" at 15 WPM, then the lamp.
const char* const Session = R"(until Chi si allena?
shot corso-learners.png
key n
until Il tuo nome
type Luca
key Return
until 1. Lezione: gruppi
shot corso-menu.png
screen
key 1
until Scrivi le lettere
wait 1.2
shot corso-flags.png
until Trasmissione finita within 120
type @ANSWER@
key Return
until Risultato:
shot corso-result.png
screen
key Space
until 1. Lezione: gruppi
key 7
until Progressi di Luca
shot corso-progress.png
key Space
until 1. Lezione: gruppi
key 6
until Velocità in WPM
type 15
key Return
until Spazio: il tasto
hold Space 0.24
wait 0.08
hold Space 0.08
wait 0.08
hold Space 0.24
wait 0.5
key Return
until Punto
shot corso-coach.png
screen
key Space
until 1. Lezione: gruppi
key 9
until Canale
type 3
key Return
until Velocità dei caratteri
key Return
key Return
key Return
key Return
key Return
key Return
until 1. Lezione: gruppi
key 1
until Scrivi le lettere
wait 1.05
shot corso-lamp.png
)";

class CourseScreensTest : public ::testing::Test {
  protected:
    ScriptResult runCourse(const std::string& script) {
        ScriptOptions options;
        options.course = true;
        options.directory = session.dir.path();
        return runScript(script, options);
    }

    std::string withShots(std::string script) const {
        for (const char* name : Shots) {
            const std::string shot = std::string("shot ") + name;
            if (auto at = script.find(shot); at != std::string::npos) {
                script.replace(at, shot.size(), "shot " + session.shotPath(name));
            }
        }
        return script;
    }

    RunnerSession session;
};

TEST_F(CourseScreensTest, EveryScreenShowsWhatItShouldAndTheScoutIsSignalhisOwn) {
    // The first run finds out what lesson 1 sends, from its result screen.
    std::string script = withShots(Session);
    std::string firstRun = script;
    firstRun.replace(firstRun.find("@ANSWER@"), 8, "x");
    ScriptResult probe = runCourse(firstRun.substr(0, firstRun.find("key Space")));
    const Screen probed = screenOf(probe, -1, Edition::Hi);
    const std::string sent = probed.row(30).substr(9);
    ASSERT_EQ(sent.size(), 25u) << probe.output;
    std::string answer;
    for (std::size_t i = 0; i < sent.size(); i += 5) {
        if (i != 0) {
            answer += ' ';
        }
        answer += sent.substr(i, 5);
    }

    std::filesystem::remove_all(session.dir.path());
    std::filesystem::create_directories(session.dir.path());
    script.replace(script.find("@ANSWER@"), 8, answer);
    ScriptResult result = runCourse(script);
    ASSERT_EQ(result.exitStatus, 0) << result.output;

    const Screen menu = screenOf(result, 0, Edition::Hi);
    EXPECT_EQ(menu.row(28), "Luca - lezione 1: km");
    EXPECT_EQ(menu.row(29), "suono+bandiere, 8/8 WPM");
    EXPECT_EQ(menu.row(30), "1. Lezione: gruppi di cinque");
    EXPECT_EQ(menu.row(40), "Esc. Fine");
    const Screen score = screenOf(result, 1, Edition::Hi);
    EXPECT_EQ(score.row(28), "Risultato: 100 %");
    EXPECT_EQ(score.row(29), "25 giusti su 25, 0 errori");
    EXPECT_EQ(score.row(30), "Inviato: " + sent);
    EXPECT_EQ(score.row(31), "Scritto: " + sent);
    const Screen coach = screenOf(result, 2, Edition::Hi);
    EXPECT_EQ(coach.row(29), "Decodificato: k");

    // While a dash is sent both flags are up, exactly as SIGNALHI raises them for a dash.
    session.fromMenu("key 2\nwait 1\nkey -\nwait 0.5\nshot " + session.shotPath("hi-dash.png") +
                     "\n");
    EXPECT_EQ(session.picture("corso-flags.png").aboveText(),
              session.picture("hi-dash.png").aboveText());
    // By night the lamp is lit over the figure.
    const Shot lamp = session.picture("corso-lamp.png");
    EXPECT_EQ(lamp.at(320, 100), 14);
    EXPECT_EQ(lamp.at(94, 100), 0);
    // The progress chart's one session: its point at 100 %.
    EXPECT_EQ(session.picture("corso-progress.png").at(68 + 272, 24), 13);

    if (const char* folder = std::getenv("SIGNAL_SCREENSHOTS")) {
        for (const char* name : Shots) {
            std::filesystem::copy_file(session.dir.path() / name,
                                       std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// The course writes its accented letters as letters (code page 437's à è ì ò ù), never as a
// vowel and an apostrophe: each screen's text as it reaches the screen, and no row of it with
// the apostrophe form ("po'" is a word of its own).
TEST_F(CourseScreensTest, EveryScreenWritesItsAccentedLettersAsLetters) {
    struct Case {
        const char* steps; // from the new learner's menu
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"", {"5. Prova di specialità (segnalatore)"}},
        {"key 9\nuntil Canale", {"Invio lascia il valore com'è."}},
        {"key 9\nuntil Canale\nkey Return\nkey Return\nuntil effettiva\nkey Return\nuntil Ritmo",
         {"Velocità dei caratteri in WPM", "Velocità effettiva in WPM",
          "Ritmo scout per bandiere e lampada (0: le velocità)"}},
        {"key 6\nuntil WPM", {"Velocità in WPM"}},
        {"key 8\nuntil Elenco del capo", {"Più deboli"}},
        {"key 7\nuntil Progressi", {"Più deboli:"}},
        {"key 5\nuntil Canale", {"Prova di specialità: segnalatore"}},
        {"key 3\nuntil Batti un tasto", {"Non c'è nessun messaggio da trasmettere."}},
    };
    const std::regex apostropheAccent("[AEIOUaeiou]'");
    for (const Case& c : cases) {
        std::filesystem::remove_all(session.dir.path());
        std::filesystem::create_directories(session.dir.path());
        const ScriptResult result =
            runCourse(std::string("until Chi si allena?\nkey n\nuntil Il tuo nome\ntype Luca\n"
                                  "key Return\nuntil 1. Lezione: gruppi\n") +
                      c.steps + "\nscreen\n");
        ASSERT_EQ(result.exitStatus, 0) << c.steps << "\n" << result.output;
        const Screen screen = screenOf(result, -1, Edition::Hi);
        for (const std::string& row : c.rows) {
            EXPECT_TRUE(screen.shows(row)) << c.steps << ": " << row << "\n" << result.output;
        }
        for (std::string row : screen.rows) {
            for (auto at = row.find("po'"); at != std::string::npos; at = row.find("po'")) {
                row.erase(at, 3);
            }
            EXPECT_FALSE(std::regex_search(row, apostropheAccent)) << c.steps << ": " << row;
        }
    }
}

} // namespace
} // namespace trainer::testing
