#include "support/PngReader.h"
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

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The script, output and error files of the test that runs, in a directory of this process.
std::filesystem::path scratchFile(const std::string& suffix) {
    static const TemporaryDirectory scratch;
    auto name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    return scratch / (name + suffix);
}

// Runs signalscript with the given arguments in the given directory, its standard input read
// from one path and its standard output written to another; what it wrote is kept when the
// output is a file.
ProcessRun signalscriptRedirected(const std::string& arguments, const std::filesystem::path& in,
                                  const std::filesystem::path& out,
                                  const std::filesystem::path& workingDirectory = ".") {
    auto err = scratchFile(".err");
    std::string command = "cd " + workingDirectory.string() + " && " +
                          std::string(SIGNALSCRIPT_PATH) + " " + arguments + " <" + in.string() +
                          " >" + out.string() + " 2>" + err.string();
    int raw = std::system(command.c_str());
    ProcessRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (std::filesystem::is_regular_file(out)) {
        run.out = readFile(out);
    }
    run.err = readFile(err);
    return run;
}

// Runs signalscript with the given arguments and standard input, in the given directory.
ProcessRun signalscript(const std::string& arguments, const std::string& input,
                        const std::filesystem::path& workingDirectory = ".") {
    auto in = scratchFile(".in");
    std::ofstream(in, std::ios::binary) << input;
    return signalscriptRedirected(arguments, in, scratchFile(".out"), workingDirectory);
}

TEST(Signalscript, ABadOptionOrScriptGivesStatusTwoAndSaysWhy) {
    ProcessRun badOption = signalscript("--edition mid", "");
    EXPECT_EQ(badOption.status, 2);
    EXPECT_EQ(badOption.err.substr(0, 50), "signalscript: --edition takes hi or lo, not 'mid'\n");

    ProcessRun badLine = signalscript("", "screen\nkey Enterr\n");
    EXPECT_EQ(badLine.status, 2);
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
    EXPECT_EQ(run.out, "signalscript " SIGNAL_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Standard output on a full disk: whatever the run would have ended with, lost reports are
// not a success.
TEST(Signalscript, OutputThatCannotBeWrittenGivesStatusTwoAndSaysSo) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    std::string manyReports = "key Space\nuntil Termine trasmissioni\n";
    for (int i = 0; i < 20; ++i) {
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
    for (const auto& c : cases) {
        auto in = scratchFile(".in");
        std::ofstream(in, std::ios::binary) << c.script;
        ProcessRun run = signalscriptRedirected(c.arguments, in, "/dev/full");
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_TRUE(run.err.ends_with("signalscript: cannot write the standard output\n"))
            << c.what << ": " << run.err;
    }
}

TEST(Signalscript, BinaryGarbageAsAScriptIsRefusedNotRun) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    ProcessRun run = signalscript("", garbage);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, 5), "line ");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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
    ASSERT_EQ(lines.size(), 1u + 43 + 1 + 43 + 1 + 1);
    EXPECT_EQ(lines[0].substr(0, 10), "screen at ");
    EXPECT_EQ(lines[28], "1. Trasmissione tra me e voi");
    EXPECT_EQ(lines[32], "5. Termine trasmissioni");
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

TEST(SignalscriptSession, AnHourAtTheMainMenuTakesLessThanASecond) {
    double cpuBefore = childrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = signalscript("", "key Space\nuntil Termine trasmissioni within 60\n"
                                      "wait 3600\nscreen\n");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = childrenCpuSeconds() - cpuBefore;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 14), "screen at 3600");
    EXPECT_LT(wall, 1.0);
    EXPECT_LT(cpu, 1.0);
}

TEST(SignalscriptSession, RealTimeWaitingSleepsInsteadOfSpinning) {
    double cpuBefore = childrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = signalscript("--realtime", "key Space\nuntil Termine trasmissioni within 60\n"
                                                "wait 3\nsettings\n");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = childrenCpuSeconds() - cpuBefore;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(wall, 3.0);
    EXPECT_LT(cpu, 0.03 * wall);
}

// The example session of the user documentation runs as the documentation says.
TEST(SignalscriptSession, TheDocumentedExampleRunsAsDescribed) {
    std::string page = readFile(SIGNALSCRIPT_PAGE_PATH);
    auto start = page.find("```\n# SIGNALHI");
    ASSERT_NE(start, std::string::npos);
    start += 4;
    std::string script = page.substr(start, page.find("```", start) - start);

    const TemporaryDirectory directory;
    ProcessRun run = signalscript("", script, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "settings sound=1 transcription=1 speed=6 dayNight=d");
    EXPECT_EQ(lines[1], "settings sound=0 transcription=1 speed=3 dayNight=d");
    EXPECT_EQ(lines[2].substr(0, 9), "ended at ");
    PngImage shot;
    ASSERT_TRUE(readPng(directory / "menu.png", shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 350);
}

// The sound's length stands at the start of a WAV file, and a pipe cannot be rewound to it
// once the sound is known: through a pipe the file comes out the same all the same.
TEST(SignalscriptSession, TheWavThroughAPipeIsTheWavOfAFile) {
    const std::string script = "key Space\nuntil Termine trasmissioni within 60\nkey 2\n"
                               "until pausa\nkey . -\nwait 6\n";
    const TemporaryDirectory directory;
    ProcessRun toFile =
        signalscript("--wav " + (directory / "file.wav").string(), script, directory.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    std::ofstream(directory / "script.txt", std::ios::binary) << script;
    const std::string command = "cd " + directory.path().string() + " && (" + SIGNALSCRIPT_PATH +
                                " --wav /dev/stdout script.txt; echo $? >status) | cat >pipe.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(directory / "status"), "0\n");
    const std::string wav = readFile(directory / "file.wav");
    const std::string piped = readFile(directory / "pipe.wav");
    EXPECT_EQ(piped.size(), wav.size());
    EXPECT_TRUE(piped == wav) << "the bytes differ";
    EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "the keyed signs sound";
}

} // namespace
} // namespace trainer::testing
