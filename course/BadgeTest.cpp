/*
 * Takes the learner through the test: channel and rate are asked, a text is chosen, and
 * DrillSession sends it and collects the answer. The session then goes into the record, the sheet
 * is written and the result is shown. The steps after the answer do not stop at a failed save or
 * sheet; both outcomes are passed on to the result screen.
 */
#include "course/BadgeTest.h"

#include "course/BadgeSheet.h"
#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/DrillSession.h"
#include "course/LearningOrder.h"
#include "course/ResultScreen.h"
#include "trainer/Trainer.h"

#include <array>
#include <string>

namespace trainer {

namespace {

// In the order of the numbered menu in run, since the learner's number less one is the index here.
constexpr auto TestChannels =
    std::to_array<CourseChannel>({CourseChannel::Flags, CourseChannel::Lamp, CourseChannel::Sound});

// A stored message drawn at random; without one, words of every character of the course.
std::string testText(Course& course) {
    if (std::string text = DrillSession::storedMessage(course); !text.empty()) {
        return text;
    }
    const std::string_view all = LearningOrder::characters(course.settings().order);
    const DrillWeights weights = DrillWeights::of(all, all.back(), {}, {});
    return DrillContent::words(weights, course::WordsPerSession, course.random);
}

} // namespace

void BadgeTest::run(Course& course) {
    CourseScreen::begin(course, "Prova di specialit\x85: segnalatore",
                        "Un messaggio al ritmo scelto; si supera con il 90 %.");
    int row = course::FirstListRow;
    CourseScreen::printAt(course, row++, 1, "1. bandiere (giorno)   2. lampada (notte)   3. suono");
    const auto channelNumber =
        static_cast<std::size_t>(CourseScreen::askNumber(course, row++, "Canale", 1, 1, 3));
    // The limits 1 and 3 given to askNumber keep this index within the three channels.
    const CourseChannel channel = TestChannels[channelNumber - 1];
    const int rate = static_cast<int>(CourseScreen::askNumber(
        course, row++, "Ritmo", 2, CourseTiming::MinVisualRate, CourseTiming::MaxVisualRate));
    const CourseTiming timing = CourseTiming::fromVisualRate(rate);

    const std::string text = testText(course);
    const auto outcome = DrillSession::sendAndAnswer(
        course, text, "Prova di specialit\x85 - ritmo " + std::to_string(rate), timing, channel);
    // Without an outcome nothing is recorded and no sheet is written.
    if (!outcome) {
        return;
    }
    const double percent = outcome->alignment.percent();
    SessionRecord session =
        DrillSession::sessionOf(course, "esame", outcome->alignment, timing, channel, rate);
    // Added before saveRecord, so that the save includes this session.
    course.record().sessions.push_back(session);
    DrillSession::Outcome shown = *outcome;
    shown.saved = course.saveRecord();

    // The pass is decided on the unrounded score: 2 errors in 20 characters make exactly 90 and
    // pass, 89.9 does not.
    BadgeSheet sheet{course.record().name,
                     session.date,
                     "ritmo " + std::to_string(rate) + ", " + std::string(channelName(channel)),
                     outcome->sent,
                     outcome->typed,
                     percent,
                     percent >= PassPercent};
    const bool printed = sheet.write(course.device);
    // The name shown comes from the same function that write uses, so it matches the file on disk.
    ResultScreen::show(course, shown,
                       std::string(sheet.passed ? "Prova superata! " : "Prova non superata. ") +
                           (printed
                                ? "Foglio da stampare: " + BadgeSheet::fileName(sheet.learner)
                                : std::string("Errore: il foglio non si \x8A potuto scrivere.")));
}

} // namespace trainer
