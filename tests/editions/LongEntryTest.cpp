// A typed phrase long enough to scroll the text window, rubbed out again: Backspace stops at
// the window's first row and the picture above stays; the phrase loses every character
// rubbed out, also those that scrolled away. Both editions, through the script runner.

#include "support/MessageFiles.h"
#include "support/RunnerSession.h"

namespace trainer::testing {
namespace {

// Starts from the main menu and ends on the prompt, so that a following command types into the
// empty phrase.
constexpr const char* ToTheNewPhrase = "key 4\nuntil Torna al Menu principale\nkey 1\n"
                                       "until Return per finire)\n";

// The letters cycle through the alphabet, so a shorter result is the beginning of a longer one;
// the test relies on this to work out what is left of a phrase after Backspace.
std::string typedLetters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

std::string backspaces(int count) {
    std::string line = "key";
    for (int i = 0; i < count; ++i) {
        line += " Backspace";
    }
    return line + "\n";
}

// The pixels above the text window.
std::vector<std::uint8_t> aboveWindow(const RunnerSession& session, const std::string& shot,
                                      const ScreenProfile& profile) {
    PngImage image;
    EXPECT_TRUE(readPng(session.dir.path() / shot, image)) << shot;
    // windowTop counts text rows from 1, each 8 pixel lines high, with one byte per pixel: a
    // window at row 16 on a 320-pixel-wide screen gives 15 * 8 * 320 = 38400 bytes.
    const auto end = static_cast<std::size_t>(profile.windowTop - 1) * 8 * profile.width;
    if (image.pixels.size() < end) {
        return {};
    }
    return {image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST(LongEntry, BackspaceStopsAtTheWindowsFirstRowAndThePhraseLosesWhatWasRubbedOut) {
    struct Case {
        int typed;
        int rubbedOut;
    };
    // Rub out everything, leave 100 letters that have scrolled away, and press Backspace 100 times
    // more than there are letters.
    const Case cases[] = {{1500, 1500}, {1500, 1400}, {1500, 1600}};
    for (const Edition edition : {Edition::Hi, Edition::Lo}) {
        const ScreenProfile& profile = profileOf(edition);
        for (const Case& c : cases) {
            RunnerSession session(Edition::Lo);
            const std::string context = std::string(profile.programName) + ", " +
                                        std::to_string(c.typed) + " typed, " +
                                        std::to_string(c.rubbedOut) + " rubbed out";
            // Both shots are taken before Return, so they differ only by what typing and rubbing
            // out did to the screen.
            const ScriptResult result = session.run(
                std::string(ToMainMenu) + ToTheNewPhrase + "shot " +
                    session.shotPath("before.png") + "\ntype " + typedLetters(c.typed) + "\n" +
                    backspaces(c.rubbedOut) + "type ciao\nwait 0.2\nscreen\nshot " +
                    session.shotPath("after.png") + "\nkey Return\nkey Return\n" +
                    "until Torna al Menu principale\n",
                edition);
            const Screen screen = screenOf(result, 0, edition);
            // This holds even with 100 letters left: they are still in the phrase but no longer on
            // the screen.
            EXPECT_EQ(screen.row(profile.windowTop), "ciao") << context;
            EXPECT_TRUE(aboveWindow(session, "after.png", profile) ==
                        aboveWindow(session, "before.png", profile))
                << context << ": the picture above the window changed";
            // 1500 - 1600 is clamped to 0, so only "ciao" is expected in the file.
            const std::string kept = typedLetters(std::max(c.typed - c.rubbedOut, 0));
            EXPECT_EQ(session.dir.read("messaggi.1"), kept + "ciao\r\n") << context;
        }
    }
}

} // namespace
} // namespace trainer::testing
