// The message directory misbehaving under a running trainer: read-only, full, a file gone
// between the count and the read, the listing's name taken by a directory. The program must
// go on (never crash, never end by itself) and a write that fails leaves the old message
// whole.
#include "runner/ScriptRunner.h"
#include "support/LineHook.h"
#include "support/MessageFiles.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;

// A small tmpfs of its own, mounted over a fresh directory (root only) and removed again.
class Tmpfs {
  public:
    explicit Tmpfs(const std::string& size) : options_("size=" + size) {
        mounted_ = ::geteuid() == 0 &&
                   ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options_.c_str()) == 0;
    }
    ~Tmpfs() {
        if (mounted_) {
            ::umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const fs::path& path() const { return dir_.path(); }
    bool makeReadOnly() {
        return ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                       options_.c_str()) == 0;
    }
    // Writes a file until the file system has no room left; whether it filled up.
    bool fill() {
        std::FILE* file = std::fopen((dir_.path() / "riempitivo").c_str(), "wb");
        if (file == nullptr) {
            return false;
        }
        const std::string block(512, 'x');
        bool full = false;
        for (int i = 0; i < 100000 && !full; ++i) {
            full = std::fwrite(block.data(), 1, block.size(), file) != block.size() ||
                   std::fflush(file) != 0;
        }
        std::fclose(file);
        return full;
    }

  private:
    TemporaryDirectory dir_;
    std::string options_;
    bool mounted_ = false;
};

std::map<std::string, std::string> messageFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("messaggi.", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = {std::istreambuf_iterator<char>(in), {}};
        }
    }
    return files;
}

const std::map<std::string, std::string> TwoMessages{
    {"messaggi.1", fileBytes({"vecchio", "seconda"})}, {"messaggi.2", fileBytes({"altro"})}};

void writeFiles(const fs::path& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
}

// Every editor action on two messages (add, change phrase 1 of message 1, delete message 1,
// show message 1), where each change fails and says so, then a transmission of message 1
// broken off with Esc, and the main menu again. The script ends with the program still
// running.
constexpr const char* EveryEditorActionFailing =
    "key 4\nuntil Aggiungi un nuovo messaggio\n"
    "key 1\nuntil Prego, introduci\ntype nuova frase\nkey Return\nkey Return\n"
    "until Batti un tasto per continuare\nscreen\nkey Space\nuntil Aggiungi un nuovo messaggio\n"
    "key 2\nuntil Quale vuoi modificare\nscreen\ntype 1\nkey Return\n"
    "until Quale frase vuoi modificare\nkey 1\nuntil Introduci la nuova frase\n"
    "type cambiata\nkey Return\nuntil Batti un tasto per continuare\nscreen\nkey Space\n"
    "until Aggiungi un nuovo messaggio\n"
    "key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\nuntil Sei proprio sicuro\n"
    "key s\nuntil Batti un tasto per continuare\nscreen\nkey Space\n"
    "until Aggiungi un nuovo messaggio\n"
    "key 3\nuntil Quale vuoi vedere\ntype 1\nkey Return\nuntil Batti un tasto per continuare\n"
    "screen\nkey Space\nuntil Aggiungi un nuovo messaggio\n"
    "key 5\nuntil Termine trasmissioni\n"
    "key 1\nuntil (s/n)?\nkey s\nuntil Quale vuoi che trasmetta?\ntype 1\nkey Return\n"
    "until Pronto a trasmettere\nkey Space\nuntil Velocita'\nwait 1\nkey Esc\n"
    "until Termine trasmissioni\nwait 5\nscreen\n";

void expectStillRunningAtTheMenu(const ScriptResult& result, Edition edition) {
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output.find("ended at"), std::string::npos) << result.output;
    EXPECT_TRUE(screenOf(result, -1, edition).shows("Termine trasmissioni")) << result.output;
}

ScriptResult runIn(const fs::path& dir, const std::string& script, Edition edition) {
    ScriptOptions options;
    options.edition = edition;
    options.directory = dir;
    return runScript(std::string(ToMainMenu) + script, options);
}

struct FaultCase {
    const char* name;
    const char* size;                  // of the tmpfs
    std::function<bool(Tmpfs&)> fault; // done after the messages are written
};

TEST(FaultTest, FailedWritesLeaveEveryMessageWholeAndTheProgramGoesOn) {
    const FaultCase cases[] = {
        {"read-only directory", "256k", [](Tmpfs& fs) { return fs.makeReadOnly(); }},
        {"full disk", "64k", [](Tmpfs& fs) { return fs.fill(); }},
    };
    for (const FaultCase& c : cases) {
        for (Edition edition : {Edition::Hi, Edition::Lo}) {
            SCOPED_TRACE(std::string(c.name) + (edition == Edition::Hi ? " hi" : " lo"));
            Tmpfs fs(c.size);
            if (!fs.mounted()) {
                GTEST_SKIP() << "mounting a tmpfs needs root";
            }
            writeFiles(fs.path(), TwoMessages);
            ASSERT_TRUE(c.fault(fs));
            const ScriptResult result = runIn(fs.path(), EveryEditorActionFailing, edition);
            expectStillRunningAtTheMenu(result, edition);
            EXPECT_EQ(messageFiles(fs.path()), TwoMessages);
            // Each failed change says so where its success would have been shown.
            const bool hi = edition == Edition::Hi;
            const int top = profileOf(edition).windowTop;
            const std::string notWritten = hi ? "Errore: il messaggio non e' stato scritto."
                                              : "Errore: messaggio non scritto.";
            EXPECT_EQ(screenOf(result, 0, edition).row(top), notWritten) << result.output;
            EXPECT_EQ(screenOf(result, 2, edition).row(top), notWritten) << result.output;
            const Screen deletion = screenOf(result, 3, edition);
            EXPECT_EQ(deletion.row(top), hi ? "Errore: il messaggio 1 non e' stato cancellato."
                                            : "Errore: messaggio 1 non cancellato.");
            EXPECT_FALSE(deletion.shows("e' diventato")) << result.output;
            // The editor read back the message it could not change, and counted both.
            EXPECT_TRUE(screenOf(result, 1, edition).shows(" 2 messaggi")) << result.output;
            const Screen shown = screenOf(result, 4, edition);
            EXPECT_TRUE(shown.shows(" 1 vecchio")) << result.output;
            EXPECT_TRUE(shown.shows(" 2 seconda")) << result.output;
            EXPECT_FALSE(fs::exists(fs.path() / "messtemp.tmp"));
        }
    }
}

// With the listing's name taken by a directory the count cannot be stored; it must still see
// the messages, or the next message added would be written over message 1.
TEST(FaultTest, ListingThatCannotBeWrittenStillCountsEveryMessage) {
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        TemporaryDirectory dir;
        writeFiles(dir.path(), TwoMessages);
        fs::create_directory(dir.path() / "messdir");
        const ScriptResult result =
            runIn(dir.path(),
                  "key 4\nuntil Aggiungi un nuovo messaggio\nkey 1\nuntil Prego, introduci\n"
                  "screen\ntype nuova frase\nkey Return\nkey Return\n"
                  "until Aggiungi un nuovo messaggio\n"
                  "key 3\nuntil Quale vuoi vedere\nscreen\ntype 3\nkey Return\n"
                  "until Batti un tasto per continuare\nscreen\nkey Space\n"
                  "until Aggiungi un nuovo messaggio\nkey 5\nuntil Termine trasmissioni\n"
                  "key 1\nuntil (s/n)?\nkey s\nuntil Quale vuoi che trasmetta?\nscreen\n"
                  "type 3\nkey Return\nuntil Pronto a trasmettere\nkey Space\nuntil Velocita'\n"
                  "key Esc\n"
                  "until Termine trasmissioni\nwait 2\nscreen\n",
                  edition);
        expectStillRunningAtTheMenu(result, edition);
        EXPECT_TRUE(screenOf(result, 0, edition).shows("Questo sara'il messaggio numero 3"))
            << result.output;
        EXPECT_TRUE(screenOf(result, 1, edition).shows(" 3 messaggi")) << result.output;
        EXPECT_TRUE(screenOf(result, 2, edition).shows(" 1 nuova frase")) << result.output;
        std::map<std::string, std::string> expected = TwoMessages;
        expected["messaggi.3"] = fileBytes({"nuova frase"});
        EXPECT_EQ(messageFiles(dir.path()), expected);
    }
}

// The message is counted, then its file goes (another program, a scout at the other
// edition) before the number is typed: it reads as a message without phrases.
TEST(FaultTest, MessageThatDisappearsAfterTheCountReadsAsEmpty) {
    struct Case {
        const char* name;
        const char* script; // `settings` marks the moment the file goes
        // What is left of message 2 afterwards: nothing, or what the editor wrote.
        std::optional<std::string> secondAfter;
    };
    const Case cases[] = {
        {"transmission",
         "key 1\nuntil (s/n)?\nkey s\nuntil Quale vuoi che trasmetta?\nsettings\ntype 2\n"
         "key Return\nwait 20\nscreen\nkey Space\nwait 20\nscreen\nkey Space\n"
         "until Termine trasmissioni\nwait 2\nscreen\n",
         std::nullopt},
        {"editor show",
         "key 4\nuntil Aggiungi un nuovo messaggio\nkey 3\nuntil Quale vuoi vedere\n"
         "settings\ntype 2\nkey Return\nuntil Batti un tasto per continuare\n"
         "screen\nkey Space\nuntil Aggiungi un nuovo messaggio\nkey 5\n"
         "until Termine trasmissioni\nwait 2\nscreen\n",
         std::nullopt},
        {"editor change",
         "key 4\nuntil Aggiungi un nuovo messaggio\nkey 2\n"
         "until Quale vuoi modificare\nsettings\ntype 2\nkey Return\n"
         "until Quale frase vuoi modificare\nscreen\nkey 0\n"
         "until Aggiungi un nuovo messaggio\nkey 5\n"
         "until Termine trasmissioni\nwait 2\nscreen\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeFiles(dir.path(), TwoMessages);
        LineHook hook([&](const std::string& line) {
            if (line.rfind("settings ", 0) == 0) {
                fs::remove(dir.path() / "messaggi.2");
            }
        });
        std::ostream out(&hook);
        std::ostringstream err;
        ScriptOptions options;
        options.directory = dir.path();
        ScriptResult result;
        result.exitStatus = runScript(std::string(ToMainMenu) + c.script, options, {}, out, err);
        result.output = hook.text;
        expectStillRunningAtTheMenu(result, Edition::Hi);
        EXPECT_EQ(err.str(), "");
        EXPECT_FALSE(fs::exists(dir.path() / "messaggi.2.tmp"));
        EXPECT_EQ(messageFiles(dir.path()).at("messaggi.1"), TwoMessages.at("messaggi.1"));
        const auto files = messageFiles(dir.path());
        const auto second = files.find("messaggi.2");
        EXPECT_EQ(second == files.end() ? std::nullopt : std::optional(second->second),
                  c.secondAfter);
    }
}

// While a new message is being typed, a file appears under the number its heading shows (a
// second trainer in the folder, a file copied in): the new message goes to the next free
// number instead of over it.
TEST(FaultTest, MessageThatAppearsWhileOneIsAddedIsNotOverwritten) {
    TemporaryDirectory dir;
    writeFiles(dir.path(), TwoMessages);
    LineHook hook([&](const std::string& line) {
        if (line.rfind("settings ", 0) == 0) {
            std::ofstream(dir.path() / "messaggi.3", std::ios::binary) << fileBytes({"altro"});
        }
    });
    std::ostream out(&hook);
    std::ostringstream err;
    ScriptOptions options;
    options.directory = dir.path();
    ScriptResult result;
    result.exitStatus =
        runScript(std::string(ToMainMenu) + "key 4\nuntil Aggiungi un nuovo messaggio\nkey 1\n"
                                            "until Questo sara'il messaggio numero 3\nsettings\n"
                                            "type nuovo\nkey Return\nkey Return\n"
                                            "until Batti un tasto\nscreen\nkey Space\n"
                                            "until Aggiungi un nuovo messaggio\nkey 5\n"
                                            "until Termine trasmissioni\nwait 2\nscreen\n",
                  options, {}, out, err);
    result.output = hook.text;
    expectStillRunningAtTheMenu(result, Edition::Hi);
    EXPECT_EQ(screenOf(result, 0).row(28),
              "Il numero era stato preso: questo e' il messaggio numero 4")
        << result.output;
    std::map<std::string, std::string> expected = TwoMessages;
    expected["messaggi.3"] = fileBytes({"altro"});
    expected["messaggi.4"] = fileBytes({"nuovo"});
    EXPECT_EQ(messageFiles(dir.path()), expected);
}

} // namespace
} // namespace trainer::testing
