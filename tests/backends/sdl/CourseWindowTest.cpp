// The course in a window on an X server of the test's own: the flags follow the tone.
#include "WindowFixture.h"

#include <fstream>
#include <thread>

namespace trainer::testing {
namespace {

class CourseWindowTest : public WindowFixture {};

// A new learner's first lesson by sound and flags, 20 s of it: about fifty tones, each
// raising the arms at its start and lowering them at its end. Every changed picture must be
// in the window within one display frame of its tone's edge; for that the sleeps end on
// their moment (not on the next whole millisecond), and moved arms put only their part of
// the window on the display (both arms' box is a third of it), not all of it.
TEST_F(CourseWindowTest, TheFlagsReachTheWindowWithinAFrameOfEachToneEdge) {
    auto program = start({SDL_PROBE_PATH, "corso", "--program", directory.string()});
    std::string id = window("Corso di segnalazione");
    ASSERT_FALSE(id.empty()) << program->errors();
    std::this_thread::sleep_for(500ms);
    for (const char* step : {"n", "a Return", "Return", "1"}) { // a new learner, lesson 1
        keys(step);
        std::this_thread::sleep_for(400ms);
    }
    std::this_thread::sleep_for(20s);
    ASSERT_TRUE(display->closeWindow(id));
    ASSERT_EQ(program->waitForExit(5s), 0) << program->errors();
    const std::string output = program->output();

    auto edges = figures(output, "edges");
    ASSERT_EQ(edges.size(), 1u) << output;
    EXPECT_GE(edges[0], 40) << output;
    auto worst = output.find("worst ", output.find("edgeLagMs"));
    auto frame = output.find("frameMs ");
    ASSERT_TRUE(worst != std::string::npos && frame != std::string::npos) << output;
    EXPECT_LE(std::stod(output.substr(worst + 6)), std::stod(output.substr(frame + 8))) << output;

    auto wakes = output.find("wakeLateMs median ");
    ASSERT_NE(wakes, std::string::npos) << output;
    EXPECT_LT(std::stod(output.substr(wakes + 18)), 0.5) << output;

    auto put = output.find("putPercent median ");
    ASSERT_NE(put, std::string::npos) << output;
    EXPECT_LT(std::stod(output.substr(put + 18)), 50.0) << output;
}

} // namespace
} // namespace trainer::testing
