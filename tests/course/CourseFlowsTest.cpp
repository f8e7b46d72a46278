// The course's badge test, leader's list and a record that cannot be read, driven as a
// learner drives them, with what the files hold afterwards.
#include "course/CourseProgram.h"
#include "course/LearnerRecord.h"
#include "support/FlowSession.h"
#include "support/HeardTones.h"
#include "support/Keys.h"
#include "support/PdfTexts.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace trainer::testing {
namespace {

class CourseFlowsTest : public ::testing::Test {
  protected:
    void SetUp() override { session.trainer.morseTable.load(); }

    void run() {
        session.runFlow([this] { CourseProgram::run(session.trainer); });
    }
    std::string file(const std::string& name) const {
        return readFile(session.directory.path() / name);
    }
    // A new learner at the menu.
    void newLearner(const char* name) {
        session.script({"until Chi si allena?", "key n", "until Il tuo nome",
                        std::string("type ") + name, "key Return", "until 1. Lezione: gruppi"});
    }
    // The badge test of the stored message by sound at rate 6, answered by `answer` of what
    // the tones said.
    void badgeTest(const std::function<std::string(const std::string&)>& answer) {
        writeFile(session.directory.path() / "messaggi.1", "sos ciao\r\n");
        newLearner("Bea");
        session.script({"key 5", "until Canale", "type 3", "key Return", "until Ritmo", "type 6",
                        "key Return", "until Trasmissione finita within 300"});
        session.then([this, answer] {
            for (char c : answer(heardFrom(session.device.toneLog(), session.trainer.morseTable))) {
                session.platform.pressKey(typingKey(c));
            }
        });
        session.script({"wait 0.5", "key Return", "until Risultato:"});
        session.then([this] { result = session.screen(); });
        run();
    }

    FlowSession session;
    std::string result;
};

// Every object of the cross-reference table stands at its offset, and startxref points at it.
// The table's entries are 20 bytes each, after its header and the free entry 0.
void expectWholePdf(const std::string& pdf) {
    ASSERT_TRUE(pdf.starts_with("%PDF-1.4\r\n"));
    ASSERT_TRUE(pdf.ends_with("%%EOF\r\n"));
    const std::string startxref = "startxref\r\n";
    const std::size_t at = pdf.rfind(startxref);
    ASSERT_NE(at, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(at + startxref.size()));
    const std::string header = "xref\r\n0 8\r\n0000000000 65535 f\r\n";
    ASSERT_EQ(pdf.compare(xref, header.size(), header), 0);
    for (int object = 1; object <= 7; ++object) {
        const std::string entry = pdf.substr(xref + header.size() + 20 * (object - 1), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << entry;
        const std::string expected = std::to_string(object) + " 0 obj\r\n";
        EXPECT_EQ(pdf.substr(std::stoul(entry.substr(0, 10)), expected.size()), expected);
    }
}

TEST_F(CourseFlowsTest, APassedBadgeTestGoesOnASheetToPrintAndIntoTheRecord) {
    badgeTest([](const std::string& heard) { return heard; });
    EXPECT_NE(result.find("Risultato: 100 %"), std::string::npos) << result;
    EXPECT_NE(result.find("Prova superata! Foglio da stampare: prova._42ea.pdf"), std::string::npos)
        << result;
    const std::string pdf = file("prova._42ea.pdf");
    expectWholePdf(pdf);
    std::string shown;
    for (const PdfText& text : pdfTexts(pdf)) {
        shown += text.text + "|";
    }
    for (const char* row :
         {"Allievo:|Bea|", "Data:|2026-12-25 09:0", "Prova:|ritmo 6, suono|", "Inviato:|sos ciao|",
          "Scritto:|sos ciao|", "Punteggio:|100 % - SUPERATA|"}) {
        EXPECT_NE(shown.find(row), std::string::npos) << row << "\n" << shown;
    }
    const auto record = LearnerRecord::parse(file(LearnerRecord::fileName("Bea")));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->sessions.size(), 1u);
    EXPECT_EQ(record->sessions[0].mode, "esame");
    EXPECT_EQ(record->sessions[0].visualRate, 0); // sound alone has no scout rate
    EXPECT_EQ(record->sessions[0].percent, 100);
    EXPECT_EQ(record->lesson, 1); // the badge test opens no lesson
}

TEST_F(CourseFlowsTest, AFailedBadgeTestSaysSoOnItsSheet) {
    badgeTest([](const std::string&) { return std::string("sos"); });
    EXPECT_NE(result.find("Risultato: 42,9 %"), std::string::npos) << result;
    EXPECT_NE(result.find("Prova non superata."), std::string::npos) << result;
    const std::string pdf = file("prova._42ea.pdf");
    expectWholePdf(pdf);
    EXPECT_NE(pdf.find("(42,9 % - non superata \\(serve il 90 %\\)) Tj"), std::string::npos) << pdf;
}

// The leader's list: lesson, last score and weakest characters of each learner, and a record
// that cannot be read said so; E writes the readable one's CSV.
TEST_F(CourseFlowsTest, TheLeadersListShowsEveryLearnerAndExportsTheRecords) {
    LearnerRecord ciro;
    ciro.name = "Ciro";
    ciro.lesson = 3;
    SessionRecord lesson;
    lesson.percent = 75;
    lesson.characters = {{'k', {4, 1}}, {'m', {4, 4}}, {'u', {4, 3}}};
    ciro.sessions.push_back(lesson);
    writeFile(session.directory.path() / LearnerRecord::fileName("Ciro"), ciro.text());
    writeFile(session.directory.path() / LearnerRecord::fileName("dino"), "not a record\n");
    newLearner("Eva");
    std::string shown;
    session.script({"key 8", "until Elenco del capo"});
    session.then([&] { shown = session.screen(); });
    session.script({"key e", "until Esportati"});
    session.then([&] { shown += session.row(41); });
    run();
    EXPECT_NE(shown.find("Ciro                   3         75 %          ku"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("dino                   -         illeggibile"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Eva                    1         -"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Esportati 2 registri"), std::string::npos) << shown;
    EXPECT_TRUE(file(LearnerRecord::fileName("Ciro") + ".csv").starts_with(ciro.csv()));
}

// A learner whose record cannot be read is told so in one line, trains, and the record stays
// as it was.
TEST_F(CourseFlowsTest, ARecordThatCannotBeReadIsSaidSoAndNeverWritten) {
    const std::string unreadable = "registro del corso di segnalazione, formato 99\r\n";
    const auto name = LearnerRecord::fileName("dino");
    writeFile(session.directory.path() / name, unreadable);
    std::string notice;
    session.script({"until Chi si allena?", "key 1", "until non si legge"});
    session.then([&] { notice = session.row(31); });
    session.script({"key Space", "until 1. Lezione: gruppi", "key 1",
                    "until Trasmissione finita within 120", "type kmk", "key Return",
                    "until Risultato:"});
    run();
    EXPECT_EQ(notice, LearnerRecordFile::unreadableNotice("dino"));
    EXPECT_EQ(file(name), unreadable);
}

// A patrol of twelve: the first page lists nine, S turns to the other three (their keys
// offered in place of the first page's), P turns back, and a learner of the second page is
// the one opened.
TEST_F(CourseFlowsTest, EveryLearnerOfALargePatrolCanBeChosenPageByPage) {
    for (int i = 1; i <= 12; ++i) {
        LearnerRecord record;
        record.name = "Allievo" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        record.lesson = i;
        writeFile(session.directory.path() / LearnerRecord::fileName(record.name), record.text());
    }
    std::string first;
    std::string second;
    std::string back;
    KeyOffer firstOffer;
    KeyOffer secondOffer;
    session.script({"until Chi si allena?"});
    session.then([&] {
        first = session.screen();
        firstOffer = session.device.keyOffer();
    });
    session.script({"key s", "until Allievo12"});
    session.then([&] {
        second = session.screen();
        secondOffer = session.device.keyOffer();
    });
    session.script({"key p", "until Allievo01"});
    session.then([&] { back = session.screen(); });
    session.script({"key s", "until Allievo12", "key 2", "until 1. Lezione: gruppi", "key 7",
                    "until Progressi di"});
    std::string progress;
    session.then([&] { progress = session.screen(); });
    run();
    const auto offers = [](const KeyOffer& offer, char key) {
        return offer.offers(typingKey(key).scanCode);
    };
    EXPECT_NE(first.find("9. Allievo09"), std::string::npos) << first;
    EXPECT_EQ(first.find("Allievo10"), std::string::npos) << first;
    EXPECT_NE(first.find("S. Seguenti"), std::string::npos) << first;
    EXPECT_EQ(first.find("P. Precedenti"), std::string::npos) << first;
    EXPECT_NE(first.find("allievi 1-9 di 12"), std::string::npos) << first;
    for (char key : {'1', '9', 'n', 's'}) {
        EXPECT_TRUE(offers(firstOffer, key)) << key;
    }
    EXPECT_FALSE(offers(firstOffer, 'p'));
    EXPECT_NE(second.find("1. Allievo10            lezione 10"), std::string::npos) << second;
    EXPECT_NE(second.find("3. Allievo12"), std::string::npos) << second;
    EXPECT_EQ(second.find("Allievo09"), std::string::npos) << second;
    EXPECT_NE(second.find("P. Precedenti"), std::string::npos) << second;
    EXPECT_EQ(second.find("S. Seguenti"), std::string::npos) << second;
    EXPECT_NE(second.find("allievi 10-12 di 12"), std::string::npos) << second;
    for (char key : {'1', '3', 'n', 'p'}) {
        EXPECT_TRUE(offers(secondOffer, key)) << key;
    }
    for (char key : {'4', '9', 's'}) {
        EXPECT_FALSE(offers(secondOffer, key)) << key;
    }
    EXPECT_NE(back.find("1. Allievo01"), std::string::npos) << back;
    EXPECT_NE(progress.find("Progressi di Allievo11"), std::string::npos) << progress;
}

// The sending coach sounds the learner's tone from each press of Space to its release, with
// the record's pitch and edges, on a channel with sound; on the flags alone it stays silent.
TEST_F(CourseFlowsTest, TheSendingCoachSoundsTheToneWhileTheKeyIsHeld) {
    struct Case {
        CourseChannel channel;
        bool sounds;
    };
    for (const Case& c : {Case{CourseChannel::SoundAndFlags, true},
                          Case{CourseChannel::Flags, false}, Case{CourseChannel::Sound, true}}) {
        FlowSession coach;
        coach.trainer.morseTable.load();
        LearnerRecord record;
        record.name = "Gino";
        record.settings.channel = c.channel;
        record.settings.hertz = 620;
        writeFile(coach.directory.path() / LearnerRecord::fileName("Gino"), record.text());
        std::size_t before = 0;
        coach.script({"until Chi si allena?", "key 1", "until 1. Lezione: gruppi", "key 6",
                      "until Velocità in WPM", "type 15", "key Return", "until Spazio: il tasto"});
        coach.then([&] { before = coach.device.toneLog().total(); });
        coach.script({"hold Space 0.24", "wait 0.08", "hold Space 0.08", "wait 0.5", "key Return",
                      "until Punto"});
        coach.runFlow([&] { CourseProgram::run(coach.trainer); });
        const ToneLog& tones = coach.device.toneLog();
        const std::vector<ToneRecord> keyed(tones.begin() + static_cast<long>(before), tones.end());
        SCOPED_TRACE(std::string(channelName(c.channel)));
        if (!c.sounds) {
            EXPECT_TRUE(keyed.empty());
            continue;
        }
        ASSERT_EQ(keyed.size(), 2u);
        const double lengths[] = {240, 80};
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            EXPECT_EQ(keyed[i].wave, ToneWave::Sine);
            EXPECT_FLOAT_EQ(keyed[i].hertz, 620);
            EXPECT_FLOAT_EQ(keyed[i].edgeMilliseconds, static_cast<float>(record.settings.edgeMs));
            EXPECT_NEAR(static_cast<double>(keyed[i].length()) * 1000 / PitUnitsPerSecond,
                        lengths[i], 2)
                << i;
        }
        EXPECT_NEAR(static_cast<double>(keyed[1].startsAt - keyed[0].startsAt) * 1000 /
                        PitUnitsPerSecond,
                    320, 2);
    }
}

// F1 shows the alphabet card over the menu while it waits; the key that closes it brings the
// whole menu back.
TEST_F(CourseFlowsTest, FOneShowsTheAlphabetCardAndTheMenuComesBack) {
    newLearner("Ivo");
    std::string card;
    std::string menu;
    session.script({"key F1", "until Batti un tasto"});
    session.then([&] { card = session.screen(); });
    session.script({"key Space", "key Space", "wait 0.2"});
    session.then([&] { menu = session.screen(); });
    run();
    EXPECT_NE(card.find("a .-"), std::string::npos) << card;
    EXPECT_NE(menu.find("36|7. Progressi"), std::string::npos) << menu;
    EXPECT_NE(menu.find("40|Esc. Fine"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("a .-"), std::string::npos) << menu;
}

// What a phone's on-screen keys are given: the menu's digits, and while a lesson is sent the
// letters it sends with the keys that edit and end the answer.
TEST_F(CourseFlowsTest, EachScreenOffersTheKeysItTakes) {
    newLearner("Ada");
    KeyOffer menu;
    KeyOffer lesson;
    session.then([&] { menu = session.device.keyOffer(); });
    session.script({"key 1", "until Scrivi le lettere", "wait 1.2"});
    session.then([&] { lesson = session.device.keyOffer(); });
    run();
    const auto offers = [](const KeyOffer& offer, std::string_view key) {
        return offer.offers(key.size() == 1 ? typingKey(key[0]).scanCode : namedKey(key).scanCode);
    };
    for (const char* key : {"1", "9", "0", "Esc", "F1"}) {
        EXPECT_TRUE(offers(menu, key)) << key;
    }
    EXPECT_FALSE(menu.everyKeyWanted());
    EXPECT_FALSE(offers(menu, "a"));
    for (const char* key : {"k", "m", "Space", "Backspace", "Return", "Esc"}) {
        EXPECT_TRUE(offers(lesson, key)) << key;
    }
    EXPECT_FALSE(offers(lesson, "a")) << "lesson 1 sends k and m alone";
}

} // namespace
} // namespace trainer::testing
