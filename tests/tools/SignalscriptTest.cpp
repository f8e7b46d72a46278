/*
 * Runs the signalscript program as a child process through the shell and checks its exit status
 * and what it writes. The helper puts the input in a file, redirects both output streams to files
 * of their own, and reads these back once the child has ended. The tests here cover refusals: bad
 * arguments, missing paths and unreadable scripts, which end with status 2 and a message on
 * standard error.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs signalscript with the given arguments and standard input.
ProcessRun signalscript(const std::string& arguments, const std::string& input) {
    auto directory = std::filesystem::path(testing::TempDir());
    auto name = std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
    auto in = directory / (name + ".in");
    auto out = directory / (name + ".out");
    auto err = directory / (name + ".err");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it for the child.
    std::ofstream(in, std::ios::binary) << input;
    std::string command = std::string(SIGNALSCRIPT_PATH) + " " + arguments + " <" + in.string() +
                          " >" + out.string() + " 2>" + err.string();
    int raw = std::system(command.c_str());
    ProcessRun run;
    // std::system returns a wait status, so the exit code has to be unpacked from it; a child
    // ended by a signal gives -1, which matches no expected status.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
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

TEST(Signalscript, BinaryGarbageAsAScriptIsRefusedNotRun) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so 256 steps in a row give 256 different bytes (7, 138, 13 ...), zero and
        // newline among them; 4096 bytes repeat that cycle 16 times.
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    ProcessRun run = signalscript("", garbage);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, 5), "line ");
}

} // namespace
