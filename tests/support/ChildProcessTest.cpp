/*
 * Runs real programs such as sh, true and sleep through ChildProcess and checks what they wrote,
 * their exit status and what becomes of their process. The cases cover a failed start, a start
 * with everything set, output to files and to a pipe, and the end by stop() or by the destructor.
 * Files go into a TemporaryDirectory declared before the child, so the child is destroyed first.
 */
#include "support/ChildProcess.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace trainer::testing {
namespace {

using namespace std::chrono_literals;

// A set-up that fails in the child ends it at once with 127: it does not go on as a second
// copy of this test binary, running the rest of the suite.
TEST(ChildProcessTest, ASetUpThatFailsEndsTheChildAtOnce) {
    TemporaryDirectory scratch;
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        ChildSetup setup;
    };
    // The first three cases run true, which would end with 0, so a 127 can come only from the
    // failed set-up.
    const std::vector<Case> cases = {
        {"a directory that is not there", {"true"}, {.directory = scratch / "missing"}},
        {"an output file in a folder that is not there",
         {"true"},
         {.output = Redirect::toFile(scratch / "missing" / "out")}},
        {"an error file that cannot be made",
         {"true"},
         {.errors = Redirect::toFile(scratch / "missing" / "err")}},
        {"a program that is not on the path", {"no-such-program-of-the-tests"}, {}},
    };
    for (const Case& c : cases) {
        ChildProcess child(c.argv, c.setup);
        // The fork itself succeeds in each case; the failure shows only in the exit status.
        ASSERT_TRUE(child.started()) << c.name;
        EXPECT_EQ(child.waitForExit(10s), ChildProcess::CouldNotStart) << c.name;
    }
}

TEST(ChildProcessTest, TheProgramRunsWithItsArgumentsEnvironmentDirectoryAndFiles) {
    TemporaryDirectory scratch;
    std::filesystem::create_directory(scratch / "work");
    // printf repeats its format for each argument, giving "value|two words|". grep then counts the
    // HOME entries: 1 shows that the test's own HOME was replaced, not passed on beside the new
    // one.
    const std::string script = "pwd; printf '%s|' \"$SIGNAL_CHILD_VALUE\" \"$1\"; "
                               "env | grep -c '^HOME='; echo \"$HOME\"; echo complaint >&2";
    // After the script, sh takes the next argument as $0, so "two words" becomes $1 and must
    // arrive as one argument.
    ChildProcess child({"sh", "-c", script, "sh", "two words"},
                       {.environment = {"SIGNAL_CHILD_VALUE=value", "HOME=/nowhere"},
                        .directory = scratch / "work",
                        .output = Redirect::toFile(scratch / "out"),
                        .errors = Redirect::toFile(scratch / "err")});
    ASSERT_EQ(child.waitForExit(10s), 0);
    // pwd prints the real path here, so symbolic links in the scratch path must be resolved before
    // comparing.
    const std::string work = std::filesystem::canonical(scratch / "work").string();
    EXPECT_EQ(readFile(scratch / "out"), work + "\nvalue|two words|1\n/nowhere\n");
    EXPECT_EQ(readFile(scratch / "err"), "complaint\n");
}

TEST(ChildProcessTest, TheFileFormKeepsOutputAndErrorsApart) {
    TemporaryDirectory scratch;
    ChildProcess child({"sh", "-c", "echo said; echo wrong >&2"}, {}, scratch.path(),
                       scratch / "run.txt");
    ASSERT_EQ(child.waitForExit(10s), 0);
    EXPECT_EQ(child.output(), "said\n");
    EXPECT_EQ(child.errors(), "wrong\n");
}

// Output into a pipe of the test's; the pipe's other end closed in the child, so the test
// sees the end of the pipe as soon as its own writing end is closed, while the child runs.
TEST(ChildProcessTest, OutputGoesToADescriptorAndTheChildHoldsNoneItWasToClose) {
    int output[2];
    // Nothing is written to this pipe; it only shows whether the child still has the writing end.
    int held[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(held), 0);
    // exec puts sleep in the place of sh, so the process killed by the destructor is the sleeping
    // one itself.
    ChildProcess child(
        {"sh", "-c", "echo line; exec sleep 30"},
        {.output = Redirect::toDescriptor(output[1]), .closeInChild = {output[0], held[1]}});
    // The test gives up its own writing ends, or the pipes would never reach their end.
    close(output[1]);
    close(held[1]);
    std::string line(5, '\0');
    ASSERT_EQ(read(output[0], line.data(), line.size()), 5);
    EXPECT_EQ(line, "line\n");
    // poll reports a hang-up even when only POLLIN is asked for. It returns 1 once no writer is
    // left, and 0 after five seconds if the child kept held[1].
    pollfd end{held[0], POLLIN, 0};
    EXPECT_EQ(poll(&end, 1, 5000), 1) << "the child still holds the writing end";
    // The child must still be running, or its exit could have closed the pipe.
    EXPECT_TRUE(child.running());
    close(output[0]);
    close(held[0]);
}

TEST(ChildProcessTest, StopEndsEvenAStoppedProgramAndTheEndReapsARunningOne) {
    ChildProcess stopped({"sleep", "30"}, {});
    // A stopped program does not act on SIGTERM until it is continued, so this tests the SIGCONT
    // in stop().
    stopped.signal(SIGSTOP);
    stopped.stop();
    // stop() has already reaped the child, so the stored status comes back without waiting.
    EXPECT_EQ(stopped.waitForExit(0ms), 128 + SIGTERM);

    int pid = 0;
    {
        ChildProcess running({"sleep", "30"}, {});
        pid = running.pid();
        ASSERT_TRUE(running.running());
    }
    errno = 0;
    // Signal 0 is not delivered; kill only checks that the process exists. A zombie still counts
    // as existing, so ESRCH shows that the destructor also reaped it.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the process is still there, or not reaped";
}

} // namespace
} // namespace trainer::testing
