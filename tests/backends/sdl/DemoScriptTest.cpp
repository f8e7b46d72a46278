// The demonstration that ./run.sh plays where no window can open.
#include "Picture.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace trainer::testing {
namespace {

// One edition's run of the demonstration and what it must leave behind. The test walks a table of
// these, so another edition needs only another row.
struct Demo {
    const char* edition;
    const char* script;
    int width;
    std::vector<const char*> shots; // in the order played, each a different moment
    const char* lastScreenText;     // a line of the text screen that demo.txt ends with
};

// A file that cannot be opened gives an empty string, so it shows up as a failed search in the
// caller.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DemoScriptTest, PlaysThroughInEveryEditionAndWritesItsPicturesSoundAndText) {
    const std::vector<const char*> trainerShots = {"1-title-page.png", "2-main-menu.png",
                                                   "3-scout-signalling.png", "4-phrase-sent.png",
                                                   "5-alphabet-card.png"};
    const Demo demos[] = {
        {"hi", DEMO_SCRIPT_PATH, 640, trainerShots, "Batti un tasto per continuare..."},
        {"lo", DEMO_SCRIPT_PATH, 320, trainerShots, "Batti un tasto per vedere il resto..."},
        {"corso",
         COURSE_DEMO_SCRIPT_PATH,
         640,
         {"1-learners.png", "2-menu.png", "3-sending.png", "4-result.png", "5-progress.png"},
         "1. Lezione: gruppi di cinque"},
    };
    for (const Demo& demo : demos) {
        TemporaryDirectory scratch;
        const std::filesystem::path& directory = scratch.path();
        // The unnamed stream closes at the end of this statement, so the message is on disk before
        // the command starts.
        std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
        // The cd makes the relative names, demo.wav and the script's pictures, land in the scratch
        // directory. Errors go into demo.txt too, so a failed run leaves its messages there.
        std::string command = "cd " + directory.string() + " && " + SIGNALSCRIPT_PATH +
                              " --edition " + demo.edition + " --wav demo.wav " + demo.script +
                              " >demo.txt 2>&1";
        const int status = std::system(command.c_str());
        // The directory must be kept before the assertion below, which leaves the test at once and
        // destroys scratch; the failure message points to it.
        if (status != 0) {
            scratch.keep();
        }
        ASSERT_EQ(status, 0) << demo.edition << ": see " << directory;
        for (const char* shot : demo.shots) {
            auto picture = readPng(directory / shot);
            ASSERT_TRUE(picture) << demo.edition << " " << shot;
            EXPECT_EQ(picture->width, demo.width);
        }
        // The demonstration's screens are all different moments.
        for (std::size_t i = 1; i < demo.shots.size(); ++i) {
            // Both pictures can be dereferenced because the loop above has asserted that each one
            // reads. Each is compared with the one before it.
            EXPECT_NE(*readPng(directory / demo.shots[i - 1]), *readPng(directory / demo.shots[i]))
                << demo.edition << " " << demo.shots[i];
        }
        // Twenty-odd seconds of sound: 44 100 frames of 2 bytes a second.
        EXPECT_GT(std::filesystem::file_size(directory / "demo.wav"), 20u * 44100 * 2)
            << demo.edition;
        // demo.txt: the text screen at the end, then the tones played.
        const std::string text = contentsOf(directory / "demo.txt");
        EXPECT_NE(text.find("screen at "), std::string::npos) << demo.edition << ": " << text;
        EXPECT_NE(text.find(demo.lastScreenText), std::string::npos) << demo.edition;
        // The leading newline accepts the heading only at the start of a line that follows
        // another.
        EXPECT_NE(text.find("\ntone at "), std::string::npos) << demo.edition;
    }
}

} // namespace
} // namespace trainer::testing
