// Every change to the message folder is made durable in order: a new file's data is synced
// before it is renamed into place, and the folder is synced after each rename and removal,
// so a power cut can neither bring an old message back nor leave one removed without its
// replacement written. Seen from outside, in the system calls of a traced session.
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;

struct Call {
    std::string name; // fsync, rename, unlink
    std::string path; // the synced file, or the name renamed to or removed
};

// The calls of a trace written by `strace -y`, in order, with the paths they name.
std::vector<Call> callsOf(const std::string& trace) {
    static const std::regex syncCall(R"re((?:^|\s)f(?:data)?sync\(\d+<([^>]*)>\) = 0)re");
    static const std::regex renameCall(
        R"re((?:^|\s)rename(?:at2?)?\(.*"[^"]*", .*"([^"]*)".*\) = 0)re");
    static const std::regex unlinkCall(R"re((?:^|\s)unlink(?:at)?\(.*"([^"]*)".*\) = 0)re");
    std::vector<Call> calls;
    std::istringstream in(trace);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, syncCall)) {
            calls.push_back({"fsync", match[1]});
        } else if (std::regex_search(line, match, renameCall)) {
            calls.push_back({"rename", match[1]});
        } else if (std::regex_search(line, match, unlinkCall)) {
            calls.push_back({"unlink", match[1]});
        }
    }
    return calls;
}

TEST(DurableWriteTest, FolderIsSyncedAfterEveryRenameAndRemoval) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    const TemporaryDirectory directory;
    const fs::path& work = directory.path();
    fs::create_directories(work / "messages");
    const fs::path messages = fs::canonical(work / "messages");
    std::ofstream(messages / "messaggi.1", std::ios::binary) << "uno\r\n";
    std::ofstream(messages / "messaggi.2", std::ios::binary) << "due\r\n";
    // Add message 3, then delete message 1: message 3 moves into its place.
    std::ofstream(work / "session.txt", std::ios::binary)
        << "key Return\nuntil Termine trasmissioni\nkey 4\nuntil Aggiungi un nuovo messaggio\n"
           "key 1\nuntil Prego, introduci\ntype tre\nkey Return\nkey Return\n"
           "until Aggiungi un nuovo messaggio\nkey 4\nuntil Quale vuoi cancellare\ntype 1\n"
           "key Return\nuntil Sei proprio sicuro\nkey s\nuntil Batti un tasto per continuare\n"
           "key Space\nuntil Aggiungi un nuovo messaggio\nfiles\n";
    const fs::path trace = work / "trace";
    const int status =
        std::system(("ASAN_OPTIONS=detect_leaks=0 strace -f -y -o " + trace.string() +
                     " -e trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat " +
                     SIGNALSCRIPT_PATH + " --dir " + messages.string() + " " +
                     (work / "session.txt").string() + " >" + (work / "out.txt").string() + " 2>&1")
                        .c_str());
    if (!fs::exists(trace) || readFile(trace).empty()) {
        GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
    }
    const std::string output = readFile(work / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    ASSERT_NE(output.find("messaggi.1 5\n"), std::string::npos) << output; // "tre\r\n"
    ASSERT_EQ(output.find("messaggi.3"), std::string::npos) << output;

    const std::vector<Call> calls = callsOf(readFile(trace));
    int messageRenames = 0;
    int messageRemovals = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        if (call.name == "fsync" || fs::path(call.path).parent_path() != messages) {
            continue;
        }
        const bool message = fs::path(call.path).filename().string().starts_with("messaggi.");
        if (call.name == "rename") {
            messageRenames += message ? 1 : 0;
            // The data of what is renamed was synced just before.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(calls[i - 1].name, "fsync") << call.path;
            EXPECT_EQ(fs::path(calls[i - 1].path).parent_path(), messages) << call.path;
        } else {
            messageRemovals += message ? 1 : 0;
        }
        // The folder is synced before anything else changes in it.
        ASSERT_LT(i + 1, calls.size()) << call.name << " " << call.path;
        EXPECT_EQ(calls[i + 1].name, "fsync") << call.name << " " << call.path;
        EXPECT_EQ(fs::path(calls[i + 1].path), messages) << call.name << " " << call.path;
    }
    EXPECT_EQ(messageRenames, 2) << "message 3 written, then written as message 1";
    EXPECT_EQ(messageRemovals, 1) << "message 3's file removed";
}

// A folder whose sync fails (an I/O error after the rename) leaves the change undurable: it
// is a failure, said as one, never shown as done. The fourth sync of a session is the folder's
// after the action's rename, the third the folder's after its removal (the count's listing
// takes the first two).
TEST(DurableWriteTest, AFolderSyncThatFailsIsAFailedChange) {
    if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is missing or cannot trace here";
    }
    struct Case {
        const char* name;
        const char* script;
        int failingSync;
        const char* shown;
    };
    const Case cases[] = {
        {"add", "key 1\nuntil Prego\ntype tre\nkey Return\nkey Return\n", 4,
         "Errore: il messaggio non e' stato scritto."},
        {"modify",
         "key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\nuntil Quale frase\nkey 1\n"
         "until Introduci\ntype nuova\nkey Return\n",
         4, "Errore: il messaggio non e' stato scritto."},
        {"delete the last",
         "key 4\nuntil Quale vuoi cancellare\ntype 2\nkey Return\nuntil Sei proprio\nkey s\n", 3,
         "Errore: il messaggio 2 non e' stato cancellato."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        const fs::path& work = directory.path();
        fs::create_directories(work / "messages");
        std::ofstream(work / "messages" / "messaggi.1", std::ios::binary) << "uno\r\n";
        std::ofstream(work / "messages" / "messaggi.2", std::ios::binary) << "due\r\n";
        std::ofstream(work / "session.txt", std::ios::binary)
            << "key Return\nuntil Termine trasmissioni\nkey 4\nuntil Aggiungi un nuovo messaggio\n"
            << c.script << "until Batti un tasto per continuare\nscreen\n";
        const int status = std::system(
            ("ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=fsync -e inject=fsync:"
             "error=EIO:when=" +
             std::to_string(c.failingSync) + " " + SIGNALSCRIPT_PATH + " --dir " +
             (work / "messages").string() + " " + (work / "session.txt").string() + " >" +
             (work / "out.txt").string() + " 2>&1")
                .c_str());
        const std::string output = readFile(work / "out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    }
}

} // namespace
} // namespace trainer::testing
