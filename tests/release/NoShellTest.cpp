// A session through every main-menu entry, traced by strace: the trainer must start no
// other process (no shell for the message listing, no helper of any kind).
#include "support/ProcessTrace.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;

class NoShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v strace >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "strace is not installed";
        }
        fs::create_directories(work_ / "messages");
        if (run("strace -f -e trace=process -o " + (work_ / "probe").string() + " /bin/true") !=
            0) {
            GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
        }
    }
    static int run(const std::string& command) {
        const int raw = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Runs a command under strace; the trace of every process it made. The leak checker of a
    // sanitized build cannot work under a tracer, so it is left off there.
    std::string traced(const std::string& command) {
        const fs::path trace = work_ / "trace";
        status_ = std::system(("ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=process -o " +
                               trace.string() + " " + command)
                                  .c_str());
        return readFile(trace);
    }

    TemporaryDirectory directory_;
    const fs::path& work_ = directory_.path();
    int status_ = -1;
};

// The checker itself must see a program that does start others.
TEST_F(NoShellTest, TraceOfAShellShowsItsChildren) {
    const std::string trace = traced("/bin/sh -c '/bin/true; /bin/true' >/dev/null");
    EXPECT_GE(processStarts(trace).size(), 2u) << trace;
    EXPECT_TRUE(processStarts(traced("/bin/true")).empty());
}

// Entry 1 with a message answered twice (once decoded), entry 2 for both scouts, the options,
// the editor adding, showing and deleting a message, and the end of the program.
std::string everyEntry(const char* optionsKeys) {
    return std::string("key Return\nuntil Termine trasmissioni\n"
                       "key 1\nuntil (s/n)?\nkey n\n"
                       "until Pronto a trasmettere\nkey Space\nuntil Fine messaggio\nkey Space\n"
                       "until Batti '.' oppure\nkey . - .\nkey Return\n"
                       "until Vuoi sapere cosa hai trasmesso?\nkey s\n"
                       "until Batti un tasto per continuare\nkey Space\n"
                       "until Pronto a trasmettere\nkey Space\nuntil Fine messaggio\nkey Space\n"
                       "until Batti '.' oppure\nkey Return\n"
                       "until Vuoi sapere cosa hai trasmesso?\nkey n\n"
                       "until Fine trasmissione\nkey Space\nuntil Termine trasmissioni\n"
                       "key 2\nuntil Scout numero 1\nkey . -\nkey Return\nuntil Vuoi sapere\n"
                       "key n\nuntil Scout numero 2\nkey Return\nuntil Vuoi sapere\nkey n\n"
                       "until Ancora\nkey n\nuntil Termine trasmissioni\n"
                       "key 3\nuntil Suono:\nkey ") +
           optionsKeys +
           "\nuntil Termine trasmissioni\n"
           "key 4\nuntil Aggiungi un nuovo messaggio\n"
           "key 1\nuntil Prego, introduci\ntype nuova frase\nkey Return\nkey Return\n"
           "until Aggiungi un nuovo messaggio\n"
           "key 3\nuntil Quale vuoi vedere\ntype 2\nkey Return\nuntil nuova frase\n"
           "until Batti un tasto\nkey Space\nuntil Aggiungi un nuovo messaggio\n"
           "key 4\nuntil Quale vuoi cancellare\ntype 2\nkey Return\nuntil Sei proprio sicuro\n"
           "key s\nuntil Batti un tasto per continuare\nkey Space\n"
           "until Aggiungi un nuovo messaggio\nkey 5\nuntil Termine trasmissioni\n"
           "files\nkey 5\n";
}

TEST_F(NoShellTest, EveryMenuEntryOfBothEditionsStartsNoOtherProcess) {
    struct Case {
        const char* edition;
        const char* optionsKeys; // Return keeps each value: SIGNALLO has no day or night
    };
    for (const Case& c :
         {Case{"hi", "Return Return Return Return"}, Case{"lo", "Return Return Return"}}) {
        SCOPED_TRACE(c.edition);
        const fs::path messages = work_ / "messages";
        std::ofstream(messages / "messaggi.1", std::ios::binary) << "ciao\r\nsos\r\n";
        std::ofstream(work_ / "session.txt", std::ios::binary) << everyEntry(c.optionsKeys);
        const std::string trace =
            traced(std::string(SIGNALSCRIPT_PATH) + " --edition " + c.edition + " --dir " +
                   messages.string() + " " + (work_ / "session.txt").string() + " >" +
                   (work_ / "out.txt").string() + " 2>&1");
        const std::string output = readFile(work_ / "out.txt");
        // The session went all the way: the editor's message came and went, the program ended.
        ASSERT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0) << output;
        EXPECT_NE(output.find("messaggi.1 11\n"), std::string::npos) << output;
        EXPECT_EQ(output.find("messaggi.2"), std::string::npos) << output;
        EXPECT_NE(output.find("ended at"), std::string::npos) << output;
        EXPECT_NE(trace.find("execve(\"" + std::string(SIGNALSCRIPT_PATH)), std::string::npos)
            << trace;
        EXPECT_EQ(processStarts(trace), std::vector<std::string>{}) << trace;
        fs::remove_all(messages);
        fs::create_directories(messages);
    }
}

} // namespace
} // namespace trainer::testing
