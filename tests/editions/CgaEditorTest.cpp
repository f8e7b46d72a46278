// SIGNALLO's message editor and its message files, seen through the script runner; and the
// same files shared with SIGNALHI.

#include "support/MessageFiles.h"
#include "support/RowTable.h"
#include "support/RunnerSession.h"

namespace trainer::testing {
namespace {

// The awaited text is the last row of the editor's menu, so the rows above it are already printed
// when the script goes on.
constexpr const char* ToTheEditor = "key 4\nuntil Torna al Menu principale\n";

// The three messages differ in text, so a test can tell from a file's contents which message has
// ended up under which number.
class CgaEditor : public ::testing::Test {
  protected:
    CgaEditor() {
        lo.dir.write("messaggi.1", fileBytes({"uno"}));
        lo.dir.write("messaggi.2", fileBytes({"due", "tre"}));
        lo.dir.write("messaggi.3", fileBytes({"quattro"}));
    }
    // Takes a screen of the editor's menu first, so screen(0) is that menu and the screens a
    // test's own script asks for count from 1.
    ScriptResult edit(const std::string& script) {
        return lo.fromMenu(std::string(ToTheEditor) + "screen\ncolors\n" + script);
    }
    // Built before the constructor's body runs, so the directory is there for the writes.
    // GoogleTest makes a new fixture, and with it a new session, for each test.
    RunnerSession lo{Edition::Lo};
};

TEST_F(CgaEditor, MenuAndAddingOnTheirRows) {
    // Of the two Returns at the end, the first closes the second phrase and the other enters an
    // empty phrase, which ends the message. The phrase with the comma is typed in quotes, and the
    // file gets it without them.
    edit("key 1\nuntil Return per finire)\nscreen\ntype ciao\nkey Return\ntype \"a, b\"\n"
         "key Return\nkey Return\nuntil Torna al Menu\nscreen\n");
    const Screen menu = lo.screen(0);
    const char* const rows[] = {
        "1.   Aggiungi un nuovo messaggio",   "2.   Modifica un messaggio esistente",
        "3.   Stampa un messaggio esistente", "4.   Cancella un messaggio",
        "5.   Torna al Menu principale",
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.row(16 + i), rows[i]) << "row " << 16 + i;
    }
    EXPECT_EQ(menu.row(21), "");
    const Screen adding = lo.screen(1);
    EXPECT_TRUE(rowsAre(adding, {{16, "Questo sara'il messaggio numero 4"},
                                 {17, "Prego, introduci le frasi qui di seguito"},
                                 {18, " (max. 10, Return per finire)"},
                                 {19, " 1"}}));
    EXPECT_EQ(lo.screen().row(16), rows[0]) << "back at the message menu";
    EXPECT_EQ(lo.dir.read("messaggi.4"), fileBytes({"ciao", "a, b"}));
}

TEST_F(CgaEditor, ModifyingCountsWithTwoBlanksAndAsksThePhraseOverRows23And24) {
    // The message number is typed and ended with Return, but the phrase number is a single key.
    // The text awaited there, modificare (0, ends at column 30 of row 23, before the question
    // breaks at column 40.
    edit("key 2\nuntil Quale vuoi modificare?\nscreen\ntype 2\nkey Return\n"
         "until modificare (0\nscreen\nkey 2\nuntil nuova frase:\nscreen\ntype cinque\n"
         "key Return\nuntil Torna al Menu\n");
    const Screen asked = lo.screen(1);
    EXPECT_TRUE(rowsAre(asked, {{16, "Ci sono  3 messaggi."}, {17, "Quale vuoi modificare?"}}));
    const Screen listed = lo.screen(2);
    EXPECT_TRUE(rowsAre(listed, {{16, "Messaggio numero 2"},
                                 {17, " 1 due"},
                                 {18, " 2 tre"},
                                 {23, "Quale frase vuoi modificare (0 per finir"},
                                 {24, "e)", "the 42-character question runs on into row 24"}}));
    const Screen changing = lo.screen(3);
    EXPECT_TRUE(rowsAre(changing, {{16, "tre"}, {17, "Introduci la nuova frase:"}, {18, "?"}}));
    EXPECT_EQ(lo.dir.read("messaggi.2"), fileBytes({"due", "cinque"}));
}

TEST_F(CgaEditor, ShowingCountsWithOneBlankAndPromptsOnRow25) {
    // With three messages 4 is out of range, so the question comes again and takes the 2. The
    // screen asked for before the 4 is the one with the bare question.
    edit("key 3\nuntil Quale vuoi vedere?\nscreen\ntype 4\nkey Return\ntype 2\nkey Return\n"
         "until continuare\nscreen\nkey Space\nuntil Torna al Menu\n");
    const Screen asked = lo.screen(1);
    EXPECT_TRUE(rowsAre(asked, {{16, "Ci sono 3 messaggi."}, {17, "Quale vuoi vedere?"}}));
    const Screen shown = lo.screen(2);
    EXPECT_TRUE(rowsAre(shown, {{16, "Messaggio numero 2"},
                                {17, " 1 due"},
                                {18, " 2 tre"},
                                {19, ""},
                                {25, "Batti un tasto per continuare..."}}));
    EXPECT_FALSE(shown.shows("vedere? 4")) << "out of range: the window was cleared and asked";
}

TEST_F(CgaEditor, DeletingCountsWithOneBlankAndPromptsOnRow23) {
    // The first answer, x, is neither yes nor no; s and S both mean yes. The screens after the
    // menu are the question, the confirmation after x, and the notice of each of the two
    // deletions.
    edit("key 4\nuntil (0 per finire)?\nscreen\ntype 1\nkey Return\nuntil sicuro\nkey x\n"
         "wait 0.2\nscreen\nkey s\nuntil continuare\nscreen\nkey Space\n"
         "until Torna al Menu\nkey 4\nuntil (0 per finire)?\ntype 2\nkey Return\n"
         "until sicuro\nkey S\nuntil continuare\nscreen\nkey Space\nuntil Torna al Menu\n");
    const Screen asked = lo.screen(1);
    EXPECT_TRUE(rowsAre(
        asked, {{16, "Ci sono 3 messaggi."}, {17, "Quale vuoi cancellare (0 per finire)?"}}));
    const Screen sure = lo.screen(2);
    EXPECT_TRUE(rowsAre(sure, {{16, "Messaggio numero 1"},
                               {17, " 1 uno"},
                               {23, "Sei proprio sicuro (s/n)?"},
                               {24, "", "a wrong key asks again in the same place"}}));
    // The last message takes the freed number instead of all later ones moving down: with 1, 2 and
    // 3 stored, deleting 1 turns 3 into 1 and leaves 2 alone.
    const Screen moved = lo.screen(3);
    EXPECT_TRUE(rowsAre(moved, {{16, "Il messaggio numero 1"},
                                {17, "e' stato cancellato."},
                                {18, "Il messaggio che prima era numero 3"},
                                {19, "e' diventato numero 1"},
                                {23, "Batti un tasto per continuare..."}}));
    // Now 2 is the last message, so nothing takes its place and row 18 stays empty.
    const Screen last = lo.screen(4);
    EXPECT_TRUE(rowsAre(last, {{16, "Il messaggio numero 2"},
                               {17, "e' stato cancellato."},
                               {18, ""},
                               {23, "Batti un tasto per continuare..."}}));
    EXPECT_EQ(lo.dir.read("messaggi.1"), fileBytes({"quattro"}));
    EXPECT_FALSE(lo.dir.exists("messaggi.2"));
    EXPECT_FALSE(lo.dir.exists("messaggi.3"));
}

// Each edition adds a message in the same directory; each then shows both and sends the
// other's.
TEST(SharedMessages, EachEditionReadsAndSendsWhatTheOtherWrote) {
    RunnerSession session(Edition::Lo);
    const std::string add = std::string(ToTheEditor) +
                            "key 1\nuntil Return per finire)\ntype PHRASE\nkey Return\n"
                            "key Return\nuntil Torna al Menu\nkey 5\n"
                            "until Trasmissione tra me e voi\n";
    // Works on a copy so that the template keeps its PHRASE for the next call; the 6 is the length
    // of that word. ToMainMenu comes first because each run starts the program anew.
    const auto adding = [&](const char* phrase) {
        std::string script = add;
        script.replace(script.find("PHRASE"), 6, phrase);
        return std::string(ToMainMenu) + script;
    };
    session.run(adding("sos"), Edition::Hi);
    session.run(adding("te"), Edition::Lo);
    EXPECT_EQ(session.dir.read("messaggi.1"), fileBytes({"sos"}));
    EXPECT_EQ(session.dir.read("messaggi.2"), fileBytes({"te"}));

    const std::string show = std::string(ToMainMenu) + ToTheEditor +
                             "key 3\nuntil vedere?\ntype N\nkey Return\nuntil continuare\n"
                             "screen\n";
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        for (const char* number : {"1", "2"}) {
            std::string script = show;
            script.replace(script.find("type N"), 6, std::string("type ") + number);
            const ScriptResult result = session.run(script, edition);
            const Screen screen = screenOf(result, -1, edition);
            // The top row comes from the edition's profile, so one check fits both windows; the
            // phrase stands one row under the message's heading.
            const int top = profileOf(edition).windowTop;
            EXPECT_EQ(screen.row(top + 1), number[0] == '1' ? " 1 sos" : " 1 te")
                << profileOf(edition).programName << " shows message " << number;
        }
    }
    // Sent by the other edition: the transcription of the phrase the first one wrote.
    const std::string send = std::string(ToMainMenu) +
                             "key 1\nuntil (s/n)?\nkey s\nuntil trasmetta?\ntype N\n"
                             "key Return\nuntil quando vuoi\nkey Space\nuntil rispondere\n"
                             "screen\n";
    // Each name tells who wrote the message, not who sends it: Hi wrote number 1, sos, and Lo
    // sends it; Lo wrote number 2, te, and Hi sends it.
    std::string fromHi = send, fromLo = send;
    fromHi.replace(fromHi.find("type N"), 6, "type 1");
    fromLo.replace(fromLo.find("type N"), 6, "type 2");
    EXPECT_EQ(screenOf(session.run(fromHi, Edition::Lo), -1, Edition::Lo).row(16), ".../---/.../");
    EXPECT_EQ(screenOf(session.run(fromLo, Edition::Hi), -1, Edition::Hi).row(28), "-/./");
}

} // namespace
} // namespace trainer::testing
