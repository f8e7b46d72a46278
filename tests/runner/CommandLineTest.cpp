/*
 * Gives parseCommandLine lists of arguments and checks the optional it returns. An accepted line
 * carries the options, the script file and the help and version flags; a refused one is empty and
 * leaves its message in the error string passed in.
 */
#include "runner/CommandLine.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

TEST(CommandLine, TakesTheEditionDirectoryClockSoundAndScript) {
    std::string error;
    auto line = parseCommandLine(
        {"--edition", "lo", "--dir", "msgs", "--realtime", "--wav", "out.wav", "session.txt"},
        error);
    // Stops the test here on a refusal, since reading through an empty optional is undefined.
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->options.edition, Edition::Lo);
    EXPECT_EQ(line->options.directory, "msgs");
    EXPECT_TRUE(line->options.realtime);
    EXPECT_EQ(line->options.wavFile, std::filesystem::path("out.wav"));
    EXPECT_EQ(line->scriptFile, std::filesystem::path("session.txt"));

    // An empty list is valid and gives the defaults: the Hi edition, the current directory, and
    // neither realtime, a sound file nor a script.
    auto defaults = parseCommandLine({}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->options.edition, Edition::Hi);
    EXPECT_FALSE(defaults->options.course);
    EXPECT_EQ(defaults->options.directory, ".");
    EXPECT_FALSE(defaults->options.realtime);
    EXPECT_FALSE(defaults->options.wavFile.has_value());
    EXPECT_FALSE(defaults->scriptFile.has_value());

    auto fromStdin = parseCommandLine({"--edition", "hi", "-"}, error);
    ASSERT_TRUE(fromStdin.has_value());
    // A lone dash is accepted rather than refused as an unknown option, and leaves the script file
    // unset, just as giving no argument does.
    EXPECT_FALSE(fromStdin->scriptFile.has_value());
    EXPECT_FALSE(fromStdin->options.course);

    // The course runs on SIGNALHI's screen.
    auto course = parseCommandLine({"--edition", "corso"}, error);
    ASSERT_TRUE(course.has_value()) << error;
    EXPECT_TRUE(course->options.course);
    EXPECT_EQ(course->options.edition, Edition::Hi);
}

// Asking for help or the version is a successful parse, so a caller has to look at the two flags
// before using the options.
TEST(CommandLine, HelpAndVersionAreAskedForApart) {
    const struct {
        std::vector<std::string> arguments;
        bool help;
        bool version;
    } cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--version"}, false, true},
        {{"session.txt"}, false, false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto line = parseCommandLine(c.arguments, error);
        ASSERT_TRUE(line.has_value()) << error;
        EXPECT_EQ(line->help, c.help) << c.arguments[0];
        EXPECT_EQ(line->version, c.version) << c.arguments[0];
    }
}

TEST(CommandLine, BadOptionsAreRefusedWithWhatIsWrong) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--edition", "mid"}, "--edition takes hi, lo or corso, not 'mid'"},
        {{"--edition"}, "--edition needs a value"},
        {{"--dir"}, "--dir needs a value"},
        {{"a.txt", "--wav"}, "--wav needs a value"},
        {{"--fast"}, "unknown option --fast"},
        {{"-x"}, "unknown option -x"},
        {{"a.txt", "b.txt"}, "only one script file may be given"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(arguments, error).has_value()) << expected;
        // The whole text is compared, so rewording a message in the parser means changing the
        // table too. A value option at the very end, as in "a.txt --wav", must report the missing
        // value.
        EXPECT_EQ(error, expected);
    }
}

} // namespace
} // namespace trainer
