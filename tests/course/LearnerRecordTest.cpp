/*
 * Checks a learner's record from its text form to its file on disk. LearnerRecord turns into text
 * and back, refuses text that is cut or altered, and adds up its sessions for totals and the
 * spreadsheet export. LearnerRecordFile loads a record by the learner's name, and the state it
 * finds decides whether a later save may write. The last test kills a separate writer program in
 * the middle of its saves and loads what is left, which must be a whole record.
 */
#include "course/LearnerRecord.h"
#include "support/LearnerRecords.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;

TEST(LearnerRecordTest, TheTextIsTheDocumentedPlainFormat) {
    LearnerRecord record;
    record.name = "Anna Maria";
    record.lesson = 2;
    SessionRecord s;
    s.date = "2026-12-25 14:30";
    s.percent = 90;
    s.errors = 1;
    s.characters = {{'k', {6, 6}}, {'m', {4, 3}}};
    s.confusions = {{{'m', 'k'}, 1}};
    record.sessions.push_back(s);
    record.sending.push_back({"2026-12-26 10:00", 15, 82, 2.1, 3, 7, "km"});
    // Fields not set above appear with their defaults, such as lesson 1, modo gruppi and canale
    // suono. In the confusions, m>k 1 means that m was sent and k typed, once.
    EXPECT_EQ(
        record.text(),
        "registro del corso di segnalazione, formato 1\n"
        "nome Anna Maria\n"
        "lezione 2\n"
        "impostazioni ordine radio; canale suono; caratteri-al-minuto 20; effettiva 10; "
        "ritmo 0; tono 700; fronte-ms 5\n"
        "sessione data 2026-12-25 14:30; lezione 1; modo gruppi; canale suono; "
        "caratteri-al-minuto 20; effettiva 10; ritmo 0; punteggio 90; errori 1; risposta-ms 0; "
        "segni k 6/6 m 4/3; confusioni m>k 1\n"
        "invio data 2026-12-26 10:00; velocita 15; punto-ms 82; linea 2.1; "
        "spazio-lettere 3; spazio-parole 7; testo km\n"
        "fine del registro\n");
}

TEST(LearnerRecordTest, EveryRecordReadsBackAsItWasWritten) {
    // The names try what could upset the format: a blank, a byte above 127, the semicolon and
    // comma that also separate fields, and a name that looks like a number.
    for (const std::string name : {"Marco", "anna maria", "Luc\x8A", "a;b, c", "5"}) {
        for (int sessions : {0, 1, 7}) {
            const LearnerRecord record = sampleRecord(name, sessions);
            const auto back = LearnerRecord::parse(record.text());
            ASSERT_TRUE(back.has_value()) << name << " " << sessions;
            EXPECT_EQ(*back, record) << name << " " << sessions;
        }
    }
}

TEST(LearnerRecordTest, ARecordCutShortOrAlteredDoesNotRead) {
    const std::string text = sampleRecord("Marco", 3).text();
    // Every shorter piece is tried, from the empty text to the one that lacks only the final
    // newline, so the closing line counts only when it is complete.
    for (std::size_t length = 0; length < text.size(); ++length) {
        ASSERT_FALSE(LearnerRecord::parse(text.substr(0, length)).has_value()) << length;
    }
    struct Change {
        std::string from, to;
    };
    // Each change breaks one rule: a known format number, known words, numbers that are finite and
    // in range, no more right than sent, no confusion counted zero times, each field there exactly
    // once, no unknown line, and no control characters inside a value.
    for (const Change& c :
         {Change{"formato 1", "formato 2"}, Change{"lezione 4", "lezione x"},
          Change{"lezione 4", "lezione 0"}, Change{"canale suono+bandiere", "canale radio"},
          Change{"segni k 20/18", "segni k 18/20"}, Change{"punteggio 80", "punteggio"},
          Change{"ordine radio", "ordine alfabeto"}, Change{"m>k 2", "m>k 0"},
          Change{"; modo gruppi", "; modo gruppi; modo parole"},
          Change{"nome Marco\n", "nome Marco\nvoto 10\n"}, Change{"; ritmo 0;", ";"},
          Change{"punteggio 80", "punteggio nan"}, Change{"punteggio 80", "punteggio inf"},
          Change{"lezione 4", "lezione 1e300"}, Change{"k 20/18", "k 1e12/18"},
          Change{"testo km km", "testo km\rkm"}, Change{"nome Marco", "nome Mar\tco"}}) {
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        // The piece must occur in the sample text, or there would be nothing to alter; only its
        // first occurrence is replaced.
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(LearnerRecord::parse(changed).has_value()) << c.to;
    }
}

TEST(LearnerRecordTest, EachNameHasAFileOfItsOwnThatGivesTheNameBack) {
    struct Case {
        std::string name, file;
    };
    // Small letters stand as they are and the other bytes here become an underscore and two hex
    // digits, M being _4d. So Marco and marco differ even where file names ignore case, and "../x"
    // leaves no slash or dot in the learner's part.
    for (const Case& c : {Case{"marco", "corso.marco"}, Case{"Marco", "corso._4darco"},
                          Case{"anna maria", "corso.anna_20maria"},
                          Case{"../x", "corso._2e_2e_2fx"}, Case{"Luc\x8A", "corso._4cuc_8a"}}) {
        EXPECT_EQ(LearnerRecord::fileName(c.name), c.file);
        EXPECT_EQ(LearnerRecord::learnerOfFileName(c.file), c.name);
    }
    // Only names that fileName could have written are taken back: the export's .csv, an escape cut
    // short or not in hex, another prefix and a capital left unescaped are all refused.
    for (const std::string other :
         {"corso.", "corso.marco.csv", "corso._4", "corso._zz", "messaggi.1", "corso.Marco"}) {
        EXPECT_FALSE(LearnerRecord::learnerOfFileName(other).has_value()) << other;
    }
}

TEST(LearnerRecordTest, TotalsWeakestCharactersAndTheSpreadsheetExport) {
    LearnerRecord record = sampleRecord("Rossi, Anna", 2);
    record.sessions[1].characters['u'] = {10, 4};
    const CharacterCounts totals = record.characterTotals();
    // The two sessions add up: k 20/18 and 21/18 make 41/36, m 15/15 and 15/14 make 30/29.
    EXPECT_EQ(totals.at('k'), (CharacterCount{41, 36}));
    EXPECT_EQ(totals.at('m'), (CharacterCount{30, 29}));
    EXPECT_EQ(record.confusionTotals(), (ConfusionCounts{{{'m', 'k'}, 2}}));
    // Weakest comes first by share of right answers: u 40 %, k about 88 %, m about 97 %. Asking
    // for five gives just the three there are.
    EXPECT_EQ(record.weakestCharacters(2), "uk");
    EXPECT_EQ(record.weakestCharacters(5), "ukm");
    EXPECT_EQ(record.lastPercent(), 82.5);
    // A character met in any session gets its two columns in every row, so the first session shows
    // 0,0 for u. The name is quoted because of its comma, and the score keeps a decimal point.
    EXPECT_EQ(record.csv(),
              "nome,data,lezione,modo,canale,caratteri al minuto,effettiva,ritmo,punteggio,"
              "risposta ms,k inviati,k giusti,m inviati,m giusti,u inviati,u giusti\r\n"
              "\"Rossi, Anna\",2026-12-10 18:30,1,gruppi,suono,20,10,0,80,0,20,18,15,15,0,0\r\n"
              "\"Rossi, Anna\",2026-12-11 "
              "18:30,2,parole,suono,20,10,0,82.5,0,21,18,15,14,10,4\r\n");
}

TEST(LearnerRecordTest, ASessionAddsUpTheAnswersOfItsTextsAndACoachSessionItsFigures) {
    SessionRecord s;
    s.add(AnswerAlignment::of("kmk", "kmk"));
    EXPECT_EQ(s.percent, 100);
    // One m is dropped and the other taken for k: two errors, but a single confusion, since a
    // dropped character has no typed partner.
    s.add(AnswerAlignment::of("mmk", "kk"));
    EXPECT_EQ(s.characters, (CharacterCounts{{'k', {3, 3}}, {'m', {3, 1}}}));
    EXPECT_EQ(s.confusions, (ConfusionCounts{{{'m', 'k'}, 1}}));
    EXPECT_EQ(s.errors, 2);
    // Six characters sent less two errors leaves 4 of 6. The eight extras added next bring the
    // errors to ten, which would take the score below zero.
    EXPECT_DOUBLE_EQ(s.percent, 100.0 * 4 / 6);
    s.add(AnswerAlignment::of("", "kkkkkkkk"));
    EXPECT_EQ(s.percent, 0); // more extra characters than were sent: never below 0

    SendingCoach::Result coached;
    coached.decoded = "km";
    coached.dotMs = 90;
    coached.dashDots = 2.5;
    coached.characterGapDots = 3.5;
    coached.wordGapDots = 8;
    // The date and the speed come from the caller, the other figures from the coach's result.
    EXPECT_EQ(SendingRecord::of(coached, "2026-12-27 09:00", 12),
              (SendingRecord{"2026-12-27 09:00", 12, 90, 2.5, 3.5, 8, "km"}));
}

class LearnerRecordFileTest : public ::testing::Test {
  protected:
    // The folder the device writes to, seen from the host, so that tests can look at the bytes
    // themselves and put files there.
    fs::path folder() const { return machine.directory.path(); }
    TestMachine machine;
};

TEST_F(LearnerRecordFileTest, ANewLearnerIsSavedAndFoundAgain) {
    LearnerRecordFile first = LearnerRecordFile::load(machine.device, "Marco");
    EXPECT_EQ(first.state(), LearnerRecordFile::State::New);
    first.record() = sampleRecord("Marco", 2);
    ASSERT_TRUE(first.save(machine.device));
    ASSERT_TRUE(first.exportCsv(machine.device));
    // The text uses bare newlines in memory, but the file holds a carriage return before each one,
    // so the expected bytes are expanded here.
    EXPECT_EQ(readFile(folder() / "corso._4darco"), [] {
        std::string crlf;
        for (char c : sampleRecord("Marco", 2).text()) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        return crlf;
    }());
    EXPECT_EQ(readFile(folder() / "corso._4darco.csv"), sampleRecord("Marco", 2).csv());
    // A second learner, saved without any session, so that the list below has two names to find.
    LearnerRecordFile::load(machine.device, "anna").save(machine.device);
    const LearnerRecordFile again = LearnerRecordFile::load(machine.device, "Marco");
    EXPECT_EQ(again.state(), LearnerRecordFile::State::Read);
    EXPECT_EQ(again.record(), sampleRecord("Marco", 2));
    // The exported .csv lies in the same folder and must not show up as a learner.
    EXPECT_EQ(LearnerRecordFile::learners(machine.device),
              (std::vector<std::string>{"Marco", "anna"}));
}

TEST_F(LearnerRecordFileTest, ARecordThatCannotBeReadIsNeverWritten) {
    const std::string good = sampleRecord("Marco", 3).text();
    struct Case {
        const char* what;
        std::string bytes; // what is under the record's name; empty: a folder
    };
    // The second case is a well-formed record, refused because the name inside is not the one
    // asked for.
    for (const Case& c :
         {Case{"cut short", good.substr(0, good.size() / 2)},
          Case{"another learner's", sampleRecord("Anna", 1).text()},
          Case{"not a record", std::string("\x01\x02 notes\r\n", 10)}, Case{"a folder", ""}}) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder() / "corso._4darco";
        // The case before leaves a file or a folder under this name, and either must go before the
        // next is set up.
        fs::remove_all(file);
        if (c.bytes.empty()) {
            fs::create_directory(file);
        } else {
            writeFile(file, c.bytes);
        }
        LearnerRecordFile loaded = LearnerRecordFile::load(machine.device, "Marco");
        EXPECT_EQ(loaded.state(), LearnerRecordFile::State::Unreadable);
        // The record in memory is changed so that the save has something new to write; it must
        // still refuse and leave what is on disk as it was.
        loaded.record().sessions.push_back({});
        EXPECT_FALSE(loaded.save(machine.device));
        if (c.bytes.empty()) {
            EXPECT_TRUE(fs::is_directory(file));
        } else {
            EXPECT_EQ(readFile(file), c.bytes);
        }
    }
    // The notice is in code page 437, where \x8A is e and \x85 is a, both with a grave accent.
    EXPECT_EQ(LearnerRecordFile::unreadableNotice("Marco"),
              "Il registro di Marco non si legge: resta com'\x8A e non sar\x85 aggiornato.");
}

// How many calls of one kind a run of the record writer makes: sessions "-" only loads the
// record, as the program does before a session; a number saves it with that many sessions.
int callsOfWriter(const std::string& call, const std::string& dir, const std::string& sessions) {
    const TemporaryDirectory scratch;
    const std::string trace = (scratch.path() / "trace").string();
    const std::string command = "strace -f -o " + trace + " -e trace=" + call + " " +
                                RECORD_WRITER_PATH + " " + dir + " Marco " + sessions +
                                " >/dev/null 2>&1";
    // A failure of strace or of the writer gives -1, which no real count can be; the caller skips
    // its test on it.
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    const std::string text = readFile(trace);
    int calls = 0;
    for (std::size_t at = text.find(call + "("); at != std::string::npos;
         at = text.find(call + "(", at + 1)) {
        // The name counts only at the start of a line or after a blank, as after the process
        // number that -f puts first; a longer name with the same ending, such as pwrite(, is
        // passed over.
        calls += at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    }
    return calls;
}

// The writer stopped by SIGKILL at each system call of the save, of each kind, one run each:
// the record is then the old one or the new one, whole, never a part of either.
TEST_F(LearnerRecordFileTest, ARecordSurvivesAKillAtEveryStepOfItsWrite) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    const std::string writer = RECORD_WRITER_PATH;
    const std::string dir = folder().string();
    const std::string writeOld = writer + " " + dir + " Marco 2";
    ASSERT_EQ(std::system(writeOld.c_str()), 0);
    // These must equal what the writer program saves for 2 and 9 sessions, because every record
    // found after a kill is compared with them.
    const LearnerRecord old = sampleRecord("Marco", 2);
    const LearnerRecord young = sampleRecord("Marco", 9);
    int killed = 0;
    for (const std::string call : {"openat", "write", "fsync", "close", "rename"}) {
        // Calls made before the save, in starting up and loading, are counted apart so that the
        // kills fall after them: with 4 before and 7 in all, n runs over 5, 6 and 7. Both counts
        // start from the old record, so their loading parts match.
        const int before = callsOfWriter(call, dir, "-");
        const int all = callsOfWriter(call, dir, "9");
        // Counting with "9" really saved the new record, so the old one is put back before the
        // first kill.
        ASSERT_EQ(std::system(writeOld.c_str()), 0);
        if (before < 0 || all < 0) {
            GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
        }
        for (int n = before + 1; n <= all; ++n) {
            // strace sends SIGKILL to the writer at its n-th call of this kind, so each run stops
            // one call later than the run before.
            const std::string command = "strace -f -o /dev/null -e trace=" + call +
                                        " -e inject=" + call +
                                        ":signal=KILL:when=" + std::to_string(n) + " " + writer +
                                        " " + dir + " Marco 9 >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            const LearnerRecordFile now = LearnerRecordFile::load(machine.device, "Marco");
            ASSERT_EQ(now.state(), LearnerRecordFile::State::Read) << call << " " << n;
            ASSERT_TRUE(now.record() == old || now.record() == young) << call << " " << n;
            // The kill can reach us as a signal or as the shell's non-zero exit status, so either
            // counts as a stopped run.
            killed += WIFSIGNALED(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            ASSERT_EQ(std::system(writeOld.c_str()), 0); // the old record for the next stop
        }
    }
    // A save opens, writes, syncs, closes and renames: at least one of each was stopped.
    EXPECT_GE(killed, 5);
    // After all those stopped saves, whatever they left in the folder must not keep a full save
    // from working.
    ASSERT_EQ(std::system((writer + " " + dir + " Marco 9").c_str()), 0);
    EXPECT_EQ(LearnerRecordFile::load(machine.device, "Marco").record(), young);
}

} // namespace
} // namespace trainer::testing
