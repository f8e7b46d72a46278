// The window backend on its own, driven through a real X server: the picture, the keys, the
// sound's timing, closing and waiting.
#include "Processes.h"
#include "WindowFixture.h"

#include "backends/sdl/Letterbox.h"
#include "device/Pit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace trainer::testing {
namespace {

class SdlWindowTest : public WindowFixture {
  protected:
    // From a key's arrival to the changed picture in the window. Under 20 ms on a machine
    // with time to spare; a machine busy with many builds at once stretches single frames, so
    // it is the typical key that must make it, and none may take longer than two frames.
    static void expectWithinAFrame(std::vector<double> latencies, const std::string& output) {
        std::sort(latencies.begin(), latencies.end());
        EXPECT_LT(latencies[latencies.size() / 2], 20.0) << output;
        EXPECT_LT(latencies.back(), 40.0) << output;
    }

    std::unique_ptr<ChildProcess> startProbe(const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv{SDL_PROBE_PATH, "hi", "--dump",
                                      (directory / "screen.ppm").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        auto probe = start(argv, "probe");
        EXPECT_TRUE(waitForOutput(*probe, "ready\n")) << probe->errors();
        return probe;
    }
    void expectShows(const std::string& window, const std::string& what) {
        auto shot = steadyScreenshot(window, 100ms);
        auto screen = readPpm(directory / "screen.ppm");
        ASSERT_TRUE(shot && screen) << what;
        ScaledMatch match = matchScaled(*shot, *screen);
        EXPECT_EQ(match.wrong, 0) << what << ": " << match.describe();
        EXPECT_EQ(match.barsLit, 0) << what << ": " << match.describe();
        EXPECT_EQ(match.neighbour, 0)
            << what << ": " << match.describe(); // the sharp scale, exactly
    }
};

TEST_F(SdlWindowTest, ShowsTheScreenStretchedToFourByThreeSharpAndLetterboxed) {
    struct Case {
        const char* edition;
        const char* title;
        int width, height; // default window
    } cases[] = {{"hi", "SIGNALHI", 1280, 960}, {"lo", "SIGNALLO", 640, 480}};
    for (const auto& c : cases) {
        auto probe = start(
            {SDL_PROBE_PATH, c.edition, "--dump", (directory / "screen.ppm").string()}, c.edition);
        ASSERT_TRUE(waitForOutput(*probe, "ready\n")) << probe->errors();
        std::string id = window(c.title);
        ASSERT_FALSE(id.empty()) << c.title;
        std::this_thread::sleep_for(100ms);
        auto shot = screenshot(id);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, c.width) << c.title;
        EXPECT_EQ(shot->height, c.height) << c.title;
        expectShows(id, std::string(c.title) + " at its default size");

        keys("a"); // the probe paints a square for every key
        ASSERT_TRUE(waitForOutput(*probe, "key char=97"));
        std::this_thread::sleep_for(100ms);
        expectShows(id, std::string(c.title) + " after a key");

        display->run("xdotool windowmove --sync " + id + " 0 0"); // all of it on the screen
        for (const char* size : {"1600 900", "700 1100"}) {
            display->run(std::string("xdotool windowsize --sync ") + id + " " + size);
            expectShows(id, std::string(c.title) + " resized to " + size);
        }
        // Only the square is drawn again, at a scale of no whole multiple either way: its
        // edges blend with the pixels around it, which must come out as in a whole picture.
        keys("b");
        ASSERT_TRUE(waitForOutput(*probe, "key char=98"));
        std::this_thread::sleep_for(100ms);
        expectShows(id, std::string(c.title) + " after a key at 700 x 1100");
        keys("Escape");
        EXPECT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    }
}

// The light of each lit stripe of the probe's pattern, one screen pixel wide with a dark one
// between, in units of the width (or height) it should cover.
struct Stripes {
    int start;     // the window pixel where the box begins along the line
    int count;     // window pixels of the box along it
    int source;    // screen pixels along it
    int first;     // the first lit stripe
    bool alongRow; // a row of the window, or a column
    int line;      // which row or column
};

// The light of each lit stripe, from the red channel (`lit` at full light).
std::vector<double> stripeLights(const Picture& shot, const Stripes& stripes, int lit) {
    const auto [start, count, source, first, alongRow, line] = stripes;
    const double scale = static_cast<double>(count) / source;
    std::vector<double> lights;
    for (int stripe = first; stripe + 2 < source; stripe += 2) {
        double light = 0;
        const int from = static_cast<int>(std::lround((stripe - 0.5) * scale));
        const int to = static_cast<int>(std::lround((stripe + 1.5) * scale));
        for (int i = from; i < to; ++i) {
            const std::uint32_t rgb =
                alongRow ? shot.at(start + i, line) : shot.at(line, start + i);
            light += static_cast<double>(rgb >> 16 & 255) / lit;
        }
        lights.push_back(light / scale);
    }
    return lights;
}

// Strokes one pixel wide come out equally bright and wide at a scale that is no whole
// multiple: a laptop's 1.36 x 1.87 and a projector's 2.06 x 2.82. The probe's top 40 rows are
// columns of colours 15 and 0 in turn, its left 40 columns rows of colours 14 and 0.
TEST_F(SdlWindowTest, EveryStrokeIsEquallyWideAtALaptopsAndAProjectorsScale) {
    auto probe = startProbe();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    display->run("xdotool windowmove --sync " + id + " 0 0");
    for (const char* size : {"871 654", "1318 988"}) {
        display->run(std::string("xdotool windowsize --sync ") + id + " " + size);
        auto shot = steadyScreenshot(id, 100ms);
        ASSERT_TRUE(shot) << size;
        const ScreenRect box = letterbox(shot->width, shot->height);
        // Red: colour 15 is 240, colour 14 is 224, colour 0 is none.
        std::vector<double> columns =
            stripeLights(*shot, {box.x, box.w, 640, 3, true, box.y + box.h * 20 / 350}, 240);
        std::vector<double> rows =
            stripeLights(*shot, {box.y, box.h, 350, 43, false, box.x + box.w * 20 / 640}, 224);
        for (const std::vector<double>* lights : {&columns, &rows}) {
            const auto [least, most] = std::minmax_element(lights->begin(), lights->end());
            EXPECT_GT(*least, 0.85) << size << (lights == &rows ? " rows" : " columns");
            EXPECT_LT(*most, 1.15) << size << (lights == &rows ? " rows" : " columns");
        }
    }
    keys("Escape");
    EXPECT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
}

// This X server has no window manager, as a kiosk: Alt+Enter must still cover the whole
// screen with the picture, and a second Alt+Enter give the window back as it was.
TEST_F(SdlWindowTest, FullScreenCoversTheScreenWithoutAWindowManagerAndComesBack) {
    auto probe = startProbe();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    expectShows(id, "the window before full screen");
    for (int round = 0; round < 2; ++round) {
        const std::string what = "round " + std::to_string(round + 1);
        keys("alt+Return");
        expectShows("root", what + ": full screen, the whole 1600 x 1200 screen");
        keys("alt+Return");
        auto shot = steadyScreenshot(id, 100ms);
        ASSERT_TRUE(shot) << what;
        EXPECT_EQ(shot->width, 1280) << what;
        EXPECT_EQ(shot->height, 960) << what;
        expectShows(id, what + ": the window again");
    }
    keys("Escape");
    EXPECT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
}

TEST_F(SdlWindowTest, KeysArriveAsPcKeyPressesWithinAFrameOfTheScreen) {
    auto probe = startProbe();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    keys("r shift+r F1 Up Home Delete Return BackSpace Tab ctrl+c period minus 8 KP_Enter "
         "alt+Return");
    display->run("xdotool type --delay 60 \xc3\xa8"); // a character the US keymap lacks
    std::this_thread::sleep_for(200ms);
    keys("Escape");
    ASSERT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    std::string expected = "key char=114 scan=19 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=82 scan=19 shift=1 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=-1 scan=59 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=-1 scan=72 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=-1 scan=71 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=-1 scan=83 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=13 scan=28 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=8 scan=14 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=9 scan=15 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=3 scan=46 shift=0 ctrl=1 alt=0 caps=0 num=0\n"
                           "key char=46 scan=52 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=45 scan=12 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=56 scan=9 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=13 scan=28 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=138 scan=0 shift=0 ctrl=0 alt=0 caps=0 num=0\n"
                           "key char=27 scan=1 shift=0 ctrl=0 alt=0 caps=0 num=0\n";
    std::string output = probe->output();
    std::string keyLines;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("key ", 0) == 0) {
            keyLines += line + "\n";
        }
    }
    EXPECT_EQ(keyLines, expected); // Alt+Enter is not among them: the window took it
    // Without a window manager the X server does not resize the window; the window's own
    // state shows that it took Alt+Enter.
    EXPECT_EQ(figures(output, "fullScreen"), std::vector<double>{1}) << output;
    auto latencies = figures(output, "keyToScreenMs");
    ASSERT_EQ(latencies.size(), 15u) << output; // every key but Esc changed the picture
    expectWithinAFrame(latencies, output);
}

TEST_F(SdlWindowTest, TonesStartSoundingWithinTwentyFiveMilliseconds) {
    auto probe = startProbe({"--tones", "20"});
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(20 * 3 * 55ms + 1s);
    keys("Escape");
    ASSERT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    std::string output = probe->output();
    auto tones = figures(output, "tones");
    ASSERT_EQ(tones.size(), 1u) << output;
    EXPECT_EQ(tones[0], 20) << output;
    // The first sample of each tone, on the program's clock: when its buffer was asked for,
    // plus the buffer still playing before it, plus its place in its own buffer.
    auto at = output.find("worstStartMs ");
    ASSERT_NE(at, std::string::npos);
    double worst = std::stod(output.substr(at + 13));
    EXPECT_LT(worst, 25.0) << output;
    EXPECT_NE(output.find("audioFrames 256"), std::string::npos) << output;
}

TEST_F(SdlWindowTest, EveryPresentedPictureReachesTheWindowBeforeTheSleepAfterIt) {
    // 60 pictures a millisecond apart: at most one render a display frame would show a few.
    auto probe = startProbe({"--burst", "60"});
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    keys("Escape");
    ASSERT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    std::string output = probe->output();
    auto at = output.find("burst 60 frames ");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(std::stoi(output.substr(at + 16)), 61) << "the test pattern, then each picture";
}

// The probe sleeps to the end of every clock tick; a sleep that ends on its moment is one
// wait (two, SDL's wait in whole milliseconds and then the rest, made two a tick).
TEST_F(SdlWindowTest, ASleepToTheNextTickIsOneWait) {
    auto probe = startProbe();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(500ms);
    const long before = mainThreadSleepsOf(probe->pid());
    std::this_thread::sleep_for(5s);
    const long sleeps = mainThreadSleepsOf(probe->pid()) - before;
    keys("Escape");
    ASSERT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    const double ticks = 5.0 * PitUnitsPerSecond / PitUnitsPerTick;
    RecordProperty("mainThreadSleeps", std::to_string(sleeps));
    EXPECT_LT(static_cast<double>(sleeps), 1.5 * ticks)
        << "the main thread slept " << sleeps << " times in 5 s, " << ticks << " ticks";
    auto wakes = probe->output().find("wakeLateMs median ");
    ASSERT_NE(wakes, std::string::npos) << probe->output();
    EXPECT_LT(std::stod(probe->output().substr(wakes + 18)), 0.5) << probe->output();
}

TEST_F(SdlWindowTest, WithoutASoundDeviceTheProgramRunsSilentlyAndSaysSoOnce) {
    auto probe = std::make_unique<ChildProcess>(
        std::vector<std::string>{SDL_PROBE_PATH, "hi", "--tones", "3"},
        std::vector<std::string>{"DISPLAY=" + display->name(), "SDL_AUDIODRIVER=nosuchdevice"},
        directory, directory / "probe.out");
    ASSERT_TRUE(waitForOutput(*probe, "ready\n")) << probe->errors();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(500ms);
    keys("Escape");
    ASSERT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    std::string errors = probe->errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("no audio device"), std::string::npos) << errors;
    EXPECT_NE(probe->output().find("tones 0 "), std::string::npos) << probe->output();
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheProgram) {
    auto probe = startProbe();
    std::string id = window("SIGNALHI");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(probe->waitForExit(5s), 0) << probe->errors() << stillRunning(*probe);
    EXPECT_NE(probe->output().find("frames "), std::string::npos) << "ended through its loop";
}

// An X display number no server listens on: SDL cannot reach it and would fall back to
// drawing nowhere.
std::string silentDisplay() {
    int number = 900;
    auto named = [](char first, int number) {
        std::string name(1, first);
        name += std::to_string(number);
        return name;
    };
    while (std::filesystem::exists(std::filesystem::path("/tmp/.X11-unix") / named('X', number))) {
        ++number;
    }
    return named(':', number);
}

TEST(SdlNoDisplayTest, WithoutADisplayTheProgramsSayHowToRunHeadless) {
    struct Session {
        std::string environment;
        bool onlyOurs; // with a silent X display, SDL's Wayland attempt may say why it failed
    };
    const Session sessions[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", true},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + silentDisplay() + " ", false},
    };
    for (const Session& session : sessions) {
        for (const char* program : {SIGNALHI_PATH, SIGNALLO_PATH}) {
            SCOPED_TRACE(session.environment + program);
            // A program that cannot reach its display must not run on unseen.
            std::string command =
                "timeout 20 " + session.environment + program + " 2>&1 >/dev/null";
            FILE* pipe = popen(command.c_str(), "r");
            ASSERT_TRUE(pipe);
            std::string errors;
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) {
                errors += buffer;
            }
            int status = pclose(pipe);
            EXPECT_EQ(WEXITSTATUS(status), 1);
            const auto lines = std::count(errors.begin(), errors.end(), '\n');
            if (session.onlyOurs) {
                EXPECT_EQ(lines, 1) << errors;
            }
            const std::string last =
                errors.substr(errors.rfind('\n', errors.size() >= 2 ? errors.size() - 2 : 0) + 1);
            EXPECT_NE(last.find("no display"), std::string::npos) << errors;
            EXPECT_NE(last.find("signalscript"), std::string::npos) << errors;
        }
    }
}

} // namespace
} // namespace trainer::testing
