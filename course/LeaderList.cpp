/*
 * Shows a table of the learners' records and exports them on request. Each record is loaded once,
 * while the table is drawn, and kept in a vector; the export works from these loaded files and
 * does not read them again. Unreadable records get a row of their own but are left out of the
 * export.
 */
#include "course/LeaderList.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/ResultScreen.h"
#include "trainer/Trainer.h"

#include <string>
#include <vector>

namespace trainer {

namespace {

constexpr int LessonColumn = 24;
constexpr int ScoreColumn = 34;
constexpr int WeakColumn = 48;
constexpr int WeakestShown = 5;

void row(Course& course, int at, const std::string& name, const std::string& lesson,
         const std::string& score, const std::string& weak, TextColour colour) {
    CourseScreen::printAt(course, at, 1, name, colour);
    CourseScreen::printAt(course, at, LessonColumn, lesson, colour);
    CourseScreen::printAt(course, at, ScoreColumn, score, colour);
    CourseScreen::printAt(course, at, WeakColumn, weak, colour);
}

} // namespace

void LeaderList::show(Course& course) {
    const std::vector<std::string> names = LearnerRecordFile::learners(course.device);
    CourseScreen::begin(course, "Elenco del capo", "E: esporta i registri in CSV");
    row(course, course::FirstListRow - 1, "Allievo", "Lezione", "Ultimo", "Pi\x97 deboli",
        TextColour::Name);
    std::vector<LearnerRecordFile> files;
    int at = course::FirstListRow;
    // The file is loaded before the row is checked, so learners who no longer fit on the screen
    // are still exported.
    for (const std::string& name : names) {
        files.push_back(LearnerRecordFile::load(course.device, name));
        // The reference holds only until the next push_back, which may move the files, so it is
        // not kept beyond this turn of the loop.
        const LearnerRecordFile& file = files.back();
        if (at > course::LastListRow) {
            continue;
        }
        if (file.state() == LearnerRecordFile::State::Unreadable) {
            row(course, at++, name, "-", "illeggibile", "", TextColour::Error);
            continue;
        }
        const LearnerRecord& record = file.record();
        const std::optional<double> last = record.lastPercent();
        row(course, at++, name, std::to_string(record.lesson),
            last ? ResultScreen::percentText(*last) : "-", record.weakestCharacters(WeakestShown),
            TextColour::Text);
    }
    CourseScreen::printAt(course, course::PromptRow, 1, "E: esporta, un altro tasto: indietro");
    const std::optional<char> key = CourseScreen::readChoice(course, KeyOffer::of({"e", "Space"}));
    if (key != 'e' && key != 'E') { // any other key, or the card shown, goes back
        return;
    }
    int exported = 0;
    for (const LearnerRecordFile& file : files) {
        // The && exports only files that were read, and its result adds 1 for each export that
        // succeeds: three files, one of them unreadable, give at most 2.
        exported += file.state() == LearnerRecordFile::State::Read && file.exportCsv(course.device);
    }
    CourseScreen::printAt(course, course::NoticeRow, 1,
                          "Esportati " + std::to_string(exported) + " registri (corso.*.csv).");
    CourseScreen::waitForKey(course);
}

} // namespace trainer
