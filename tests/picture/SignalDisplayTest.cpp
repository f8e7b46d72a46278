// Signals through the whole device: the picture on the framebuffer, the tones and the clock.
#include "picture/SignalDisplay.h"
#include "picture/ScenePicture.h"
#include "support/TestMachine.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <functional>

namespace trainer::testing {
namespace {

// Runs dots and dashes on a simulated machine and compares framebuffer pixels, the tone log and
// the clock with fixed expectations. A fixture prepares the flag image, draws the scene and puts
// the figure at rest; a test then changes the settings and sends signals. A hook called from
// inside the waits lets a test look at the screen while a signal is held, or throw to break it
// off. Day signals must give the resting picture back, night ones light and darken a lamp
// rectangle. The last tests check the scene drawing itself.
struct Interrupted {}; // stands for the R and Esc keys, which never come back into a signal

// The sleep hook captures this, so a Stage has to stay where it was built. Sound on, speed 6 and
// day are the starting settings that tests override before signalling.
struct Stage {
    explicit Stage(const ScreenProfile& profile = egaProfile) : machine(profile) {
        trainer.settings.sound = 1;
        trainer.settings.speed = 6;
        trainer.settings.dayNight = 'd';
        // The hook looks at duringWait on each call, so a test can set, replace or clear it
        // between signals. An exception thrown there passes out through the signal being shown.
        machine.platform.onSleep = [this](PitTime deadline) {
            if (duringWait) {
                duringWait();
            }
            // Answering with the deadline itself lets a wait end exactly when it was due, which
            // keeps the measured times repeatable.
            return deadline;
        };
        // The flag image has to exist before the figure that holds the flags is put at rest.
        ScenePicture::prepareFlag(trainer);
        ScenePicture::drawScene(trainer);
        ScenePicture::putFigureAtRest(trainer);
    }

    // This is a reference to the live framebuffer, so a test that needs the earlier picture has to
    // copy it into a vector of its own first.
    const std::vector<std::uint8_t>& pixels() const { return machine.device.framebuffer().pixels; }
    int at(int x, int y) const { return machine.device.pixel({x, y}); }
    double seconds() { return pitToSeconds(machine.platform.now()); }

    TestMachine machine;
    // Declared after machine because it is built on machine.device; members are built in order of
    // declaration and destroyed in reverse.
    Trainer trainer{machine.device};
    std::function<void()> duringWait;
};

class SignalsInBothEditions : public ::testing::TestWithParam<const ScreenProfile*> {};
// The program name becomes the suffix of the test's name, so it must differ between the two
// profiles and hold only characters that GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Signals, SignalsInBothEditions,
                         ::testing::Values(&egaProfile, &cgaProfile),
                         [](const auto& info) { return info.param->programName; });

TEST_P(SignalsInBothEditions, ADayDotOrDashLeavesTheWholeScreenAsItWas) {
    Stage s(*GetParam());
    const std::vector<std::uint8_t> atRest = s.pixels();
    SignalDisplay::showDot(s.trainer);
    EXPECT_EQ(s.pixels(), atRest);
    SignalDisplay::showDash(s.trainer);
    EXPECT_EQ(s.pixels(), atRest);
    s.trainer.settings.speed = 9;
    // Two hundred signals in a row let small leftovers add up. The single checks above are still
    // needed, since a leftover that a second drawing undoes would vanish over an even count.
    for (int i = 0; i < 100; ++i) {
        SignalDisplay::showDot(s.trainer);
        SignalDisplay::showDash(s.trainer);
    }
    EXPECT_EQ(s.pixels(), atRest);
}

TEST_P(SignalsInBothEditions, ASignalLeftWithItsArmsUpIsMadeWholeByTheNextOne) {
    for (const auto signal : {&SignalDisplay::showDot, &SignalDisplay::showDash}) {
        Stage s(*GetParam());
        const std::vector<std::uint8_t> atRest = s.pixels();
        // Throws at the first wait, when the arms are already raised and nothing has lowered them
        // yet.
        s.duringWait = [] { throw Interrupted{}; };
        EXPECT_THROW(signal(s.trainer), Interrupted);
        EXPECT_NE(s.pixels(), atRest);
        // An empty function makes the hook skip the call; otherwise the following signal would be
        // interrupted too.
        s.duringWait = nullptr;
        SignalDisplay::showDash(s.trainer);
        EXPECT_EQ(s.pixels(), atRest);
        // In the second round a dot comes after the interruption, and the picture is compared only
        // after one further signal of the interrupted kind.
        s.duringWait = [] { throw Interrupted{}; };
        EXPECT_THROW(signal(s.trainer), Interrupted);
        s.duringWait = nullptr;
        SignalDisplay::showDot(s.trainer);
        signal(s.trainer);
        EXPECT_EQ(s.pixels(), atRest);
    }
}

// The arms while a signal is held: a dot raises the left one only, a dash both.
TEST_P(SignalsInBothEditions, TheHeldSignalShowsTheRaisedArms) {
    const bool ega = GetParam() == &egaProfile;
    const Point leftUpFlag = ega ? Point{155, 60} : Point{76, 34}; // inside the raised flags
    const Point rightUpFlag = ega ? Point{485, 60} : Point{242, 34};
    const Point leftDownFlag = ega ? Point{245, 160} : Point{122, 88}; // inside the resting ones
    const Point rightDownFlag = ega ? Point{395, 160} : Point{197, 88};
    Stage s(*GetParam());
    const std::vector<std::uint8_t> atRest = s.pixels();
    // Colour 0 is the background at the chosen points, so any other colour there means a flag. The
    // assertions below confirm this for the resting picture before it is relied on.
    auto shown = [&](Point p) { return s.at(p.x, p.y) != 0; };
    ASSERT_TRUE(shown(leftDownFlag));
    ASSERT_TRUE(shown(rightDownFlag));
    ASSERT_FALSE(shown(leftUpFlag));

    // Each entry holds left raised, left resting, right raised, right resting, in that order. A
    // held dot therefore reads true, false, false, true.
    std::vector<std::array<bool, 4>> held;
    bool dot = true;
    s.duringWait = [&] {
        held.push_back(
            {shown(leftUpFlag), shown(leftDownFlag), shown(rightUpFlag), shown(rightDownFlag)});
        // The right half of the screen never changes during a dot.
        if (dot) {
            // Pixels are stored row by row, so i % w is the column and i / w the row. With a width
            // of 640, index 102795 is column 395 of row 160, which lies in the right half. A
            // failed ASSERT in here leaves only the lambda, not the test.
            const int w = s.machine.device.framebuffer().width;
            for (std::size_t i = 0; i < atRest.size(); ++i) {
                if (static_cast<int>(i % w) >= w / 2) {
                    ASSERT_EQ(s.pixels()[i], atRest[i]) << i % w << "," << i / w;
                }
            }
        }
    };
    SignalDisplay::showDot(s.trainer);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(held.back(), (std::array<bool, 4>{false, true, false, true})); // recovering

    held.clear();
    // The hook sees this flag by reference. It must be cleared before the dash, which raises the
    // right arm and so does change the right half.
    dot = false;
    SignalDisplay::showDash(s.trainer);
    EXPECT_EQ(held.front(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(held.back(), (std::array<bool, 4>{false, true, false, true}));
}

TEST_P(SignalsInBothEditions, ADayDotIsHeldThenTonedThenRecovered) {
    Stage s(*GetParam());
    const double start = s.seconds();
    SignalDisplay::showDot(s.trainer);
    const double took = s.seconds() - start;
    // The hold of 1.7 s ends in the tone and the recovery takes about 0.204 s more, 1.904 s in
    // all.
    EXPECT_NEAR(took, 1.7 + 0.204, 0.12);
    // The reference follows the log as it grows, so the later size checks count the tones of all
    // signals so far.
    const auto& tones = s.machine.device.toneLog();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].hertz, 1000.0f);
    EXPECT_EQ(tones[0].ticks, 2.0f);
    EXPECT_NEAR(pitToSeconds(tones[0].requestedAt) - start, 1.7, 0.06);

    SignalDisplay::showDash(s.trainer);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[1].ticks, 7.0f);

    s.trainer.settings.sound = 0;
    SignalDisplay::showDot(s.trainer);
    SignalDisplay::showDash(s.trainer);
    EXPECT_EQ(tones.size(), 2u);
}

// The device is told ahead when each tone is due, so that a sound output that rests can be
// ready for it; a signal without a tone (a dash by night, or with the sound off) tells it
// nothing.
TEST(SignalsAhead, EachToneIsExpectedWhenItComes) {
    const struct {
        const char* dayNight;
        float sound;
        void (*signal)(Trainer&);
        std::size_t tones;
    } rows[] = {
        {"d", 1, &SignalDisplay::showDot, 1}, {"d", 1, &SignalDisplay::showDash, 1},
        {"n", 1, &SignalDisplay::showDot, 1}, {"n", 1, &SignalDisplay::showDash, 0},
        {"d", 0, &SignalDisplay::showDot, 0}, {"n", 0, &SignalDisplay::showDot, 0},
    };
    for (const auto& r : rows) {
        // A new stage for each row starts with an empty tone log, so the counts belong to that one
        // signal.
        Stage s;
        s.trainer.settings.dayNight = r.dayNight;
        s.trainer.settings.sound = r.sound;
        std::vector<std::pair<PitTime, PitTime>> expected; // when told, and the time told
        s.machine.platform.onToneExpected = [&](PitTime at) {
            expected.push_back({s.machine.platform.now(), at});
        };
        r.signal(s.trainer);
        const auto& tones = s.machine.device.toneLog();
        ASSERT_EQ(tones.size(), r.tones) << r.dayNight << " " << r.sound;
        ASSERT_EQ(expected.size(), r.tones) << r.dayNight << " " << r.sound;
        // Only these rows have a first entry to read in both lists. The limit of 1.6 s sits just
        // under the 1.7 s hold, leaving room for rounding to ticks.
        if (r.tones == 1) {
            // Told at the start of the hold that ends in the tone, to within a tick of it.
            EXPECT_GE(tones[0].startsAt - expected[0].first, secondsToPit(1.6)) << r.dayNight;
            EXPECT_NEAR(pitToSeconds(tones[0].startsAt), pitToSeconds(expected[0].second), 0.06)
                << r.dayNight;
        }
    }
}

// ---- Night -------------------------------------------------------------------------------

struct LampSample {
    double at;
    int colour;
};

TEST(NightSignals, ADotThenADashLightTheLampForTheirHoldsWithTheDotsToneOnly) {
    Stage s;
    s.trainer.settings.dayNight = 'n';
    std::vector<LampSample> samples;
    // The point (320,175) lies inside the lamp, so its colour tells lit (14) from dark (0).
    s.duringWait = [&] { samples.push_back({s.seconds(), s.at(320, 175)}); };
    const double start = s.seconds();
    SignalDisplay::showDot(s.trainer);
    const double dotEnded = s.seconds();
    const auto& tones = s.machine.device.toneLog();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].ticks, 2.0f);
    EXPECT_NEAR(pitToSeconds(tones[0].requestedAt), dotEnded, 1e-9); // no Recovery after it
    SignalDisplay::showDash(s.trainer);
    EXPECT_EQ(tones.size(), 1u);
    const double end = s.seconds();

    // The lamp's phases, from the samples taken at every pass of the waits.
    std::vector<std::pair<int, double>> phases; // colour, when it began
    // Runs of equal colour are folded into one phase that begins at the first sample of the run.
    // The dot ends dark and the dash starts lit, so the two signals never merge.
    for (const LampSample& sample : samples) {
        if (phases.empty() || phases.back().first != sample.colour) {
            phases.push_back({sample.colour, sample.at});
        }
    }
    ASSERT_EQ(phases.size(), 4u);
    const int colours[] = {14, 0, 14, 0};
    const double lengths[] = {1.7, 1.7, 4.59, 4.59};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(phases[i].first, colours[i]);
        // The last phase has no successor and runs to the end of the dash. The phases begin near
        // 0, 1.7, 3.4 and 7.99 s, and the whole ends near 12.58 s.
        const double ends = i + 1 < 4 ? phases[i + 1].second : end;
        EXPECT_NEAR(ends - phases[i].second, lengths[i], 0.06) << i;
    }
    EXPECT_NEAR(phases[0].second, start, 1e-9);
    EXPECT_NEAR(end - start, 2 * 1.7 + 2 * 4.59, 0.12);
}

TEST(NightSignals, TheLampCoversItsRectangleExactlyAndStaysTheViewport) {
    Stage s;
    s.trainer.settings.dayNight = 'N';
    s.trainer.settings.speed = 9;
    // Colour 5 is neither the lit nor the dark colour of the lamp, so any pixel the lamp touches
    // outside its edges would show.
    s.machine.device.fillBox({0, 0}, {639, 349}, 5);
    s.duringWait = [&] {
        if (s.at(320, 175) == 14) {
            EXPECT_EQ(s.at(95, 1), 14);
            EXPECT_EQ(s.at(545, 349), 14);
            EXPECT_EQ(s.at(94, 1), 5);
            EXPECT_EQ(s.at(546, 349), 5);
            EXPECT_EQ(s.at(95, 0), 5);
        }
    };
    SignalDisplay::showDot(s.trainer);
    EXPECT_EQ(s.at(95, 1), 0);
    EXPECT_EQ(s.at(545, 349), 0);
    EXPECT_EQ(s.at(94, 1), 5);
    // Later drawing is clipped to the lamp until the viewport is reset.
    s.machine.device.setPixel({10, 10}, 3);
    // The point is given and read back in whole-screen coordinates: the viewport clips but does
    // not shift the origin to the lamp's corner.
    s.machine.device.setPixel({100, 10}, 3);
    EXPECT_EQ(s.at(10, 10), 5);
    EXPECT_EQ(s.at(100, 10), 3);
}

TEST(NightSignals, WithSoundOffNoToneAndTheSameTiming) {
    double took[2];
    for (float sound : {0.0f, 1.0f}) {
        Stage s;
        s.trainer.settings.dayNight = 'n';
        s.trainer.settings.sound = sound;
        const double start = s.seconds();
        SignalDisplay::showDot(s.trainer);
        SignalDisplay::showDash(s.trainer);
        took[static_cast<int>(sound)] = s.seconds() - start;
        EXPECT_EQ(s.machine.device.toneLog().size(), sound == 1 ? 1u : 0u);
    }
    // Exact equality is meant: both runs start alike on the simulated clock, so even a tick added
    // by the tone would show.
    EXPECT_EQ(took[0], took[1]);
}

TEST(NightSignals, TheEditionWithoutNightSignalsByDay) {
    Stage s(cgaProfile);
    s.trainer.settings.dayNight = 'n';
    const std::vector<std::uint8_t> atRest = s.pixels();
    bool armUp = false;
    // The flag stays true once the arm was seen raised, since later waits find it lowered again.
    s.duringWait = [&] { armUp = armUp || s.at(76, 34) != 0; };
    SignalDisplay::showDot(s.trainer);
    EXPECT_TRUE(armUp);
    EXPECT_EQ(s.pixels(), atRest);
}

// ---- The scene through the device --------------------------------------------------------

// Drawn again after a night transmission, the figure differs only in the pocket lines that
// take the text colour then in force.
TEST(ScenePicture, TheSceneTakesTheTextColourForItsPocketLines) {
    Stage first;
    const std::vector<std::uint8_t> atStartUp = first.pixels();
    EXPECT_EQ(first.at(292, 125), 15); // the left pocket's bottom line, initial colour
    // Only the drawing is repeated. The flag image prepared at the start is still in the trainer
    // and serves again.
    first.machine.device.clearScreen();
    first.machine.device.setColor(3, 0);
    ScenePicture::drawScene(first.trainer);
    ScenePicture::putFigureAtRest(first.trainer);
    EXPECT_EQ(first.at(292, 125), 3);
    EXPECT_EQ(first.at(285, 118), 1); // its first line keeps colour 1
    const int width = first.machine.device.framebuffer().width;
    int differing = 0;
    for (std::size_t i = 0; i < atStartUp.size(); ++i) {
        if (first.pixels()[i] != atStartUp[i]) {
            ++differing;
            EXPECT_EQ(atStartUp[i], 15);
            EXPECT_EQ(first.pixels()[i], 3);
            const int x = static_cast<int>(i % width);
            const int y = static_cast<int>(i / width);
            EXPECT_TRUE((x >= 285 && x <= 299) || (x >= 341 && x <= 355)) << x;
            EXPECT_TRUE(y >= 112 && y <= 125) << y;
        }
    }
    // Guards against a loop that found too little. The two bottom lines alone could give at most
    // 30 pixels, 15 for each pocket, so other lines must have changed colour too.
    EXPECT_GT(differing, 40);
}

TEST(ScenePicture, TheCgaFlagHangsFromTheLeftHandAtRest) {
    TestMachine machine(cgaProfile);
    Trainer t(machine.device);
    ScenePicture::prepareFlag(t);
    for (std::uint8_t p : machine.device.framebuffer().pixels) {
        ASSERT_EQ(p, 0);
    }
    EXPECT_EQ(t.flagImage.width, 51);
    EXPECT_EQ(t.flagImage.height, 50);
    // On a black screen XOR leaves the image's own colours. With its corner at (98,73), screen
    // point (122,74) is image point (24,1), the first coloured one checked, while those above and
    // to the left are empty.
    machine.device.putImageXor({98, 73}, t.flagImage);
    EXPECT_EQ(machine.device.pixel({122, 74}), 2);
    EXPECT_EQ(machine.device.pixel({122, 73}), 0);
    EXPECT_EQ(machine.device.pixel({121, 74}), 0);
}

} // namespace
} // namespace trainer::testing
