// The program killed at every system call that touches the message folder, in the middle of
// each editor action: afterwards every message is whole, the old version or the new one, and
// none that the action keeps is lost. Each run is killed by strace at the Nth call of one kind,
// N counting up until the action runs to its end.
#include "support/MessageFiles.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr const char* ToEditor =
    "key Return\nuntil Termine trasmissioni\nkey 4\nuntil Aggiungi un nuovo messaggio\n";

struct Scenario {
    const char* name;
    Files start;
    const char* script;
    std::map<std::string, std::set<std::string>> allowed; // name: the contents it may have
    std::set<std::string> mustSurvive;                    // contents some file must keep
};

// Runs the scenario killed at the `when`th call of `call`; whether the kill came.
bool runKilled(const Scenario& s, const std::string& call, int when, const fs::path& work) {
    const fs::path dir = work / ("d" + call + std::to_string(when));
    fs::create_directories(dir);
    for (const auto& [name, bytes] : s.start) {
        writeFile(dir / name, bytes);
    }
    writeFile(work / "session.txt", std::string(ToEditor) + s.script);
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=" + call +
        " -e inject=" + call + ":signal=KILL:when=" + std::to_string(when) + " " +
        SIGNALSCRIPT_PATH + " --dir " + dir.string() + " " + (work / "session.txt").string() +
        " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const bool killed = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Files after = messageFilesIn(dir);
    std::multiset<std::string> contents;
    for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(s.allowed.contains(name)) << name << ", killed at " << call << " " << when;
        if (s.allowed.contains(name)) {
            EXPECT_TRUE(s.allowed.at(name).contains(bytes))
                << name << " holds \"" << bytes << "\", killed at " << call << " " << when;
        }
        contents.insert(bytes);
    }
    for (const std::string& bytes : s.mustSurvive) {
        EXPECT_TRUE(contents.contains(bytes))
            << "lost \"" << bytes << "\", killed at " << call << " " << when;
    }
    fs::remove_all(dir);
    return killed;
}

TEST(KillAtEveryStepTest, EveryMessageStaysWholeAndNoneKeptIsLost) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
    }
    const std::string one = fileBytes({"uno"}), two = fileBytes({"due"}),
                      three = fileBytes({"tre"}), changed = fileBytes({"nuova"});
    constexpr const char* DeleteOne =
        "key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\nuntil Sei proprio sicuro\n"
        "key s\nuntil Batti un tasto\nkey Space\nuntil Aggiungi\n";
    const Scenario scenarios[] = {
        {"delete 1 of 3: message 3 moves into 1",
         {{"messaggi.1", one}, {"messaggi.2", two}, {"messaggi.3", three}},
         DeleteOne,
         {{"messaggi.1", {one, three}}, {"messaggi.2", {two}}, {"messaggi.3", {three}}},
         {two, three}},
        {"delete 1 where message 2 is missing (1 and 3)",
         {{"messaggi.1", one}, {"messaggi.3", three}},
         // s confirms, where the question comes, or takes the error away
         "key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\nwait 1\nkey s\nwait 1\n"
         "key Space\nuntil Aggiungi\n",
         {{"messaggi.1", {one}}, {"messaggi.3", {three}}},
         {one, three}},
        {"delete 1 where message 2 is messaggi.02",
         {{"messaggi.1", one}, {"messaggi.02", two}},
         DeleteOne,
         {{"messaggi.1", {one, two}}, {"messaggi.02", {two}}},
         {two}},
        {"add message 3",
         {{"messaggi.1", one}, {"messaggi.2", two}},
         "key 1\nuntil Prego\ntype tre\nkey Return\nkey Return\nuntil Aggiungi\n",
         {{"messaggi.1", {one}}, {"messaggi.2", {two}}, {"messaggi.3", {three}}},
         {one, two}},
        {"change the phrase of message 2",
         {{"messaggi.1", one}, {"messaggi.2", two}},
         "key 2\nuntil Quale vuoi modificare\ntype 2\nkey Return\nuntil Quale frase\nkey 1\n"
         "until Introduci la nuova\ntype nuova\nkey Return\nuntil Aggiungi\n",
         {{"messaggi.1", {one}}, {"messaggi.2", {two, changed}}},
         {one}},
    };
    const TemporaryDirectory work;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        for (const char* call :
             {"openat", "write", "fsync", "rename", "renameat2", "link", "unlink", "unlinkat"}) {
            int when = 1;
            while (runKilled(s, call, when, work.path()) && when < 200 && !HasFailure()) {
                ++when;
            }
            EXPECT_LT(when, 200) << call << ": the action never ran to its end";
        }
    }
}

} // namespace
} // namespace trainer::testing
