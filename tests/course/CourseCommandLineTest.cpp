/*
 * Runs the course's command line in-process, with string streams for input, output and errors, and
 * judges it by exit status, messages and the sound files it writes. The WAV files are decoded back
 * to dots and dashes, so the tests compare what would be heard rather than stored bytes. Statuses
 * are kept apart throughout: 0 for success, 1 for a run that fails, 2 for arguments that are
 * refused.
 */
#include "course/CourseCommandLine.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(std::vector<std::string> args, const std::string& input = "") {
    // The views point into args, which therefore has to outlive the call below.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCourseCommandLine(views, in, out, err);
    return {status, out.str(), err.str()};
}

// The Morse of a 16-bit WAV: each burst of sound a dot or a dash by its length against the
// shortest, letters parted by a blank where the silence is longer than two dots.
std::string morseOf(const std::string& bytes) {
    std::vector<std::pair<std::size_t, std::size_t>> bursts; // start, end
    // The samples start after a header of 44 bytes and take two bytes each.
    const std::size_t count = (bytes.size() - 44) / 2;
    // The low byte comes first. Going through an unsigned byte keeps a negative char from
    // spreading its sign over the high byte.
    auto sample = [&](std::size_t k) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * k]) |
                                         static_cast<std::uint8_t>(bytes[45 + 2 * k]) << 8);
    };
    for (std::size_t k = 0; k < count; ++k) {
        if (sample(k) == 0) {
            continue;
        }
        // A tone passes through zero as it swings, so silences under 100 samples do not end a
        // burst. At 44100 samples a second that is about 2.3 ms, while a dot at 25 words a minute
        // lasts 48 ms.
        if (!bursts.empty() && k - bursts.back().second < 100) {
            bursts.back().second = k + 1; // a zero crossing inside the tone
        } else {
            bursts.push_back({k, k + 1});
        }
    }
    // The shortest burst is taken for a dot, so the speed need not be known, but the text must
    // contain at least one dot.
    std::size_t dot = SIZE_MAX;
    for (auto [start, end] : bursts) {
        dot = std::min(dot, end - start);
    }
    std::string code;
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        // Silence is one dot long inside a letter, three between letters and seven between words,
        // so two dots divide the first from the others. A word gap therefore also gives a single
        // blank.
        if (i > 0 && bursts[i].first - bursts[i - 1].second > 2 * dot) {
            code += ' ';
        }
        // A dash lasts three dots, so the same limit of two tells it from a dot.
        code += bursts[i].second - bursts[i].first > 2 * dot ? '-' : '.';
    }
    return code;
}

TEST(CourseCommandLineTest, WithoutArgumentsTheWindowedProgramStarts) {
    // The value -1 lies outside the statuses 0, 1 and 2 that the other tests expect of a finished
    // run.
    EXPECT_EQ(run({}).status, -1);
}

TEST(CourseCommandLineTest, HelpListsEveryOption) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Each option is looked for together with its placeholder, so the help has to show which ones
    // take a value.
    for (const char* option : {"--wav FILE", "--mp3 FILE", "--wpm C", "--effective E", "--tone HZ",
                               "--rise MS", "--lesson N", "--minutes M", "--seed S", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST(CourseCommandLineTest, ArgumentsThatDoNotFitAreRefusedWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case breaks one rule: no output file, two of them, a bad number, a missing value, an
    // unknown option, a lesson together with a text, or two texts.
    for (const Case& c :
         {Case{{"--wpm", "20"}, "serve --wav FILE oppure --mp3 FILE"},
          Case{{"--wav", "a.wav", "--mp3", "a.mp3"}, "uno dei due"},
          Case{{"--wav", "a.wav", "--lesson", "0"}, "--lesson vuole un numero intero"},
          Case{{"--wav", "a.wav", "--lesson", "2.5"}, "--lesson vuole un numero intero"},
          Case{{"--wav", "a.wav", "--tone"}, "--tone vuole un valore"},
          Case{{"--wav", "a.wav", "--volume", "3"}, "opzione sconosciuta --volume"},
          Case{{"--wav", "a.wav", "--lesson", "2", "testo.txt"}, "non tutti e due"},
          Case{{"--wav", "a.wav", "uno.txt", "due.txt"}, "un solo file di testo"}}) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("uso: signalcorso"), std::string::npos);
    }
}

// Each number option refused when out of its range or not a number, in one line naming the
// option and its range, with the usage, status 2 and no file written; its edges are taken.
TEST(CourseCommandLineTest, ANumberOutOfRangeOrMalformedIsRefusedAndNothingWritten) {
    struct Case {
        std::vector<std::string> options;
        std::string line; // empty: taken
    };
    const std::string wpm = "--wpm vuole un numero da 5 a 40, non ";
    const std::string tone = "--tone vuole un numero da 400 a 1000, non ";
    const std::string rise = "--rise vuole un numero da 1 a 10, non ";
    const std::string minutes = "--minutes vuole un numero da più di 0 a 600, non ";
    const std::string lesson = "--lesson vuole un numero intero da 1 a 35, non ";
    // A refused value is quoted at the end of the line as it was typed, trailing blank included.
    // Decimals may use a comma or a point, but exponents, hexadecimal and a missing leading digit
    // are refused. The upper limit of --effective follows --wpm: 16 is refused at 15 words a
    // minute, and 21 when --wpm is left at 20.
    const Case cases[] = {
        {{"--wpm", "4.9"}, wpm + "\"4.9\""},
        {{"--wpm", "41"}, wpm + "\"41\""},
        {{"--wpm", "veloce"}, wpm + "\"veloce\""},
        {{"--wpm", "20x"}, wpm + "\"20x\""},
        {{"--wpm", "20 "}, wpm + "\"20 \""},
        {{"--wpm", "-20"}, wpm + "\"-20\""},
        {{"--wpm", "2e1"}, wpm + "\"2e1\""},
        {{"--wpm", "0x14"}, wpm + "\"0x14\""},
        {{"--wpm", "inf"}, wpm + "\"inf\""},
        {{"--wpm", ""}, wpm + "\"\""},
        {{"--wpm", "5"}, ""},
        {{"--wpm", "40"}, ""},
        {{"--wpm", "12,5"}, ""},
        {{"--wpm", "12.5.1"}, wpm + "\"12.5.1\""},
        {{"--wpm", ".5"}, wpm + "\".5\""},
        {{"--tone", "399"}, tone + "\"399\""},
        {{"--tone", "1000.5"}, tone + "\"1000.5\""},
        {{"--tone", "700Hz"}, tone + "\"700Hz\""},
        {{"--tone", "400"}, ""},
        {{"--tone", "1000"}, ""},
        {{"--rise", "0.5"}, rise + "\"0.5\""},
        {{"--rise", "11"}, rise + "\"11\""},
        {{"--rise", "1"}, ""},
        {{"--rise", "10"}, ""},
        {{"--effective", "1.9"}, "--effective vuole un numero da 2 a 20 (la velocità di --wpm)"},
        {{"--effective", "21"}, "--effective vuole un numero da 2 a 20 (la velocità di --wpm)"},
        {{"--effective", "16", "--wpm", "15"},
         "--effective vuole un numero da 2 a 15 (la velocità di --wpm), non \"16\""},
        {{"--wpm", "12,5", "--effective", "13"}, "--effective vuole un numero da 2 a 12,5"},
        {{"--effective", "tanto"}, "--effective vuole un numero da 2 a 20"},
        {{"--effective", "2"}, ""},
        {{"--effective", "15", "--wpm", "15"}, ""},
        {{"--minutes", "0"}, minutes + "\"0\""},
        {{"--minutes", "601"}, minutes + "\"601\""},
        {{"--minutes", "0.01"}, ""},
        {{"--minutes", "600"}, ""},
        {{"--lesson", "36"}, lesson + "\"36\""},
        {{"--lesson", "3a"}, lesson + "\"3a\""},
        {{"--lesson", "35", "--minutes", "0.01"}, ""},
    };
    const TemporaryDirectory directory;
    // All cases write to this one name, so it is removed after each; otherwise a file from an
    // accepted case would make the next refusal look as if it had written something.
    const auto wav = (directory.path() / "r.wav").string();
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--wav", wav};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // A lesson makes its own text, so only the other cases are given one: a single e, which is
        // one dot and keeps the run short.
        const bool isLesson = std::find(args.begin(), args.end(), "--lesson") != args.end();
        const Outcome r = run(args, isLesson ? "" : "e");
        const std::string said = c.options[0] + " " + c.options[1];
        if (c.line.empty()) {
            EXPECT_EQ(r.status, 0) << said << ": " << r.err;
            EXPECT_TRUE(std::filesystem::exists(wav)) << said;
        } else {
            EXPECT_EQ(r.status, 2) << said;
            // Only the beginning is compared, so some expected lines for --effective can stop
            // before the quoted value.
            EXPECT_TRUE(r.err.starts_with("signalcorso: " + c.line)) << said << ": " << r.err;
            // The first line break in the errors must be the one right before the usage, which
            // proves that the message is a single line.
            EXPECT_EQ(r.err.find('\n'), r.err.find("\nuso: signalcorso")) << said << ": " << r.err;
            EXPECT_FALSE(std::filesystem::exists(wav)) << said;
        }
        // Removing a file that does not exist is no error here, so refused cases pass through as
        // well.
        std::filesystem::remove(wav);
    }
}

// The ranges that --help gives are the ones the options are held to.
TEST(CourseCommandLineTest, HelpGivesTheRangesTheOptionsAreHeldTo) {
    const std::string help = run({"--help"}).out;
    // These are the limits the refusals above name. The 20 in brackets after the range of --wpm is
    // also the limit --effective gets when --wpm is not given.
    for (const char* range :
         {"da 5 a 40 (20)", "da 2 a C", "da 400 a 1000 Hz (700)", "da 1 a 10 ms (5)", "(da 1 a 35)",
          "da più di 0 a 600 (5)", "velocità"}) {
        EXPECT_NE(help.find(range), std::string::npos) << range;
    }
}

TEST(CourseCommandLineTest, ATextFromAFileOrStandardInputBecomesItsMorse) {
    const TemporaryDirectory directory;
    const auto wav = (directory.path() / "t.wav").string();
    // Capitals and small letters send the same Morse, and the closing line break adds no sign to
    // it.
    writeFile(directory.path() / "t.txt", "SOS k\n");
    for (const Outcome& r :
         {run({"--wav", wav, "--wpm", "25", (directory.path() / "t.txt").string()}),
          run({"--wav", wav, "--wpm", "25"}, "SOS k\n")}) {
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(morseOf(readFile(wav)), "... --- ... -.-");
    }
    // A UTF-8 file (è, ì) and a code page 437 one (0x8A, 0x8D) send the same plain letters.
    for (const std::string text : {"\xC3\xA8 \xC3\xAC", "\x8A \x8D"}) {
        writeFile(directory.path() / "t.txt", text);
        ASSERT_EQ(run({"--wav", wav, (directory.path() / "t.txt").string()}).status, 0);
        EXPECT_EQ(morseOf(readFile(wav)), ". ..") << text;
    }
    // The arguments themselves fit, so a text file that cannot be read gives status 1 and not the
    // 2 of a usage error.
    const Outcome missing = run({"--wav", wav, (directory.path() / "none.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("non riesco a leggere"), std::string::npos);
    EXPECT_EQ(run({"--wav", wav}, "!!! ").status, 1);
}

TEST(CourseCommandLineTest, ALessonIsGroupsOfItsCharactersForTheMinutesAsked) {
    const TemporaryDirectory directory;
    const auto first = (directory.path() / "a.wav").string();
    const auto again = (directory.path() / "b.wav").string();
    const std::vector<std::string> lesson = {"--lesson", "1",  "--minutes",   "1", "--seed", "7",
                                             "--wpm",    "20", "--effective", "10"};
    std::vector<std::string> args = {"--wav", first};
    args.insert(args.end(), lesson.begin(), lesson.end());
    ASSERT_EQ(run(args).status, 0);
    // Replaces only the file name after --wav, so the two runs differ in nothing else.
    args[1] = again;
    ASSERT_EQ(run(args).status, 0);
    const std::string bytes = readFile(first);
    EXPECT_EQ(bytes, readFile(again)); // the same seed, the same file
    // Two bytes a sample and 44100 samples a second: one minute is 5,292,000 bytes after the
    // header.
    const double seconds = static_cast<double>(bytes.size() - 44) / 2 / 44100;
    EXPECT_GE(seconds, 60);
    // At an effective 10 words a minute a word of five characters takes 6 seconds, which is the 5
    // * 1.2. With the further 1.6 the limit is 67.6 seconds.
    EXPECT_LT(seconds, 60 + 5 * 1.2 + 1.6); // at most one group more
    std::istringstream letters(morseOf(bytes));
    std::string letter;
    int k = 0, m = 0;
    while (letters >> letter) {
        // Lesson 1 may send only K and M, so any other sign stops the test at once.
        ASSERT_TRUE(letter == "-.-" || letter == "--") << letter;
        (letter == "-.-" ? k : m)++;
    }
    EXPECT_GT(k, 0);
    EXPECT_GT(m, k); // m is lesson 1's new character: it comes more often
}

TEST(CourseCommandLineTest, AnMp3IsWrittenThroughLame) {
    const TemporaryDirectory directory;
    const auto mp3 = (directory.path() / "p.mp3").string();
    const Outcome r = run({"--mp3", mp3, "--tone", "600", "--rise", "8"}, "paris paris");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readFile(mp3);
    // Stops the test on a short file, since the checks below read its first two bytes. They expect
    // the frame header right at the start, with no tag before it.
    ASSERT_GT(bytes.size(), 1000u);
    // An MPEG-1 layer III frame header: eleven set bits of sync.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xFF);
    // The mask keeps the top three bits, which with the eight of the first byte make the eleven.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1]) & 0xE0, 0xE0);
    // The text is valid, so the status 1 comes from the folder that does not exist.
    EXPECT_EQ(run({"--mp3", "/nonexistent-folder/p.mp3"}, "e").status, 1);
}

} // namespace
} // namespace trainer::testing
