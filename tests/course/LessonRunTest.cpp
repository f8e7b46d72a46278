#include "course/AnswerAlignment.h"
#include "course/CourseProgram.h"
#include "course/LearnerRecord.h"
#include "support/FlowSession.h"
#include "support/HeardTones.h"
#include "support/Keys.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace trainer::testing {
namespace {

// A newcomer's first lesson, answered by typing what the tones said (changed as asked).
class LessonRun {
  public:
    explicit LessonRun(const std::filesystem::path& from = {}) {
        if (!from.empty()) {
            for (const auto& file : std::filesystem::directory_iterator(from)) {
                std::filesystem::copy(file.path(),
                                      session.directory.path() / file.path().filename());
            }
        }
        session.trainer.morseTable.load();
    }

    // Answers lesson 1 as a new learner named Anna, with the heard text turned into the typed
    // one by `answer`.
    void firstLesson(const std::function<std::string(const std::string&)>& answer) {
        session.script({"until Chi si allena?", "key n", "until Il tuo nome", "type Anna",
                        "key Return", "until 1. Lezione: gruppi", "key 1",
                        "until Trasmissione finita within 120"});
        session.then([this, answer] {
            heard = heardFrom(session.device.toneLog(), session.trainer.morseTable);
            typed = answer(heard);
            for (char c : typed) {
                session.platform.pressKey(typingKey(c));
            }
        });
        session.script({"wait 0.5", "key Return", "until Risultato:"});
        session.then([this] { result = session.screen(); });
        session.script({"key Space", "until 1. Lezione: gruppi"});
        run();
    }

    void run() {
        session.runFlow([this] { CourseProgram::run(session.trainer); });
    }

    std::optional<LearnerRecord> record() const {
        const auto path = session.directory.path() / LearnerRecord::fileName("Anna");
        return LearnerRecord::parse(readFile(path));
    }

    FlowSession session;
    std::string heard;
    std::string typed;
    std::string result;
};

TEST(LessonRunTest, ARightAnswerScoresAHundredAndOpensLessonTwoInTheRecord) {
    LessonRun run;
    run.firstLesson([](const std::string& heard) { return heard; });
    ASSERT_EQ(run.heard.size(), 29u) << run.heard; // five groups of five, four blanks
    EXPECT_NE(run.result.find("Risultato: 100 %"), std::string::npos) << run.result;
    EXPECT_NE(run.result.find("Aperta la lezione 2: nuovo carattere"), std::string::npos)
        << run.result;
    const auto record = run.record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Anna");
    EXPECT_EQ(record->lesson, 2);
    ASSERT_EQ(record->sessions.size(), 1u);
    const SessionRecord& session = record->sessions[0];
    EXPECT_EQ(session.lesson, 1);
    EXPECT_EQ(session.mode, "gruppi");
    EXPECT_EQ(session.channel, CourseChannel::SoundAndFlags);
    EXPECT_EQ(session.percent, 100);
    EXPECT_EQ(session.date, "2026-12-25 09:00");
    int sent = 0;
    for (const auto& [character, count] : session.characters) {
        EXPECT_EQ(count.correct, count.sent) << character;
        sent += count.sent;
    }
    EXPECT_EQ(sent, 25);
    EXPECT_TRUE(session.confusions.empty());
}

// One character dropped, one typed for another, one extra: three errors in 25, whatever
// follows them, and 88 % is short of the 90 % that opens lesson 2.
TEST(LessonRunTest, AnAnswerWithErrorsScoresThemAndKeepsTheLesson) {
    LessonRun run;
    run.firstLesson([](std::string heard) {
        heard.erase(1, 1);        // the second character dropped
        heard[7] = 'e';           // one of the second group taken for an e
        heard.insert(14, 1, 'e'); // an e too many in the third
        return heard;
    });
    const AnswerAlignment expected = AnswerAlignment::of(run.heard, run.typed);
    EXPECT_EQ(expected.errors, 3);
    EXPECT_NE(run.result.find("Risultato: 88 %"), std::string::npos) << run.result;
    EXPECT_NE(run.result.find("22 giusti su 25, 3 errori"), std::string::npos) << run.result;
    EXPECT_NE(run.result.find("Con il 90 % si apre la lezione 2."), std::string::npos)
        << run.result;
    const auto record = run.record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lesson, 1);
    ASSERT_EQ(record->sessions.size(), 1u);
    EXPECT_DOUBLE_EQ(record->sessions[0].percent, expected.percent());
    EXPECT_EQ(record->sessions[0].characters, expected.perCharacter);
    EXPECT_EQ(record->sessions[0].confusions, expected.confusions);
}

// The next day the learner is in the list at lesson 2, whose menu offers the lesson's three
// characters, and the progress screen draws the first session's score.
TEST(LessonRunTest, TheNextDayTheLearnerFindsLessonTwoAndTheProgressDrawn) {
    LessonRun first;
    first.firstLesson([](const std::string& heard) { return heard; });

    LessonRun next(first.session.directory.path());
    next.session.platform.calendarStart += 86400;
    std::string menu;
    int lineColourPixels = 0;
    next.session.script({"until Chi si allena?"});
    next.session.then([&] { EXPECT_NE(next.session.screen().find("1. Anna"), std::string::npos); });
    next.session.script({"key 1", "until 1. Lezione: gruppi"});
    next.session.then([&] { menu = next.session.row(28); });
    next.session.script({"key 7", "until Progressi di Anna"});
    next.session.then([&] {
        for (int y = 16; y <= 152; ++y) {
            for (int x = 64; x <= 616; ++x) {
                lineColourPixels += next.session.device.pixel({x, y}) == 13;
            }
        }
    });
    next.run();
    EXPECT_EQ(menu.substr(0, 20), "Anna - lezione 2: km");
    EXPECT_EQ(menu.size(), 21u) << menu;
    EXPECT_EQ(lineColourPixels, 25) << "one point of 5 x 5 pixels for the one session";
}

} // namespace
} // namespace trainer::testing
