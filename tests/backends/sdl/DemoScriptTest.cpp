// The demonstration that ./run.sh plays where no window can open.
#include "Picture.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace trainer::testing {
namespace {

TEST(DemoScriptTest, PlaysThroughInBothEditionsAndWritesItsPicturesAndSound) {
    for (const char* edition : {"hi", "lo"}) {
        TemporaryDirectory scratch;
        const std::filesystem::path& directory = scratch.path();
        std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
        std::string command = "cd " + directory.string() + " && " + SIGNALSCRIPT_PATH +
                              " --edition " + edition + " --wav demo.wav " + DEMO_SCRIPT_PATH +
                              " >demo.txt 2>&1";
        const int status = std::system(command.c_str());
        if (status != 0) {
            scratch.keep();
        }
        ASSERT_EQ(status, 0) << edition << ": see " << directory;
        for (const char* shot : {"1-title-page.png", "2-main-menu.png", "3-scout-signalling.png",
                                 "4-phrase-sent.png", "5-alphabet-card.png"}) {
            auto picture = readPng(directory / shot);
            ASSERT_TRUE(picture) << edition << " " << shot;
            EXPECT_EQ(picture->width, std::string(edition) == "hi" ? 640 : 320);
        }
        // The demonstration's screens are all different moments.
        EXPECT_NE(*readPng(directory / "3-scout-signalling.png"),
                  *readPng(directory / "4-phrase-sent.png"));
        EXPECT_NE(*readPng(directory / "1-title-page.png"),
                  *readPng(directory / "2-main-menu.png"));
        // Twenty-odd seconds of sound: 44 100 frames of 2 bytes a second.
        EXPECT_GT(std::filesystem::file_size(directory / "demo.wav"), 20u * 44100 * 2) << edition;
    }
}

} // namespace
} // namespace trainer::testing
