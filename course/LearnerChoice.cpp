#include "course/LearnerChoice.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "device/DeviceLayer.h"
#include "trainer/OneKeyAnswer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace trainer {

namespace {

constexpr char Escape = 27;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void showLearners(Course& course, const std::vector<std::string>& names) {
    CourseScreen::begin(course, course::ProgramTitle, "Chi si allena?");
    int row = course::FirstListRow;
    for (std::size_t i = 0; i < names.size() && i < course::LearnersShown; ++i) {
        const LearnerRecordFile file = LearnerRecordFile::load(course.device, names[i]);
        std::string line = std::to_string(i + 1) + ". " + names[i];
        line.resize(course::NameLength + 4, ' ');
        if (file.state() == LearnerRecordFile::State::Read) {
            line += "lezione " + std::to_string(file.record().lesson);
        }
        CourseScreen::printAt(course, row++, 1, line);
    }
    CourseScreen::printAt(course, row + 1, 1, "N. ");
    CourseScreen::printAt(course, row + 1, 4, "Nome nuovo", TextColour::Name);
    CourseScreen::printAt(course, row + 2, 1, "Esc. ");
    CourseScreen::printAt(course, row + 2, 6, "Fine", TextColour::Name);
}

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
    course.record().name = name;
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
    showLearners(course, names);
    for (;;) {
        std::string keys;
        for (std::size_t i = 1; i <= names.size() && i <= course::LearnersShown; ++i) {
            keys += static_cast<char>('0' + i);
        }
        const std::optional<char> choice = CourseScreen::readChoice(
            course, KeyOffer::ofCharacters(keys + "n").with(KeyOffer::of({"Esc"})));
        if (!choice) {
            showLearners(course, names);
            continue;
        }
        const char key = *choice;
        if (key == Escape) {
            device.endProgram();
        }
        if (key == 'n' || key == 'N') {
            const std::string name = askNewName(course);
            const bool known = std::find(names.begin(), names.end(), name) != names.end();
            open(course, name);
            if (!known && course.learner.state() == LearnerRecordFile::State::New) {
                // A newcomer hears the lesson and sees the flags together.
                course.record().settings.channel = CourseChannel::SoundAndFlags;
                course.saveRecord();
            }
            return;
        }
        const int number = key - '0';
        if (number >= 1 && number <= static_cast<int>(names.size()) &&
            number <= course::LearnersShown) {
            open(course, names[static_cast<std::size_t>(number - 1)]);
            return;
        }
    }
}

} // namespace trainer
