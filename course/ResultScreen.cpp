/*
 * Lays out the result of one drill: a heading with the score, the sent and typed rows, the summary
 * lines and a closing line at the notice row. The small builders turn the alignment or outcome
 * into text, and show decides what is printed. A running row number passes from showColumns
 * through the summary lines, so each stands directly below the last.
 */
#include "course/ResultScreen.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/ItalianDecimal.h"
#include "course/LearningOrder.h"
#include "trainer/Trainer.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace trainer {

namespace {

// Code page 437's arrow: what was sent, then what was typed for it.
constexpr char Arrow = '\x1a';

// Sent over typed, piece by piece; each typed column that is not right in the error colour.
int showColumns(Course& course, const AnswerAlignment& alignment, int row) {
    // Both rows are read with the same index as alignment.columns, so the three must keep the same
    // length.
    const std::string sent = alignment.sentRow();
    const std::string typed = alignment.typedRow();
    // A piece takes two rows and starts no lower than NoticeRow - 5, so it leaves row at NoticeRow
    // - 3 at most. The three summary lines that can follow then end just above the notice; a
    // longer text is cut short here.
    for (std::size_t from = 0; from < sent.size() && row < course::NoticeRow - 4;
         from += course::ResultColumns) {
        CourseScreen::printAt(course, row, 1, "Inviato:");
        CourseScreen::printAt(course, row + 1, 1, "Scritto:");
        const std::size_t to = std::min(sent.size(), from + course::ResultColumns);
        for (std::size_t i = from; i < to; ++i) {
            const int column = course::ResultLabelColumns + static_cast<int>(i - from);
            const bool right = alignment.columns[i].right();
            CourseScreen::printAt(course, row, column, std::string(1, sent[i]), TextColour::Value);
            CourseScreen::printAt(course, row + 1, column, std::string(1, typed[i]),
                                  right ? TextColour::Value : TextColour::Error);
        }
        row += 2;
    }
    return row;
}

std::string perCharacterLine(const AnswerAlignment& alignment) {
    std::string line = "Per carattere:";
    for (const auto& [character, count] : alignment.perCharacter) {
        // The test for 0 avoids a division by zero; 2 right out of 3 gives 66.7, printed as 67%.
        const double share = count.sent == 0 ? 0 : 100.0 * count.correct / count.sent;
        line += std::string(" ") + character + " " + std::to_string(std::lround(share)) + "%";
    }
    return line;
}

std::string confusionsLine(const AnswerAlignment& alignment) {
    std::string line = "Confusi:";
    for (const auto& [pair, times] : alignment.confusions) {
        // A zero on either side leaves no character to print there, so the pair is passed over.
        if (pair.first == 0 || pair.second == 0) {
            continue;
        }
        line += std::string(" ") + pair.first + Arrow + pair.second;
        if (times > 1) {
            line += " x" + std::to_string(times);
        }
    }
    return line == "Confusi:" ? "Confusi: nessuno" : line;
}

std::string lessonLine(Course& course, const DrillSession::Outcome& outcome) {
    const OrderKind order = course.settings().order;
    // A newly opened lesson comes first; otherwise the line names the next one, and in the last
    // lesson it stays empty.
    if (outcome.lessonAfter > outcome.lessonBefore) {
        return "Bravo! Aperta la lezione " + std::to_string(outcome.lessonAfter) +
               ": nuovo carattere " + LearningOrder::newCharacter(order, outcome.lessonAfter);
    }
    if (outcome.lessonBefore < LearningOrder::lessonCount(order)) {
        return "Con il 90 % si apre la lezione " + std::to_string(outcome.lessonBefore + 1) + ".";
    }
    return {};
}

} // namespace

std::string ResultScreen::percentText(double percent) {
    // Rounds to one decimal: 87.46 becomes 874.6, then 875, then 87.5.
    return italianDecimal(std::round(percent * 10) / 10) + " %";
}

void ResultScreen::show(Course& course, const DrillSession::Outcome& outcome,
                        std::string_view notice) {
    const AnswerAlignment& alignment = outcome.alignment;
    // The count of right characters is held at 0 when the errors outnumber those sent: 5 sent with
    // 7 errors reads 0, not -2.
    CourseScreen::begin(course, "Risultato: " + percentText(alignment.percent()),
                        std::to_string(alignment.sentCount - alignment.errors < 0
                                           ? 0
                                           : alignment.sentCount - alignment.errors) +
                            " giusti su " + std::to_string(alignment.sentCount) + ", " +
                            std::to_string(alignment.errors) + " errori");
    int row = showColumns(course, alignment, course::FirstListRow - 1);
    CourseScreen::printAt(course, row++, 1, perCharacterLine(alignment));
    CourseScreen::printAt(course, row++, 1, confusionsLine(alignment));
    // Without a measured time the line takes up no row. The rounding gives tenths of a second:
    // 1234 ms becomes 1.2 s.
    if (outcome.answerMs > 0) {
        CourseScreen::printAt(course, row++, 1,
                              "Tempo medio di risposta: " +
                                  italianDecimal(std::round(outcome.answerMs / 100) / 10) + " s");
    }
    CourseScreen::printAt(course, course::NoticeRow, 1,
                          notice.empty() ? lessonLine(course, outcome) : std::string(notice),
                          TextColour::Name);
    // An outcome left unsaved while the record is Unreadable gets no message here. The row below
    // the notice lets both lines stand together.
    if (!outcome.saved && course.learner.state() != LearnerRecordFile::State::Unreadable) {
        CourseScreen::printAt(course, course::NoticeRow + 1, 1,
                              "Errore: il registro non si \x8A potuto scrivere.",
                              TextColour::Error);
    }
    CourseScreen::waitForKey(course);
}

} // namespace trainer
