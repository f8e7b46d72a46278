// SIGNALHI itself in a window on an X server of the test's own: what it shows must be what
// the scripted runner's emulated screen shows for the same keys.
#include "Processes.h"
#include "WindowFixture.h"
#include "device/Pit.h"

#include <algorithm>
#include <fstream>
#include <thread>

namespace trainer::testing {
namespace {

class ProgramWindowTest : public WindowFixture {
  protected:
    // Starts the program (the trainer itself, or the probe running it) and leaves the title
    // page; returns the window once the main menu stands.
    std::string startAtMainMenu(const std::vector<std::string>& argv) {
        program = start(argv);
        std::string id = window(edition == "hi" ? "SIGNALHI" : "SIGNALLO");
        if (id.empty()) {
            ADD_FAILURE() << "no window\n" << program->errors();
            return id;
        }
        keys("space");
        // A dash of the title page can hold still for longer than a steady screenshot takes,
        // so wait for the menu itself.
        auto menu = scripted("");
        if (!menu) {
            ADD_FAILURE() << "signalscript failed";
            return "";
        }
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto shot = screenshot(id);
            if (shot && matchScaled(*shot, menu->screen).wrong == 0) {
                return id;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the main menu did not appear";
        return "";
    }

    // The emulated screen after the keys, as the scripted runner draws it, and the pixels that
    // still change five seconds later (not to be judged in a window that runs in real time).
    struct Expected {
        Picture screen;
        std::vector<bool> changing;
    };
    std::optional<Expected> scripted(const std::string& keysAfterMenu) {
        auto early = directory / "early.png";
        auto late = directory / "late.png";
        std::ofstream(directory / "expected.script")
            << "key Space\nuntil Termine trasmissioni\n"
            << keysAfterMenu << "wait 3\nshot " << early.string() << "\nwait 5\nshot "
            << late.string() << "\n";
        std::string command = std::string(SIGNALSCRIPT_PATH) + " --edition " + edition + " --dir " +
                              (directory / "script-dir").string() + " " +
                              (directory / "expected.script").string() + " >/dev/null";
        std::filesystem::create_directories(directory / "script-dir");
        if (std::system(command.c_str()) != 0) {
            return std::nullopt;
        }
        auto first = readPng(early);
        auto second = readPng(late);
        if (!first || !second) {
            return std::nullopt;
        }
        return Expected{*first, differences(*first, *second)};
    }

    void expectShowsAsScripted(const std::string& id, const std::string& keysAfterMenu,
                               const std::string& what) {
        auto expected = scripted(keysAfterMenu);
        ASSERT_TRUE(expected) << "signalscript failed for " << what;
        auto shot = steadyScreenshot(id);
        ASSERT_TRUE(shot) << what;
        ScaledMatch match = matchScaled(*shot, expected->screen, expected->changing);
        EXPECT_EQ(match.wrong, 0) << what << ": " << match.describe();
        EXPECT_EQ(match.barsLit, 0) << what << ": " << match.describe();
        // Sharply scaled, exactly; a screen that moves on in real time (keying counts the gaps)
        // may have moved on a little next to the parts that the script saw change.
        bool moving = std::find(expected->changing.begin(), expected->changing.end(), true) !=
                      expected->changing.end();
        if (moving) {
            EXPECT_GT(match.exactShare(), 0.999) << what << ": " << match.describe();
        } else {
            EXPECT_EQ(match.neighbour, 0) << what << ": " << match.describe();
        }
    }

    std::unique_ptr<ChildProcess> program;
    std::string edition = "hi";
};

TEST_F(ProgramWindowTest, TheMainMenuLooksAsTheEmulatedScreen) {
    std::string id = startAtMainMenu({SIGNALHI_PATH});
    ASSERT_FALSE(id.empty());
    expectShowsAsScripted(id, "", "main menu");
    keys("5");
    EXPECT_EQ(program->waitForExit(5s), 0) << "entry 5 ends the program\n"
                                           << program->errors() << stillRunning(*program);
}

TEST_F(ProgramWindowTest, SignalloShowsItsMainMenuAsTheEmulatedScreen) {
    edition = "lo";
    std::string id = startAtMainMenu({SIGNALLO_PATH});
    ASSERT_FALSE(id.empty());
    expectShowsAsScripted(id, "", "SIGNALLO main menu");
    keys("5");
    EXPECT_EQ(program->waitForExit(5s), 0) << "entry 5 ends the program\n"
                                           << program->errors() << stillRunning(*program);
}

class MenuEntryTest : public ProgramWindowTest, public ::testing::WithParamInterface<char> {};

TEST_P(MenuEntryTest, TheMenuKeyStartsItsEntry) {
    std::string id = startAtMainMenu({SIGNALHI_PATH});
    ASSERT_FALSE(id.empty());
    std::string key(1, GetParam());
    keys(key);
    expectShowsAsScripted(id, "key " + key + "\n", "after menu key " + key);
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << "closing the window\n"
                                           << program->errors() << stillRunning(*program);
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuEntryTest, ::testing::Values('1', '2', '3', '4'));

// At the main menu the program sleeps until a key. Alt+Enter is taken while the window's
// events are handled, and SDL reads the window's answers to the resize off the connection
// there: the sleep after it must not wait on the connection for them. The keys are held down
// until the screenshot, so that no release wakes the program.
TEST_F(ProgramWindowTest, FullScreenAtTheMainMenuIsDrawnWhileTheKeysAreStillHeld) {
    std::string id = startAtMainMenu({SIGNALHI_PATH});
    ASSERT_FALSE(id.empty());
    auto menu = scripted("");
    ASSERT_TRUE(menu) << "signalscript failed";
    ASSERT_TRUE(display->run("xdotool keydown alt+Return"));
    auto shot = steadyScreenshot("root");
    display->run("xdotool keyup alt+Return");
    ASSERT_TRUE(shot);
    ScaledMatch match = matchScaled(*shot, menu->screen);
    EXPECT_EQ(match.wrong, 0) << "full screen: " << match.describe();
    EXPECT_EQ(match.barsLit, 0) << "full screen: " << match.describe();
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
}

TEST_F(ProgramWindowTest, ClosingTheWindowDuringTheTitlePageEndsTheProgram) {
    program = start({SIGNALHI_PATH});
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
}

TEST_F(ProgramWindowTest, KeysAtTheMainMenuChangeTheWindowWithinAFrame) {
    std::string id = startAtMainMenu({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    ASSERT_FALSE(id.empty());
    for (int round = 0; round < 4; ++round) {
        keys("F1"); // the alphabet card
        std::this_thread::sleep_for(250ms);
        keys("space"); // and away again
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(display->closeWindow(id));
    ASSERT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
    std::string output = program->output();
    auto latencies = figures(output, "keyToScreenMs");
    ASSERT_EQ(latencies.size(), 9u) << output; // the title page's key, then eight at the menu
    latencies.erase(latencies.begin());        // the title page takes its key after a dash
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[latencies.size() / 2], 20.0) << output;
    EXPECT_LT(latencies.back(), 40.0) << output;
}

TEST_F(ProgramWindowTest, TheTonesOfASentPhraseStartWithinTwentyFiveMilliseconds) {
    std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
    std::string id = startAtMainMenu({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    ASSERT_FALSE(id.empty());
    keys("1");
    std::this_thread::sleep_for(300ms);
    keys("s 1 Return");
    std::this_thread::sleep_for(300ms);
    keys("space");                       // "Pronto a trasmettere": the phrase starts
    std::this_thread::sleep_for(3500ms); // the first dots of s, at speed 6
    ASSERT_TRUE(display->closeWindow(id));
    ASSERT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
    std::string output = program->output();
    auto tones = figures(output, "tones");
    ASSERT_EQ(tones.size(), 1u) << output;
    EXPECT_GE(tones[0], 1) << output;
    auto at = output.find("worstStartMs ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::stod(output.substr(at + 13)), 25.0) << output;
}

// Sending, the program has nothing to do between a signal's start and shortly before its
// end but wait for a key, and each timed sleep is one wait: its main thread goes to sleep
// less often than the clock ticks. Sleeping at every tick, in two steps each (SDL's wait in
// whole milliseconds, then the rest), made two a tick and more.
TEST_F(ProgramWindowTest, WhileSendingTheMainThreadSleepsLessOftenThanTheClockTicks) {
    std::ofstream(directory / "messaggi.1", std::ios::binary)
        << "ciao a tutti gli scout del reparto\r\n";
    std::string id = startAtMainMenu({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    ASSERT_FALSE(id.empty());
    for (const char* step : {"1", "n", "space"}) { // the stored message, at speed 6
        keys(step);
        std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(1s);
    constexpr auto span = 10s;
    const long before = mainThreadSleepsOf(program->pid());
    std::this_thread::sleep_for(span);
    const long sleeps = mainThreadSleepsOf(program->pid()) - before;
    ASSERT_TRUE(display->closeWindow(id));
    ASSERT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
    const std::string output = program->output();
    auto tones = figures(output, "tones");
    ASSERT_EQ(tones.size(), 1u) << output;
    EXPECT_GE(tones[0], 4) << "the phrase was not being sent\n" << output;
    RecordProperty("mainThreadSleeps", std::to_string(sleeps));
    const double ticks = 10.0 * PitUnitsPerSecond / PitUnitsPerTick;
    EXPECT_LT(static_cast<double>(sleeps), ticks)
        << "the main thread slept " << sleeps << " times in 10 s, " << ticks << " ticks";
}

// The share of one core that the program used over its whole run, from /usr/bin/time.
class CpuTest : public ProgramWindowTest {
  protected:
    std::vector<std::string> timed(const std::string& program) {
        return {"/usr/bin/time", "-f", "cpu %U %S %e", "-o", (directory / "time").string(),
                program};
    }
    void expectUnderThreePercent(const std::string& id, const std::string& what) {
        ASSERT_TRUE(display->closeWindow(id));
        ASSERT_EQ(program->waitForExit(5s), 0) << program->errors() << stillRunning(*program);
        std::ifstream in(directory / "time");
        std::string label;
        double user = 0, system = 0, elapsed = 0;
        ASSERT_TRUE(in >> label >> user >> system >> elapsed);
        RecordProperty("cpuPercent", std::to_string((user + system) / elapsed * 100));
        EXPECT_LT((user + system) / elapsed, 0.03)
            << what << ": " << user << " + " << system << " s in " << elapsed << " s";
    }
};

TEST_F(CpuTest, TwentySecondsAtTheMainMenuUseUnderThreePercentOfOneCore) {
    std::string id = startAtMainMenu(timed(SIGNALHI_PATH));
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(20s);
    expectUnderThreePercent(id, "main menu");
}

TEST_F(CpuTest, TheTitlePagesHoldsUseUnderThreePercentOfOneCore) {
    program = start(timed(SIGNALHI_PATH));
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(6s); // dash after dash, each a raised arm held still
    expectUnderThreePercent(id, "title page");
}

} // namespace
} // namespace trainer::testing
