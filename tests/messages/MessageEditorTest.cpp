/*
 * Drives the message menu from start-up with scripts of keys and checks both the screens and the
 * files left in the folder. A message is a file messaggi.N holding one phrase per line, and the
 * main concern is that adding, changing and deleting lose nothing, even with odd names, unreadable
 * files or a stop halfway. The fixture runs each script in its own temporary folder; tests that
 * loop over different starting folders make a new one per case. Screens are captured by the word
 * screen in the script and fetched by their order, counted from 0.
 */
#include "support/MessageFiles.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"
#include "support/ScriptOutput.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace trainer::testing {
namespace {

// Entry 4 of the main menu. The until holds the test's own keys back until the message menu is on
// the screen.
constexpr const char* ToEditor = "key 4\nuntil Aggiungi un nuovo messaggio\n";

// A new fixture object is made for every test, so each one starts with an empty folder of its own.
class MessageEditorTest : public ::testing::Test {
  protected:
    // Starts the program anew and goes to the message menu before playing the script. The folder
    // stays the same between calls in one test, so a second run finds the files that the first one
    // left.
    ScriptResult run(const std::string& script, Edition edition = Edition::Hi) {
        return session.run(std::string(ToMainMenu) + ToEditor + script, edition);
    }
    // Every file holds its own number in its phrase, so a test can tell by the contents which
    // message was moved where.
    void writeMessages(int count) {
        for (int n = 1; n <= count; ++n) {
            const std::string phrase = "frase del messaggio " + std::to_string(n);
            dir.write("messaggi." + std::to_string(n), fileBytes({phrase.c_str()}));
        }
    }
    // A picture of the message files, by name and contents, for comparison before and after an
    // action. The prefix test respects letter case, so a file such as MESSAGGI.1 is not part of
    // it.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> result;
        for (const std::string& name : dir.names()) {
            if (name.rfind("messaggi.", 0) == 0) {
                result[name] = dir.read(name);
            }
        }
        return result;
    }

    RunnerSession session;
    // Refers into session and so must be declared after it, as members are initialised in the
    // order of their declaration.
    const TemporaryDirectory& dir = session.dir;
};

TEST_F(MessageEditorTest, MenuLayout) {
    const Screen screen = screenOf(run("screen\n"));
    EXPECT_TRUE(rowsAre(screen, {{28, "1. Aggiungi un nuovo messaggio"},
                                 {29, "2. Modifica un messaggio esistente"},
                                 {30, "3. Stampa un messaggio esistente"},
                                 {31, "4. Cancella un messaggio"},
                                 {32, "5. Torna al Menu principale"}}));
    const Screen colours = colorsOf(run("colors\n"));
    // One character for each cell: the number and its dot in colour 3, a dot for the blank, and
    // the first letters of the title in d.
    EXPECT_EQ(colours.row(28).substr(0, 6), "33.ddd");
}

// Space closes the card and must not count as a choice in the menu. The 1 after it opens the entry
// for a new message, which shows that the menu still takes keys.
TEST_F(MessageEditorTest, AlphabetCardWhileTheMenuWaits) {
    const ScriptResult result = run("key F1\nuntil Batti un tasto per continuare\nscreen\n"
                                    "key Space\nwait 0.5\nscreen\nkey 1\nuntil Prego\n");
    EXPECT_TRUE(screenOf(result, 0).shows("Batti un tasto per continuare..."));
    EXPECT_FALSE(screenOf(result, 1).shows("Batti un tasto per continuare..."));
    EXPECT_EQ(screenOf(result, 1).row(28), "1. Aggiungi un nuovo messaggio");
}

// Return at the first phrase ends the entry with no phrases. The message is still created, as a
// file of zero bytes, and the menu then counts it.
TEST_F(MessageEditorTest, AddingWithEmptyFirstPhraseWritesAnEmptyFile) {
    const ScriptResult result = run("key 1\nuntil Prego, introduci\nscreen\nkey Return\n"
                                    "until Aggiungi un nuovo messaggio\nkey 3\n"
                                    "until Quale vuoi vedere\nscreen\n");
    const Screen adding = screenOf(result, 0);
    EXPECT_TRUE(rowsAre(
        adding, {{28, "Questo sara'il messaggio numero 1"},
                 {29, "Prego, introduci le frasi qui di seguito (max. 10, Return per finire)"},
                 {30, " 1"}}));
    EXPECT_EQ(dir.read("messaggi.1"), "");
    // The contents expected above are empty, so this check is the one that says plainly that the
    // file is there.
    EXPECT_TRUE(dir.exists("messaggi.1"));
    EXPECT_EQ(screenOf(result).row(28), "Ci sono 1 messaggi. Quale vuoi vedere?");
}

// Phrase n is entered on row 29 + n, so the ninth stands on row 38 and the number 10 already waits
// on row 39. The tenth ends the entry by itself, without the empty line that a shorter message
// needs.
TEST_F(MessageEditorTest, TenPhrasesEndWithoutAnEleventhQuestion) {
    writeMessages(2);
    std::string script = "key 1\nuntil Prego, introduci\n";
    for (int i = 1; i <= 10; ++i) {
        // A screen is taken after every Return, so index 8 is the state after the ninth phrase and
        // index 9 the state after the tenth.
        script += "type frase " + std::to_string(i) + "\nkey Return\nscreen\n";
    }
    const ScriptResult result = run(script);
    const Screen ninth = screenOf(result, 8);
    EXPECT_TRUE(rowsAre(ninth, {{28, "Questo sara'il messaggio numero 3"},
                                {30, " 1 frase 1"},
                                {38, " 9 frase 9"},
                                {39, " 10"}}));
    // Right after the tenth phrase the message menu is back.
    EXPECT_EQ(screenOf(result, 9).row(28), "1. Aggiungi un nuovo messaggio");
    EXPECT_EQ(dir.read("messaggi.3"),
              fileBytes({"frase 1", "frase 2", "frase 3", "frase 4", "frase 5", "frase 6",
                         "frase 7", "frase 8", "frase 9", "frase 10"}));
}

// A bare comma splits the line into two values and is refused with "Redo from start", and the same
// phrase is asked for again. Quotes keep the comma and are not stored themselves. Blanks around a
// phrase are dropped, blanks inside it stay.
TEST_F(MessageEditorTest, PhraseEntryRules) {
    const ScriptResult result = run("key 1\nuntil Prego, introduci\n"
                                    "type a,b\nkey Return\nuntil Redo from start\nscreen\n"
                                    "type \"a, b\"\nkey Return\n"
                                    "type    ciao a te   \nkey Return\n"
                                    "key Return\nuntil Aggiungi un nuovo messaggio\n");
    const Screen redo = screenOf(result, 0);
    EXPECT_TRUE(redo.shows(" 1 a,b"));
    EXPECT_TRUE(redo.shows("Redo from start"));
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"a, b", "ciao a te"}));
}

// To keep the numbers without a gap, the last message takes the place of the deleted one: 5
// becomes 2, while 1, 3 and 4 keep their numbers. The x at the question is neither yes nor no and
// must change nothing before the s confirms.
TEST_F(MessageEditorTest, DeletingTwoOfFiveMovesTheLastIntoItsPlace) {
    writeMessages(5);
    const ScriptResult result =
        run("key 4\nuntil Quale vuoi cancellare\nscreen\ntype 2\nkey Return\n"
            "until Sei proprio sicuro (s/n)?\nscreen\nkey x\nkey s\n"
            "until Batti un tasto per continuare...\nscreen\nfiles\nkey Return\n"
            "until Aggiungi un nuovo messaggio\nkey 3\nuntil Quale vuoi vedere\nscreen\n");
    EXPECT_EQ(screenOf(result, 0).row(28),
              "Ci sono 5 messaggi. Quale vuoi cancellare (0 per terminare)?");
    const Screen listed = screenOf(result, 1);
    EXPECT_TRUE(rowsAre(listed, {{28, "Messaggio numero 2"},
                                 {29, " 1 frase del messaggio 2"},
                                 {40, "Sei proprio sicuro (s/n)?"}}));
    const Screen report = screenOf(result, 2);
    EXPECT_TRUE(rowsAre(report, {{28, "Il messaggio numero 2 e' stato cancellato."},
                                 {29, "Il messaggio che prima era numero 5 e' diventato numero 2"},
                                 {40, "Batti un tasto per continuare..."}}));
    // The files are already renumbered while the report waits for its key.
    EXPECT_NE(result.output.find("messaggi.1 "), std::string::npos);
    EXPECT_EQ(result.output.find("messaggi.5 "), std::string::npos);
    EXPECT_EQ(files(), (std::map<std::string, std::string>{
                           {"messaggi.1", fileBytes({"frase del messaggio 1"})},
                           {"messaggi.2", fileBytes({"frase del messaggio 5"})},
                           {"messaggi.3", fileBytes({"frase del messaggio 3"})},
                           {"messaggi.4", fileBytes({"frase del messaggio 4"})}}));
    EXPECT_EQ(screenOf(result).row(28), "Ci sono 4 messaggi. Quale vuoi vedere?");
}

// The last message has nothing behind it to move, so row 29, where the renumbering is reported
// otherwise, stays empty. Capital S confirms as well.
TEST_F(MessageEditorTest, DeletingTheLastRemovesItsFile) {
    writeMessages(3);
    const ScriptResult result = run("key 4\nuntil Quale vuoi cancellare\ntype 3\nkey Return\n"
                                    "until Sei proprio sicuro\nkey S\n"
                                    "until Batti un tasto per continuare...\nscreen\n");
    const Screen report = screenOf(result);
    EXPECT_TRUE(rowsAre(report, {{28, "Il messaggio numero 3 e' stato cancellato."},
                                 {29, ""},
                                 {40, "Batti un tasto per continuare..."}}));
    EXPECT_EQ(files().size(), 2u);
    EXPECT_FALSE(dir.exists("messaggi.3"));
}

// With three messages, 4 is too high and 1.5 is no whole number, so both are asked for again.
// Message 2 is then shown and refused with N. On the second visit 0 leaves before any message is
// chosen.
TEST_F(MessageEditorTest, AnsweringNoOrZeroLeavesEveryFile) {
    writeMessages(3);
    const auto before = files();
    const ScriptResult result = run("key 4\nuntil Quale vuoi cancellare\ntype 4\nkey Return\n"
                                    "type 1.5\nkey Return\ntype 2\nkey Return\n"
                                    "until Sei proprio sicuro\nkey N\n"
                                    "until Aggiungi un nuovo messaggio\nkey 4\n"
                                    "until Quale vuoi cancellare\nkey 0\nkey Return\n"
                                    "until Aggiungi un nuovo messaggio\nscreen\n");
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(screenOf(result).shows("5. Torna al Menu principale"));
}

// While there are messages, 0 and 2.5 choose none and the question comes again until 2 is given.
// The phrase number is a single key and needs no Return. The new phrase loses its quotes and the
// blanks around them but keeps its comma.
TEST_F(MessageEditorTest, ModifyingReplacesOnePhrase) {
    dir.write("messaggi.1", fileBytes({"uno"}));
    dir.write("messaggi.2", fileBytes({"primo", "secondo", "terzo"}));
    const ScriptResult result =
        run("key 2\nuntil Quale vuoi modificare\ntype 0\nkey Return\ntype 2.5\nkey Return\n"
            "type 2\nkey Return\nuntil Quale frase vuoi modificare\nscreen\nkey 2\n"
            "until Introduci la nuova frase:\ntype   \"nuovo, secondo\"  \nkey Return\n"
            "until Aggiungi un nuovo messaggio\n");
    const Screen listed = screenOf(result);
    EXPECT_TRUE(rowsAre(listed, {{28, "Messaggio numero 2"},
                                 {29, " 1 primo"},
                                 {30, " 2 secondo"},
                                 {31, " 3 terzo"},
                                 {40, "Quale frase vuoi modificare (0 per terminare)"}}));
    EXPECT_EQ(dir.read("messaggi.2"), fileBytes({"primo", "nuovo, secondo", "terzo"}));
    // The other message must be unchanged, so the new phrase went into the chosen file and nowhere
    // else.
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"uno"}));
}

// The message has two phrases, so 3 leads back to the choice of a message. The x at the second
// attempt is no digit and ends the action, without a change to the file.
TEST_F(MessageEditorTest, PhraseNumberTooHighAsksForTheMessageAgain) {
    dir.write("messaggi.1", fileBytes({"uno", "due"}));
    const ScriptResult result = run("key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\n"
                                    "until Quale frase\nkey 3\nuntil Quale vuoi modificare\n"
                                    "screen\ntype 1\nkey Return\nuntil Quale frase\nkey x\n"
                                    "until Aggiungi un nuovo messaggio\n");
    EXPECT_EQ(screenOf(result).row(28), "Ci sono 1 messaggi. Quale vuoi modificare?");
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"uno", "due"}));
}

// Eleven phrases are one more than can be entered here, so the file is built by hand. Changing the
// first must write back all the others, the eleventh included.
TEST_F(MessageEditorTest, LongMessageMadeElsewhereIsKeptWholeWhenModified) {
    std::string bytes;
    for (int i = 1; i <= 11; ++i) {
        bytes += "frase " + std::to_string(i) + "\r\n";
    }
    dir.write("messaggi.1", bytes);
    // The 1 is taken at once as phrase 1 and does not wait for a second digit, although the list
    // also holds 10 and 11.
    const ScriptResult result = run("key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\n"
                                    "until Quale frase\nscreen\nkey 1\nuntil Introduci la nuova\n"
                                    "type prima\nkey Return\nuntil Aggiungi un nuovo messaggio\n");
    EXPECT_EQ(screenOf(result).row(39), " 11 frase 11");
    // Everything after the first line feed is expected byte for byte, so the line endings and the
    // order of the other ten phrases are checked too.
    EXPECT_EQ(dir.read("messaggi.1"), "prima\r\n" + bytes.substr(bytes.find('\n') + 1));
}

// With no messages, 1 is refused like any number above the count, and 0 leads back to the menu.
// For showing and deleting, a bare Return is enough and acts like 0. No file may have been created
// on the way.
TEST_F(MessageEditorTest, WithNoMessagesZeroLeadsBackFromEveryPrompt) {
    const ScriptResult result = run("key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\n"
                                    "key 0\nkey Return\nuntil Aggiungi un nuovo messaggio\n"
                                    "key 3\nuntil Quale vuoi vedere\nscreen\nkey Return\n"
                                    "until Aggiungi un nuovo messaggio\n"
                                    "key 4\nuntil Quale vuoi cancellare\nkey Return\n"
                                    "until Aggiungi un nuovo messaggio\nkey 5\n"
                                    "until Trasmissione tra me e voi\n");
    EXPECT_EQ(screenOf(result).row(28), "Ci sono 0 messaggi. Quale vuoi vedere?");
    EXPECT_TRUE(files().empty());
}

TEST_F(MessageEditorTest, ShowingListsThePhrases) {
    // The empty phrase in the middle keeps its number 2, so the phrase after it is listed as 3 and
    // not moved up.
    dir.write("messaggi.1", fileBytes({"ciao", "", "a te"}));
    const ScriptResult result = run("key 3\nuntil Quale vuoi vedere\ntype 1\nkey Return\n"
                                    "until Batti un tasto per continuare\nscreen\n");
    const Screen screen = screenOf(result);
    EXPECT_TRUE(rowsAre(screen, {{28, "Messaggio numero 1"},
                                 {29, " 1 ciao"},
                                 {30, " 2"},
                                 {31, " 3 a te"},
                                 {40, "Batti un tasto per continuare..."}}));
}

// One script walks through all five kinds of screen, and the numbers given to the helper below
// follow the order of its screen words. The count is written with two blanks before the 3 when
// modifying and with one when showing or deleting.
TEST_F(MessageEditorTest, CgaTextsRowsAndCountSpacing) {
    writeMessages(3);
    const ScriptResult result =
        run("screen\nkey 2\nuntil Quale vuoi modificare\nscreen\ntype 1\nkey Return\n"
            "until Quale frase\nscreen\nkey 0\nuntil Aggiungi un nuovo messaggio\n"
            "key 3\nuntil Quale vuoi vedere\nscreen\ntype 2\nkey Return\n"
            "until Batti un tasto per continuare\nscreen\nkey Space\n"
            "until Aggiungi un nuovo messaggio\nkey 4\nuntil Quale vuoi cancellare\nscreen\n"
            "type 1\nkey Return\nuntil Sei proprio sicuro\nscreen\nkey s\n"
            "until Batti un tasto per continuare\nscreen\n"
            "key Space\nuntil Aggiungi un nuovo messaggio\nkey 1\nuntil Prego\nscreen\n",
            Edition::Lo);
    // Fetches the screens as those of the smaller edition, so that the checks need not repeat it.
    auto screen = [&](int n) { return screenOf(result, n, Edition::Lo); };
    EXPECT_TRUE(rowsAre(screen(0), {{16, "1.   Aggiungi un nuovo messaggio"},
                                    {20, "5.   Torna al Menu principale"}}));
    EXPECT_TRUE(rowsAre(screen(1), {{16, "Ci sono  3 messaggi."}, {17, "Quale vuoi modificare?"}}));
    // The question is longer than the 40 columns of the screen, so its last two characters go over
    // to row 24.
    EXPECT_TRUE(rowsAre(screen(2), {{16, "Messaggio numero 1"},
                                    {17, " 1 frase del messaggio 1"},
                                    {23, "Quale frase vuoi modificare (0 per finir"},
                                    {24, "e)"}}));
    EXPECT_TRUE(rowsAre(screen(3), {{16, "Ci sono 3 messaggi."}, {17, "Quale vuoi vedere?"}}));
    // Showing a message prompts on row 25, while the questions and the report of the other actions
    // use row 23.
    EXPECT_EQ(screen(4).row(25), "Batti un tasto per continuare...");
    EXPECT_TRUE(rowsAre(
        screen(5), {{16, "Ci sono 3 messaggi."}, {17, "Quale vuoi cancellare (0 per finire)?"}}));
    EXPECT_EQ(screen(6).row(23), "Sei proprio sicuro (s/n)?");
    // Message 3 moves into the place of 1, but this report has just the two lines about the
    // deletion. The next heading gives number 3 again, as two messages are left.
    EXPECT_TRUE(rowsAre(screen(7), {{16, "Il messaggio numero 1"},
                                    {17, "e' stato cancellato."},
                                    {23, "Batti un tasto per continuare..."}}));
    EXPECT_TRUE(rowsAre(screen(8), {{16, "Questo sara'il messaggio numero 3"},
                                    {17, "Prego, introduci le frasi qui di seguito"},
                                    {18, " (max. 10, Return per finire)"}}));
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"frase del messaggio 3"}));
}

// Three actions in turn on one folder: one edition writes, the other shows and changes, and the
// first shows the change. This holds only if both use the same file names and line format.
TEST_F(MessageEditorTest, EachEditionReadsTheOthersMessages) {
    run("key 1\nuntil Prego\ntype ciao a te\nkey Return\nkey Return\nuntil Aggiungi\n",
        Edition::Lo);
    const ScriptResult shown = run("key 3\nuntil Quale vuoi vedere\ntype 1\nkey Return\n"
                                   "until Batti un tasto per continuare\nscreen\n");
    EXPECT_EQ(screenOf(shown).row(29), " 1 ciao a te");
    run("key 2\nuntil Quale vuoi modificare\ntype 1\nkey Return\nuntil Quale frase\nkey 1\n"
        "until Introduci la nuova frase\ntype sos\nkey Return\nuntil Aggiungi\n");
    const ScriptResult back = run("key 3\nuntil Quale vuoi vedere\ntype 1\nkey Return\n"
                                  "until Batti un tasto per continuare\nscreen\n",
                                  Edition::Lo);
    EXPECT_EQ(screenOf(back, -1, Edition::Lo).row(17), " 1 sos");
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"sos"}));
}

// A message file that is there but cannot be read (here one too large to be a message) is
// never written back, moved or removed: changing or deleting it, or deleting another one
// when it would have to move, says so and leaves every file as it was.
TEST_F(MessageEditorTest, MessageThatCannotBeReadIsNeverWrittenMovedOrRemoved) {
    // The errorRow text is expected on the top row of the text window, and the key in each script
    // after the prompt must do no more than close it.
    struct Case {
        const char* name;
        Edition edition;
        const char* script;
        const char* errorRow;
    };
    // In the third case message 1 could be read, but 3 is the last and would have to take its
    // place. The error must come before any question, and the s that follows must not be taken as
    // a yes.
    const Case cases[] = {
        {"modify it", Edition::Hi,
         "key 2\nuntil Quale vuoi modificare\ntype 3\nkey Return\n"
         "until Batti un tasto per continuare\nscreen\ncolors\nkey 0\nuntil Aggiungi\n",
         "Errore: il messaggio 3 non si puo' leggere."},
        {"delete it", Edition::Hi,
         "key 4\nuntil Quale vuoi cancellare\ntype 3\nkey Return\n"
         "until Batti un tasto per continuare\nscreen\ncolors\nkey s\nuntil Aggiungi\n",
         "Errore: il messaggio 3 non si puo' leggere."},
        {"delete another, so that it would move", Edition::Hi,
         "key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\n"
         "until Batti un tasto per continuare\nscreen\ncolors\nkey s\nuntil Aggiungi\n",
         "Errore: il messaggio 3 non si puo' leggere."},
        {"modify it in SIGNALLO", Edition::Lo,
         "key 2\nuntil Quale vuoi modificare\ntype 3\nkey Return\n"
         "until Batti un tasto per continuare\nscreen\ncolors\nkey 0\nuntil Aggiungi\n",
         "Errore: messaggio 3 illeggibile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so messages 1 and 2 are written again for each of them.
        writeMessages(2);
        dir.write("messaggi.3", "");
        // 2 << 20 is 2097152 bytes, 2 MB. The file is created empty in the line above because
        // resize_file needs one that exists.
        std::filesystem::resize_file(dir.path() / "messaggi.3", 2 << 20);
        const auto before = files();
        const ScriptResult result = run(c.script, c.edition);
        const Screen screen = screenOf(result, -1, c.edition);
        // The row numbers come from the edition's profile, so one check serves both screen sizes.
        const ScreenProfile& profile = profileOf(c.edition);
        EXPECT_EQ(screen.row(profile.windowTop), c.errorRow) << result.output;
        EXPECT_EQ(screen.row(profile.promptRow), "Batti un tasto per continuare...");
        EXPECT_EQ(files(), before);
        // The error is expected in colour 9 in the Hi edition only, so the colours of the other
        // one are not compared.
        if (c.edition == Edition::Hi) {
            EXPECT_EQ(colorsOf(result).row(profile.windowTop).substr(0, 6), "999999");
        }
    }
}

// A new message takes the lowest number that nothing in the folder uses, in any letter case
// and whatever it is; the messages already there are never touched.
TEST_F(MessageEditorTest, AddingNeverOverwritesWhatIsThere) {
    // The make function runs after messages 1 and 3 are written and puts something in the gap, or
    // leaves it open.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make; // besides messaggi.1 and .3
        const char* heading;
        const char* written;
    };
    namespace fs = std::filesystem;
    // With the gap free the new message becomes 2. With anything under the name of 2 it becomes 4,
    // since 3 is in use as well. A dangling link looks absent to a check that follows links, and
    // writing through it would create its target; opening a FIFO can block until another process
    // opens its other end.
    const Case cases[] = {
        {"a gap", [](const fs::path&) {}, "Questo sara'il messaggio numero 2", "messaggi.2"},
        {"a folder in the gap", [](const fs::path& d) { fs::create_directory(d / "messaggi.2"); },
         "Questo sara'il messaggio numero 4", "messaggi.4"},
        {"a dangling link in the gap",
         [](const fs::path& d) { fs::create_symlink("nessuno", d / "messaggi.2"); },
         "Questo sara'il messaggio numero 4", "messaggi.4"},
        {"a FIFO in the gap", [](const fs::path& d) { ::mkfifo((d / "messaggi.2").c_str(), 0666); },
         "Questo sara'il messaggio numero 4", "messaggi.4"},
        {"capitals in the gap",
         [](const fs::path& d) { std::ofstream(d / "MESSAGGI.2") << "due\r\n"; },
         "Questo sara'il messaggio numero 4", "messaggi.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, in place of the fixture's, so that the object made in one gap
        // does not meet the next case.
        TemporaryDirectory fresh;
        fresh.write("messaggi.1", fileBytes({"uno"}));
        fresh.write("messaggi.3", fileBytes({"tre"}));
        c.make(fresh.path());
        ScriptOptions options;
        options.directory = fresh.path();
        // The run helper works on the fixture's folder, so the script is started directly here
        // with the case's folder in its options.
        const ScriptResult result =
            runScript(std::string(ToMainMenu) + ToEditor +
                          "key 1\nuntil Prego, introduci\nscreen\ntype nuovo\nkey Return\n"
                          "key Return\nuntil Aggiungi un nuovo messaggio\n",
                      options);
        EXPECT_EQ(screenOf(result).row(28), c.heading) << result.output;
        // Both old messages are compared as well, since a wrong choice of number would show in
        // their contents.
        EXPECT_EQ(fresh.read("messaggi.1"), fileBytes({"uno"}));
        EXPECT_EQ(fresh.read("messaggi.3"), fileBytes({"tre"}));
        EXPECT_EQ(fresh.read(c.written), fileBytes({"nuovo"}));
    }
}

// Whatever stands under a message's name takes its number in the count too, so that the
// number a new message gets beyond it can be chosen afterwards.
TEST_F(MessageEditorTest, TheCountReachesTheNumberANewMessageGets) {
    namespace fs = std::filesystem;
    // With 1 and 3 as files and something else under 2, the count must be 3 and the new message
    // gets number 4. If the object under 2 were not counted, the menu would then say 3, and the 4
    // typed at the end would be refused as too high.
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"a folder", [](const fs::path& d) { fs::create_directory(d / "messaggi.2"); }},
        {"a FIFO", [](const fs::path& d) { ::mkfifo((d / "messaggi.2").c_str(), 0666); }},
        {"a dangling link",
         [](const fs::path& d) { fs::create_symlink("nessuno", d / "messaggi.2"); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TemporaryDirectory fresh;
        fresh.write("messaggi.1", fileBytes({"uno"}));
        fresh.write("messaggi.3", fileBytes({"tre"}));
        make(fresh.path());
        ScriptOptions options;
        options.directory = fresh.path();
        const ScriptResult result = runScript(
            std::string(ToMainMenu) + ToEditor +
                "key 3\nuntil Quale vuoi vedere\nscreen\ntype 1\nkey Return\nuntil Batti un tasto\n"
                "key Space\nuntil Aggiungi un nuovo messaggio\nkey 1\nuntil Prego, introduci\ntype "
                "nuovo\nkey Return\nkey Return\n"
                "until Aggiungi un nuovo messaggio\nkey 3\nuntil Quale vuoi vedere\nscreen\n"
                "type 4\nkey Return\nuntil Batti un tasto per continuare\nscreen\n",
            options);
        // The output is attached to the check, so that a step that failed can be found in the
        // message.
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(screenOf(result, 0).row(28), "Ci sono 3 messaggi. Quale vuoi vedere?");
        EXPECT_EQ(screenOf(result, 1).row(28), "Ci sono 4 messaggi. Quale vuoi vedere?");
        // Choosing 4 must open the message just added, which ties the number given on adding to
        // the one accepted on showing.
        EXPECT_TRUE(rowsAre(screenOf(result), {{28, "Messaggio numero 4"}, {29, " 1 nuovo"}}));
    }
}

// Del is an extended key whose scan code (83) is the code of "S": it never confirms a delete.
TEST_F(MessageEditorTest, DelNeverConfirmsADelete) {
    writeMessages(2);
    const auto before = files();
    // If 83 were read as S, message 1 would be gone within the second of waiting. The n afterwards
    // shows that the question was still open.
    const ScriptResult result = run("key 4\nuntil Quale vuoi cancellare\ntype 1\nkey Return\n"
                                    "until Sei proprio sicuro\nkey Del\nwait 1\nscreen\nkey n\n"
                                    "until Aggiungi un nuovo messaggio\n");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(screenOf(result, 0).row(40), "Sei proprio sicuro (s/n)?");
    EXPECT_EQ(files(), before);
}

// Two names of one number (possible only outside DOS) are one message: the one under the
// lower-case name, which is what is counted, shown and deleted; the other is left alone.
TEST_F(MessageEditorTest, NamesDifferingOnlyInCaseAreOneMessage) {
    // Needs a file system that tells letter cases apart; elsewhere the second write would go to
    // the same file as the first.
    dir.write("messaggi.1", fileBytes({"minuscolo"}));
    dir.write("MESSAGGI.1", fileBytes({"maiuscolo"}));
    dir.write("messaggi.2", fileBytes({"due"}));
    const ScriptResult result = run("key 3\nuntil Quale vuoi vedere\nscreen\ntype 1\nkey Return\n"
                                    "until Batti un tasto per continuare\nscreen\nkey Space\n"
                                    "until Aggiungi\nkey 4\nuntil Quale vuoi cancellare\n"
                                    "type 1\nkey Return\nuntil Sei proprio sicuro\nkey s\n"
                                    "until Batti un tasto per continuare\nscreen\n");
    // Three files but two numbers, so the count is 2.
    EXPECT_EQ(screenOf(result, 0).row(28), "Ci sono 2 messaggi. Quale vuoi vedere?");
    EXPECT_EQ(screenOf(result, 1).row(29), " 1 minuscolo");
    EXPECT_EQ(screenOf(result, 2).row(29),
              "Il messaggio che prima era numero 2 e' diventato numero 1");
    // Message 2 has moved to the lower-case name. The capital name is not part of files() and is
    // therefore read on its own in the next check.
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"messaggi.1", fileBytes({"due"})}}));
    EXPECT_EQ(dir.read("MESSAGGI.1"), fileBytes({"maiuscolo"}));
}

// Deleting message 1 where the numbers do not run 1 to M: a number with a zero before it is
// that message, and a message that is not there is never moved over one that is.
TEST_F(MessageEditorTest, DeletingWhereTheNumbersHaveAGapOrALeadingZero) {
    using Files = std::map<std::string, std::string>;
    // Describes a folder before and after deleting message 1, with the count and the report
    // expected on the way.
    struct Case {
        const char* name;
        Files start;
        const char* count;
        // Empty in the case where the error comes before the question. The script then goes
        // straight on to wait for the prompt, as there is nothing to confirm.
        const char* confirm; // the question, where the message is shown and may go
        const char* report;
        Files after;
    };
    constexpr const char* Confirmed = "until Sei proprio sicuro\nkey s\n";
    const std::string one = fileBytes({"uno"}), two = fileBytes({"due"}),
                      three = fileBytes({"tre"});
    // The count is the number of the message that would move. With 1 and 3 present it is 2, and as
    // there is no message 2 to move into place, nothing may be deleted. With messaggi.02 that file
    // is message 2 and ends up as messaggi.1. A second name for message 1 does not raise the
    // count.
    const Case cases[] = {
        {"a gap: message 2 is missing",
         {{"messaggi.1", one}, {"messaggi.3", three}},
         "Ci sono 2 messaggi.",
         "",
         "Errore: il messaggio 2 non si puo' leggere.",
         {{"messaggi.1", one}, {"messaggi.3", three}}},
        {"message 2 under messaggi.02",
         {{"messaggi.1", one}, {"messaggi.02", two}},
         "Ci sono 2 messaggi.",
         Confirmed,
         "Il messaggio numero 1 e' stato cancellato.",
         {{"messaggi.1", two}}},
        {"a copy of message 1 under messaggi.01 is left alone",
         {{"messaggi.1", one}, {"messaggi.01", fileBytes({"copia"})}, {"messaggi.2", two}},
         "Ci sono 2 messaggi.",
         Confirmed,
         "Il messaggio numero 1 e' stato cancellato.",
         {{"messaggi.1", two}, {"messaggi.01", fileBytes({"copia"})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory fresh;
        for (const auto& [name, bytes] : c.start) {
            fresh.write(name, bytes);
        }
        ScriptOptions options;
        options.directory = fresh.path();
        const ScriptResult result =
            runScript(std::string(ToMainMenu) + ToEditor +
                          "key 4\nuntil Quale vuoi cancellare\nscreen\ntype 1\nkey Return\n" +
                          c.confirm + "until Batti un tasto per continuare\nscreen\n",
                      options);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        // Only the beginning of the line is compared, since the count is what differs between the
        // cases.
        EXPECT_TRUE(screenOf(result, 0).shows(c.count)) << result.output;
        EXPECT_EQ(screenOf(result).row(28), c.report) << result.output;
        Files after;
        // Collected by hand, as files() reads the fixture's own folder. Comparing the whole map
        // also catches a file that should have gone, such as messaggi.02.
        for (const std::string& name : fresh.names()) {
            if (name.rfind("messaggi.", 0) == 0) {
                after[name] = fresh.read(name);
            }
        }
        EXPECT_EQ(after, c.after);
    }
}

// The program may be stopped at any moment of an action: afterwards every message must be
// whole, the old one or the new one, and no message may be missing.
class EditorStopTest : public MessageEditorTest {
  protected:
    using Files = std::map<std::string, std::string>;

    // Runs every prefix of the action's script on a fresh copy of the files and checks what
    // is left against the allowed contents of every message number.
    void stopEverywhere(const std::vector<std::string>& steps, const Files& start,
                        const std::map<std::string, std::set<std::string>>& allowed,
                        const std::set<std::string>& mustSurvive) {
        // Runs from no step at all up to the whole script, so n steps make n + 1 runs: the nine
        // steps of adding a message start the program ten times.
        for (std::size_t cut = 0; cut <= steps.size(); ++cut) {
            // Each run needs the starting files again, because the run before may already have
            // changed its own copy.
            TemporaryDirectory fresh;
            for (const auto& [name, bytes] : start) {
                fresh.write(name, bytes);
            }
            std::string script = std::string(ToMainMenu) + ToEditor;
            for (std::size_t i = 0; i < cut; ++i) {
                script += steps[i] + "\n";
            }
            ScriptOptions options;
            options.directory = fresh.path();
            // The result is not looked at: what counts after a stop is the state of the folder.
            runScript(script, options);
            // A multiset, because a message may stand under two numbers for a moment. A plain set
            // would count both copies as one and make the checks on the numbers below too weak.
            std::multiset<std::string> contents;
            for (const std::string& name : fresh.names()) {
                if (name.rfind("messaggi.", 0) != 0) {
                    continue;
                }
                const std::string bytes = fresh.read(name);
                // An assertion here leaves only this function, which must therefore return void.
                // It also keeps at() in the next check from throwing for a name that is not
                // listed.
                ASSERT_TRUE(allowed.contains(name)) << name << " after step " << cut;
                EXPECT_TRUE(allowed.at(name).contains(bytes))
                    << name << " is half-written after step " << cut << ": " << bytes;
                contents.insert(bytes);
            }
            // The numbers stay without gaps: a message may be doubled for a moment, never lost.
            for (std::size_t n = 1; n <= contents.size(); ++n) {
                // With three files found, the names 1, 2 and 3 must all exist; files 1, 2 and 4
                // would fail at 3.
                EXPECT_TRUE(fresh.exists("messaggi." + std::to_string(n)))
                    << "gap at " << n << " after step " << cut;
            }
            // One file fewer than at the start is the most a single delete may take away, so three
            // messages leave at least two.
            EXPECT_GE(contents.size(), start.size() - 1) << "after step " << cut;
            // These contents must be found under some number after every stop. A message that the
            // action replaces or deletes does not belong in this set.
            for (const std::string& bytes : mustSurvive) {
                EXPECT_TRUE(contents.contains(bytes)) << "lost " << bytes << " after step " << cut;
            }
        }
    }
};

// The three messages have different contents, and the second has two phrases, so a file cut off
// after its first line is noticed.
TEST_F(EditorStopTest, AddModifyAndDeleteLoseNothing) {
    const std::string one = fileBytes({"uno"}), two = fileBytes({"due", "due bis"}),
                      three = fileBytes({"tre"});
    const Files start{{"messaggi.1", one}, {"messaggi.2", two}, {"messaggi.3", three}};

    // For messaggi.4 only the complete text is allowed. A stop after "quattro" has been entered
    // must therefore leave no file 4 at all, which means that nothing is written before the entry
    // is finished.
    stopEverywhere({"key 1", "until Prego", "type quattro", "key Return", "wait 1", "type ancora",
                    "key Return", "key Return", "until Aggiungi"},
                   start,
                   {{"messaggi.1", {one}},
                    {"messaggi.2", {two}},
                    {"messaggi.3", {three}},
                    {"messaggi.4", {fileBytes({"quattro", "ancora"})}}},
                   {one, two, three});

    // Message 2 may hold the old or the new text, with its second phrase in both. It is not among
    // the texts that must survive, since the new one replaces it.
    stopEverywhere({"key 2", "until Quale vuoi modificare", "type 2", "key Return",
                    "until Quale frase", "key 1", "until Introduci la nuova", "type nuova",
                    "key Return", "until Aggiungi"},
                   start,
                   {{"messaggi.1", {one}},
                    {"messaggi.2", {two, fileBytes({"nuova", "due bis"})}},
                    {"messaggi.3", {three}}},
                   {one, three});

    // Message 1 may hold its own text or that of 3, and 3 may still be there at the same time, so
    // the text is copied into place before its old file goes. Message 1 is meant to disappear and
    // is therefore not in the last set.
    stopEverywhere(
        {"key 4", "until Quale vuoi cancellare", "type 1", "key Return", "until Sei proprio",
         "wait 2", "key s", "until Batti un tasto", "wait 1", "key Return", "until Aggiungi"},
        start, {{"messaggi.1", {one, three}}, {"messaggi.2", {two}}, {"messaggi.3", {three}}},
        {two, three});
}

} // namespace
} // namespace trainer::testing
