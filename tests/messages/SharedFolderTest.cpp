// The message folder changing under the editor while it waits for the user: another trainer
// in the same folder, or a hand editing the files. What the editor read before is never
// written back over the change; it changes nothing and says so.
#include "device/FileDevice.h"
#include "runner/ScriptRunner.h"
#include "support/LineHook.h"
#include "support/MessageFiles.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Another program's way of changing a file: written aside, then renamed over it.
void replaceAside(const fs::path& path, const std::string& bytes) {
    // The rename replaces an existing target in one step, so a reader meets the old bytes or the
    // new ones and never a half-written file. It also leaves nothing called ".aside" behind to
    // disturb the later comparison of the folder.
    writeFile(path.string() + ".aside", bytes);
    fs::rename(path.string() + ".aside", path);
}

// Runs the editor's script; `change` acts on the folder when the script says "settings",
// which is where the editor waits for the user.
ScriptResult runChanging(const fs::path& dir, const std::string& script,
                         const std::function<void(const fs::path&)>& change,
                         Edition edition = Edition::Hi) {
    // The hook is the stream buffer the script writes to, so the change is made from inside the
    // script's own output. The tests rely on it being finished before the script's next command,
    // such as the key that confirms a delete.
    LineHook hook([&](const std::string& line) {
        // The change is made once for each "settings " line in the output, so a script should say
        // "settings" once, at the moment to be tested. A script that never says it runs with the
        // folder undisturbed.
        if (line.starts_with("settings ")) {
            // A hand is never quicker than the file times' clock step.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            change(dir);
        }
    });
    std::ostream out(&hook);
    std::ostringstream err;
    ScriptOptions options;
    options.directory = dir;
    options.edition = edition;
    ScriptResult result;
    // Every script passed in starts inside the message editor, with its menu already on the
    // screen. It must therefore not choose entry 4 of the main menu again; a further "key 4" is a
    // choice in the editor.
    result.exitStatus =
        runScript(std::string(ToMainMenu) + "key 4\nuntil Aggiungi un nuovo messaggio\n" + script,
                  options, {}, out, err);
    result.output = hook.text;
    return result;
}

// The change falls between the question and its answer: the editor has read the messages and asked
// for confirmation, and s arrives only after the folder has changed.
constexpr const char* DeleteOneWaiting =
    "key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\nuntil Sei proprio sicuro\n"
    "settings\nkey s\nuntil Batti un tasto per continuare\nscreen\ncolors\n";
// Message 3 is the last one, so deleting it moves no other message into its place. Only the
// message itself can have changed here.
constexpr const char* DeleteThreeWaiting =
    "key 4\nuntil Quale vuoi cancellare\ntype 3\nkey Return\nuntil Sei proprio sicuro\n"
    "settings\nkey s\nuntil Batti un tasto per continuare\nscreen\ncolors\n";
// The change comes after phrase 1 of message 2 was chosen and before a letter of the new phrase is
// typed, so the whole message has to be checked again when Return is pressed.
constexpr const char* ModifyTwoWaiting =
    "key 2\nuntil Quale vuoi modificare\ntype 2\nkey Return\nuntil Quale frase\nkey 1\n"
    "until Introduci la nuova frase\nsettings\ntype nuova\nkey Return\n"
    "until Batti un tasto per continuare\nscreen\ncolors\n";

// Each case starts from the same three messages, lets someone else change the folder at the
// waiting point, and then expects the other's change to be there in full, the editor's own to be
// absent and the error to be shown.
TEST(SharedFolderTest, AChangeMadeWhileTheEditorWaitsIsNeverOverwritten) {
    const std::string one = fileBytes({"uno"}), two = fileBytes({"due", "due bis"}),
                      three = fileBytes({"tre"});
    const Files start{{"messaggi.1", one}, {"messaggi.2", two}, {"messaggi.3", three}};
    // `after` is the whole folder as expected at the end, not only the files touched. The last two
    // members have defaults, so a case names an edition and an error only when it differs from
    // message 1 in the Hi edition.
    struct Case {
        const char* name;
        const char* script;
        std::function<void(const fs::path&)> change;
        Files after;
        Edition edition = Edition::Hi;
        // The number is that of the message the user was working on, not of the file that changed:
        // it is 1 even where message 3 was rewritten or message 4 was added, because deleting 1
        // depends on which message is last.
        const char* error = "Errore: il messaggio 1 e' cambiato nel frattempo; nulla e' stato "
                            "modificato.";
    };
    const Case cases[] = {
        {"another trainer deletes 1 (3 moves into 1) while this one waits to delete 1",
         DeleteOneWaiting,
         [&](const fs::path& d) {
             // This is what a delete of 1 leaves: the bytes of the last message in its place and
             // the last file gone. If the waiting delete went ahead, it would remove "tre", which
             // the user never agreed to lose.
             replaceAside(d / "messaggi.1", three);
             fs::remove(d / "messaggi.3");
         },
         {{"messaggi.1", three}, {"messaggi.2", two}}},
        {"message 3, to be moved into 1, is rewritten by hand while the delete waits",
         DeleteOneWaiting,
         [](const fs::path& d) { std::ofstream(d / "messaggi.3") << "TRE\r\n"; },
         {{"messaggi.1", one}, {"messaggi.2", two}, {"messaggi.3", fileBytes({"TRE"})}}},
        {"another trainer adds message 4 while the delete of 1 waits",
         DeleteOneWaiting,
         [](const fs::path& d) { writeFile(d / "messaggi.4", fileBytes({"quattro"})); },
         {{"messaggi.1", one},
          {"messaggi.2", two},
          {"messaggi.3", three},
          {"messaggi.4", fileBytes({"quattro"})}}},
        {"the last message is rewritten by hand while its own delete waits",
         DeleteThreeWaiting,
         [](const fs::path& d) { std::ofstream(d / "messaggi.3") << "TRE\r\n"; },
         {{"messaggi.1", one}, {"messaggi.2", two}, {"messaggi.3", fileBytes({"TRE"})}},
         Edition::Hi,
         "Errore: il messaggio 3 e' cambiato nel frattempo; nulla e' stato "
         "modificato."},
        {"another trainer changes phrase 2 while this one changes phrase 1",
         ModifyTwoWaiting,
         [](const fs::path& d) {
             // The two trainers change different phrases of one file. Writing back the message as
             // it was read earlier would bring "due bis" back over "altra", although phrase 2 was
             // not the one being edited.
             replaceAside(d / "messaggi.2", fileBytes({"due", "altra"}));
         },
         {{"messaggi.1", one}, {"messaggi.2", fileBytes({"due", "altra"})}, {"messaggi.3", three}},
         Edition::Hi,
         "Errore: il messaggio 2 e' cambiato nel frattempo; nulla e' stato "
         "modificato."},
        {"a phrase appended by hand while the new phrase is typed",
         ModifyTwoWaiting,
         [](const fs::path& d) { std::ofstream(d / "messaggi.2", std::ios::app) << "a mano\r\n"; },
         {{"messaggi.1", one},
          {"messaggi.2", fileBytes({"due", "due bis", "a mano"})},
          {"messaggi.3", three}},
         Edition::Hi,
         "Errore: il messaggio 2 e' cambiato nel frattempo; nulla e' stato "
         "modificato."},
        {"SIGNALLO: another trainer deletes 1 while this one waits to delete 1",
         DeleteOneWaiting,
         [&](const fs::path& d) {
             // The same change as in the first case, so that only the edition and its shorter
             // error text differ.
             replaceAside(d / "messaggi.1", three);
             fs::remove(d / "messaggi.3");
         },
         {{"messaggi.1", three}, {"messaggi.2", two}},
         Edition::Lo,
         "Errore: messaggio 1 cambiato da altri."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        // Every case gets a new directory filled from `start`, so no case sees what an earlier one
        // left.
        for (const auto& [name, bytes] : start) {
            writeFile(dir.path() / name, bytes);
        }
        const ScriptResult result = runChanging(dir.path(), c.script, c.change, c.edition);
        // A refused change is an ordinary outcome for the program: the script must still run to
        // its end.
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        // The error is expected on the first row of the text window, whose position depends on the
        // edition.
        const int top = profileOf(c.edition).windowTop;
        const Screen screen = screenOf(result, -1, c.edition);
        EXPECT_EQ(screen.row(top), c.error) << result.output;
        // The error has to fit on one row, or the comparison of a single row above would not cover
        // it. The SIGNALLO text for message 1 is 38 characters long.
        EXPECT_LE(std::string(c.error).size(),
                  static_cast<std::size_t>(profileOf(c.edition).columns));
        if (c.edition == Edition::Hi) { // SIGNALLO's four colours have no colour 9
            // The six cells are the word "Errore".
            EXPECT_EQ(colorsOf(result).row(top).substr(0, 6), "999999");
        }
        EXPECT_FALSE(screen.shows("e' stato cancellato.")) << "no success shown";
        // Comparing whole maps makes a lost file, an extra one or one changed byte fail the case.
        EXPECT_EQ(messageFilesIn(dir.path()), c.after);
    }
}

// A change that would make the message larger than what can be read back is refused: the
// file, read with line feeds alone, would grow by a carriage return a line when written.
TEST(SharedFolderTest, AChangeThatWouldMakeTheMessageUnreadableIsRefused) {
    for (const Edition edition : {Edition::Hi, Edition::Lo}) {
        TemporaryDirectory dir;
        // The file is 6 + (MaxReadSize - 12) + 1 = MaxReadSize - 5 bytes, so it can still be read.
        // With the 20-character phrase in place of "corta" and CR LF after both lines it would be
        // 22 + (MaxReadSize - 10) = MaxReadSize + 12.
        const std::string bytes = "corta\n" + std::string(FileDevice::MaxReadSize - 12, 'x') + "\n";
        writeFile(dir.path() / "messaggi.1", bytes);
        // The script has no "settings", and the change does nothing: the refusal comes from the
        // size alone.
        const ScriptResult result = runChanging(
            dir.path(),
            "key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\nuntil Quale frase\nkey 1\n"
            "until Introduci la nuova frase\ntype una frase piu' lunga\nkey Return\n"
            "until Batti un tasto per continuare\nscreen\n",
            [](const fs::path&) {}, edition);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(screenOf(result, -1, edition).row(profileOf(edition).windowTop),
                  edition == Edition::Hi ? "Errore: il messaggio 1 supererebbe 1 MB e non si "
                                           "potrebbe piu' leggere."
                                         : "Errore: messaggio 1 oltre 1 MB.");
        // Even the bare line feeds must still be there, which shows that the file was not
        // rewritten at all.
        EXPECT_EQ(readFile(dir.path() / "messaggi.1"), bytes);
    }
}

// A folder that cannot be listed is no folder of no messages: the editor says so, writes no
// listing and goes back to the main menu.
TEST(SharedFolderTest, AFolderThatCannotBeListedIsAFailureNotZeroMessages) {
    TemporaryDirectory parent;
    // The messages live one level down, so the test can remove their folder while the temporary
    // directory itself stays.
    const fs::path dir = parent.path() / "messaggi";
    fs::create_directory(dir);
    // runChanging() does not serve here, since it opens the editor before the script begins. This
    // folder has to vanish while the main menu is still up, before key 4.
    LineHook hook([&](const std::string& line) {
        if (line.starts_with("settings ")) {
            fs::remove_all(dir);
        }
    });
    std::ostream out(&hook);
    std::ostringstream err;
    ScriptOptions options;
    options.directory = dir;
    ScriptResult result;
    // The key after the error must lead back to the main menu, which the last "until" waits for.
    result.exitStatus =
        runScript(std::string(ToMainMenu) + "settings\nkey 4\nuntil Batti un tasto\nscreen\n"
                                            "colors\nkey Space\nuntil Termine trasmissioni\n",
                  options, {}, out, err);
    result.output = hook.text;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(screenOf(result).row(28), "Errore: la cartella dei messaggi non si puo' leggere.");
    EXPECT_EQ(colorsOf(result).row(28).substr(0, 6), "999999");
    EXPECT_FALSE(screenOf(result).shows("Ci sono"));
    // The folder is gone, so a listing could exist only if the editor had made the folder again.
    EXPECT_FALSE(fs::exists(dir / "messdir"));
}

} // namespace
} // namespace trainer::testing
