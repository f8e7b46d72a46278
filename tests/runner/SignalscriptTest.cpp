/*
 * Runs signalscript as a separate process and checks its exit status, standard output and standard
 * error. Most tests pass arguments and a script for the standard input through signalscript; those
 * that need a special file at either end use signalscriptRedirected. The Signalscript tests cover
 * refusals and output that fails, while the SignalscriptSession tests drive the real program
 * through its menus.
 */
#include "support/PngReader.h"
#include "support/SignalscriptProcess.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

TEST(Signalscript, ABadOptionOrScriptGivesStatusTwoAndSaysWhy) {
    ProcessRun badOption = signalscript("--edition mid", "");
    EXPECT_EQ(badOption.status, 2);
    // 57 characters are the whole first line with its newline; whatever follows it is not
    // compared.
    EXPECT_EQ(badOption.err.substr(0, 57),
              "signalscript: --edition takes hi, lo or corso, not 'mid'\n");

    ProcessRun badLine = signalscript("", "screen\nkey Enterr\n");
    EXPECT_EQ(badLine.status, 2);
    // Faults in the script go to standard error, named by line and without the program's name in
    // front; standard output stays empty.
    EXPECT_EQ(badLine.err, "line 2: unknown key 'Enterr'\n");
    EXPECT_EQ(badLine.out, "");

    ProcessRun noFile = signalscript("/nonexistent-directory/script.txt", "");
    EXPECT_EQ(noFile.status, 2);
    EXPECT_EQ(noFile.err, "signalscript: cannot read /nonexistent-directory/script.txt\n");

    ProcessRun noDirectory = signalscript("--dir /nonexistent-directory", "screen\n");
    EXPECT_EQ(noDirectory.status, 2);
    EXPECT_EQ(noDirectory.err, "no such directory: /nonexistent-directory\n");
}

// Opening a directory succeeds; only reading it fails.
TEST(Signalscript, ADirectoryAsTheScriptGivesStatusTwoAndSaysWhy) {
    const TemporaryDirectory directory;
    auto empty = scratchFile(".in");
    std::ofstream(empty, std::ios::binary) << "";

    // The directory is given once as the script argument and once as the standard input. Only the
    // first can be named in the message, which also carries the system's reason.
    ProcessRun asFile =
        signalscriptRedirected(directory.path().string(), empty, scratchFile(".out"));
    EXPECT_EQ(asFile.status, 2);
    EXPECT_EQ(asFile.err,
              "signalscript: cannot read " + directory.path().string() + ": Is a directory\n");
    EXPECT_EQ(asFile.out, "");

    ProcessRun asInput = signalscriptRedirected("", directory.path(), scratchFile(".out"));
    EXPECT_EQ(asInput.status, 2);
    EXPECT_EQ(asInput.err, "signalscript: cannot read the standard input\n");
    EXPECT_EQ(asInput.out, "");
}

TEST(Signalscript, PrintsTheVersionItWasBuiltAs) {
    ProcessRun run = signalscript("--version", "");
    EXPECT_EQ(run.status, 0);
    // SIGNAL_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(run.out, "signalscript " SIGNAL_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Standard output on a full disk: whatever the run would have ended with, lost reports are
// not a success.
TEST(Signalscript, OutputThatCannotBeWrittenGivesStatusTwoAndSaysSo) {
    // Every write to this device fails as if the disk were full.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    std::string manyReports = "key Space\nuntil Termine trasmissioni\n";
    for (int i = 0; i < 20; ++i) {
        // colors prints a point for a blank cell, so its rows come out at full width where screen
        // would trim them: 20 reports of 43 rows of 80 make about 70,000 bytes.
        manyReports += "colors\n";
    }
    const struct {
        const char* what;
        std::string arguments;
        std::string script;
    } cases[] = {
        {"the version", "--version", ""},
        {"the usage", "--help", ""},
        {"a short report, held in the buffer to the end", "", "screen\n"},
        {"reports well beyond the buffer", "", manyReports},
        {"the screen after a failed until", "", "until Never on screen within 1\n"},
    };
    // Status 2 wins over the status each run would otherwise have, even the 1 of the failed until.
    for (const auto& c : cases) {
        auto in = scratchFile(".in");
        std::ofstream(in, std::ios::binary) << c.script;
        ProcessRun run = signalscriptRedirected(c.arguments, in, "/dev/full");
        EXPECT_EQ(run.status, 2) << c.what;
        // Only the end is compared, because other messages may come before it.
        EXPECT_TRUE(run.err.ends_with("signalscript: cannot write the standard output\n"))
            << c.what << ": " << run.err;
    }
}

TEST(Signalscript, BinaryGarbageAsAScriptIsRefusedNotRun) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so the values run through all 256 bytes before repeating, 16 times in all.
        // The garbage is the same on each run and includes newlines, zeros and bytes that are not
        // ASCII.
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    ProcessRun run = signalscript("", garbage);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, 5), "line ");
}

TEST(SignalscriptSession, TheMainMenuAppearsAndFiveEndsTheProgram) {
    ProcessRun run = signalscript("", "key Space\n"
                                      "until 1. Trasmissione tra me e voi within 60\n"
                                      "screen\n"
                                      "colors\n"
                                      "settings\n"
                                      "key 5\n"
                                      "screen\n");
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = linesOf(run.out);
    // A heading and 43 rows for screen, the same for colors, then one line each for settings and
    // the end. The last screen command adds nothing, because key 5 has ended the program.
    ASSERT_EQ(lines.size(), 1u + 43 + 1 + 43 + 1 + 1);
    EXPECT_EQ(lines[0].substr(0, 10), "screen at ");
    // With the heading at index 0, the index of a line is also its row on the screen.
    EXPECT_EQ(lines[28], "1. Trasmissione tra me e voi");
    EXPECT_EQ(lines[32], "5. Termine trasmissioni");
    // Index 44 is the heading of colors, so this is row 28 again, cell by cell: the "1." in colour
    // 3, a point for each blank, and the words in another colour.
    EXPECT_EQ(lines[44 + 28].substr(0, 30), "33.dddddddddddd.ddd.dd.d.ddd..");
    EXPECT_EQ(lines[88], "settings sound=1 transcription=1 speed=6 dayNight=d");
    EXPECT_EQ(lines[89].substr(0, 9), "ended at ");
}

TEST(SignalscriptSession, TheCgaEditionHasNoDayNightSetting) {
    ProcessRun run =
        signalscript("--edition lo", "key Space\nuntil Termine trasmissioni within 60\nsettings\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "settings sound=1 transcription=1 speed=6\n");
}

// The example session of the user documentation runs as the documentation says.
TEST(SignalscriptSession, TheDocumentedExampleRunsAsDescribed) {
    std::string page = readFile(SIGNALSCRIPT_PAGE_PATH);
    // The example is found by its opening fence and first comment, so the page has to keep both.
    auto start = page.find("```\n# SIGNALHI");
    ASSERT_NE(start, std::string::npos);
    // Steps over the three backticks and the newline; the script then runs up to the next fence.
    start += 4;
    std::string script = page.substr(start, page.find("```", start) - start);

    const TemporaryDirectory directory;
    ProcessRun run = signalscript("", script, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "settings sound=1 transcription=1 speed=6 dayNight=d");
    // The second report shows what the example changes in between: the sound goes off and the
    // speed drops from 6 to 3.
    EXPECT_EQ(lines[1], "settings sound=0 transcription=1 speed=3 dayNight=d");
    EXPECT_EQ(lines[2].substr(0, 9), "ended at ");
    PngImage shot;
    // The picture is looked for in the directory the process was given.
    ASSERT_TRUE(readPng(directory / "menu.png", shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 350);
}

// The sound's length stands at the start of a WAV file, and a pipe cannot be rewound to it
// once the sound is known: through a pipe the file comes out the same all the same.
TEST(SignalscriptSession, TheWavThroughAPipeIsTheWavOfAFile) {
    // No command here prints a report, since in the piped run the text would land in the same
    // stream as the sound.
    const std::string script = "key Space\nuntil Termine trasmissioni within 60\nkey 2\n"
                               "until pausa\nkey . -\nwait 6\n";
    const TemporaryDirectory directory;
    ProcessRun toFile =
        signalscript("--wav " + (directory / "file.wav").string(), script, directory.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    std::ofstream(directory / "script.txt", std::ios::binary) << script;
    // A pipeline returns the status of its last command, here cat, so the status of signalscript
    // is saved to a file inside the parentheses.
    const std::string command = "cd " + directory.path().string() + " && (" + SIGNALSCRIPT_PATH +
                                " --wav /dev/stdout script.txt; echo $? >status) | cat >pipe.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(directory / "status"), "0\n");
    const std::string wav = readFile(directory / "file.wav");
    const std::string piped = readFile(directory / "pipe.wav");
    EXPECT_EQ(piped.size(), wav.size());
    // Compared as a plain condition, so that a failure does not print two whole sound files.
    EXPECT_TRUE(piped == wav) << "the bytes differ";
    // Looks past the 44 bytes of header for anything but silence; two equal but silent files would
    // pass the checks above.
    EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "the keyed signs sound";
}

} // namespace
} // namespace trainer::testing
