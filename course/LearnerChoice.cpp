/*
 * Lets the learner be chosen from a paged list or entered by name, and leaves the chosen record
 * open in course.learner. The names are read once at the start and stay fixed while run loops over
 * the keys; a Page says which stretch of them is on screen, and both the drawing and the offered
 * keys follow from it. The loop returns only after open has loaded a record.
 */
#include "course/LearnerChoice.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "device/DeviceLayer.h"
#include "device/KeyEvent.h"
#include "trainer/OneKeyAnswer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace trainer {

namespace {

using KeyByte::Escape;

// Takes the blanks off both ends; a name of blanks alone comes back empty, which askNewName
// refuses. For two blanks, "Ada" and a blank, first is 2 and the last letter is at 4, so 4 - 2 + 1
// keeps three characters.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The learners of one page, numbered 1 to 9 on it.
struct Page {
    // An index into the full list of names, counted from 0, although the learners are numbered
    // from 1 on the screen.
    std::size_t first = 0;
    std::size_t count = 0;
    bool hasNext = false;
    bool hasPrevious() const { return first > 0; }
};

Page pageAt(std::size_t first, std::size_t learners) {
    const auto shown = static_cast<std::size_t>(course::LearnersShown);
    // The inner min keeps the unsigned subtraction from wrapping when first lies past the end.
    // With nine to a page and 20 learners, first = 18 gives a count of 2 and no next page.
    const std::size_t count = std::min(shown, learners - std::min(first, learners));
    return {first, count, first + count < learners};
}

void showLearners(Course& course, const std::vector<std::string>& names, const Page& page) {
    CourseScreen::begin(course, course::ProgramTitle, "Chi si allena?");
    int row = course::FirstListRow;
    for (std::size_t i = 0; i < page.count; ++i) {
        const std::string& name = names[page.first + i];
        const LearnerRecordFile file = LearnerRecordFile::load(course.device, name);
        std::string line = std::to_string(i + 1) + ". " + name;
        // Pads or cuts the line to one width, so that the lessons line up: three characters for
        // the number, point and blank, then the name, then one blank.
        line.resize(course::NameLength + 4, ' ');
        // Any other state shows the name alone; an unreadable record is reported only when it is
        // opened.
        if (file.state() == LearnerRecordFile::State::Read) {
            line += "lezione " + std::to_string(file.record().lesson);
        }
        CourseScreen::printAt(course, row++, 1, line);
    }
    if (page.hasNext || page.hasPrevious()) {
        CourseScreen::printAt(course, course::SubheadingRow, 40,
                              "allievi " + std::to_string(page.first + 1) + "-" +
                                  std::to_string(page.first + page.count) + " di " +
                                  std::to_string(names.size()));
    }
    CourseScreen::printAt(course, row + 1, 1, "N. ");
    CourseScreen::printAt(course, row + 1, 4, "Nome nuovo", TextColour::Name);
    if (page.hasNext) {
        CourseScreen::printAt(course, row + 1, 20, "S. ");
        CourseScreen::printAt(course, row + 1, 23, "Seguenti", TextColour::Name);
    }
    if (page.hasPrevious()) {
        CourseScreen::printAt(course, row + 1, 36, "P. ");
        CourseScreen::printAt(course, row + 1, 39, "Precedenti", TextColour::Name);
    }
    CourseScreen::printAt(course, row + 2, 1, "Esc. ");
    CourseScreen::printAt(course, row + 2, 6, "Fine", TextColour::Name);
}

// The keys the page takes: its numbers, a new name, the pages beside it and Esc.
KeyOffer pageKeys(const Page& page) {
    std::string keys;
    // Each number is one digit key, so a page must not hold more than nine learners.
    for (std::size_t i = 1; i <= page.count; ++i) {
        keys += static_cast<char>('0' + i);
    }
    keys += 'n';
    keys += page.hasNext ? "s" : "";
    keys += page.hasPrevious() ? "p" : "";
    return KeyOffer::ofCharacters(keys).with(KeyOffer::of({"Esc"}));
}

// Asks again until the trimmed name fits; the length is counted in bytes of the string.
std::string askNewName(Course& course) {
    for (;;) {
        course.device.clearTextWindow();
        CourseScreen::printAt(course, course::HeadingRow, 1, course::ProgramTitle,
                              TextColour::Title);
        course.device.locate(course::FirstListRow, 1);
        std::string name = trimmed(course.device.readLine("Il tuo nome", true));
        if (!name.empty() && static_cast<int>(name.size()) <= course::NameLength) {
            return name;
        }
        CourseScreen::printAt(course, course::NoticeRow, 1,
                              "Un nome da 1 a 20 caratteri, per favore.", TextColour::Error);
        CourseScreen::waitForKey(course);
    }
}

void open(Course& course, const std::string& name) {
    course.learner = LearnerRecordFile::load(course.device, name);
    // Set after loading, because the assignment above replaces the whole learner.
    course.record().name = name;
    // An unreadable record does not undo the choice: after the notice it stays as the course's
    // learner, in that state.
    if (course.learner.state() == LearnerRecordFile::State::Unreadable) {
        course.device.clearTextWindow();
        CourseScreen::printAt(course, course::FirstListRow, 1,
                              LearnerRecordFile::unreadableNotice(name), TextColour::Error);
        CourseScreen::waitForKey(course);
    }
}

} // namespace

void LearnerChoice::run(Course& course) {
    DeviceLayer& device = course.device;
    const std::vector<std::string> names = LearnerRecordFile::learners(device);
    const auto pageSize = static_cast<std::size_t>(course::LearnersShown);
    Page page = pageAt(0, names.size());
    showLearners(course, names, page);
    for (;;) {
        const std::optional<char> choice = CourseScreen::readChoice(course, pageKeys(page));
        // No choice means that the screen may no longer show the page, so it is drawn again before
        // the next key.
        if (!choice) {
            showLearners(course, names, page);
            continue;
        }
        const char key = *choice;
        if (key == Escape) {
            device.endProgram();
        }
        if ((key == 's' || key == 'S') && page.hasNext) {
            page = pageAt(page.first + pageSize, names.size());
            showLearners(course, names, page);
            continue;
        }
        if ((key == 'p' || key == 'P') && page.hasPrevious()) {
            // Pages start at 0 and move by whole page sizes, so a page with a previous one starts
            // at least pageSize in and the subtraction cannot wrap.
            page = pageAt(page.first - pageSize, names.size());
            showLearners(course, names, page);
            continue;
        }
        if (key == 'n' || key == 'N') {
            const std::string name = askNewName(course);
            // A name already in the list opens that learner's record and keeps its channel; the
            // newcomer's setting needs a name not listed and a record in state New.
            const bool known = std::find(names.begin(), names.end(), name) != names.end();
            open(course, name);
            if (!known && course.learner.state() == LearnerRecordFile::State::New) {
                // A newcomer hears the lesson and sees the flags together.
                course.record().settings.channel = CourseChannel::SoundAndFlags;
                course.saveRecord();
            }
            return;
        }
        // Other keys give a number outside 1 to page.count and are ignored. The number counts
        // within the page: with first at 9, key 3 opens names[11], the twelfth learner.
        const int number = key - '0';
        if (number >= 1 && number <= static_cast<int>(page.count)) {
            open(course, names[page.first + static_cast<std::size_t>(number - 1)]);
            return;
        }
    }
}

} // namespace trainer
