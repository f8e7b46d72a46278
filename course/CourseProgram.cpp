/*
 * Sets up the screen, then runs the course in two nested loops: the outer one has a learner
 * chosen, the inner one shows the menu and sends each key to its drill or screen. The loops have
 * no exit of their own; ProgramEnded, caught in runCourseEdition, is what ends them. The F1 action
 * works beside them through two fields of Course: cardShown makes readChoice give up so that the
 * menu is drawn again, and pausedFor adds up the time the card was open.
 */
#include "course/CourseProgram.h"

#include "course/BadgeTest.h"
#include "course/CoachScreen.h"
#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseProfile.h"
#include "course/CourseScreen.h"
#include "course/DrillSession.h"
#include "course/LeaderList.h"
#include "course/LearnerChoice.h"
#include "course/LearningOrder.h"
#include "course/ProgressChart.h"
#include "course/ResultScreen.h"
#include "course/SettingsScreen.h"
#include "device/DeviceLayer.h"
#include "device/KeyEvent.h"
#include "picture/ScenePalette.h"
#include "picture/ScenePicture.h"
#include "trainer/AlphabetCard.h"
#include "trainer/HotKeys.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace trainer {

namespace {

using KeyByte::Escape;

void startUp(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    HotKeys::define(trainer);
    trainer.morseTable.load();
    device.setScreenMode();
    device.setPalette(EgaPalette);
    ScenePicture::prepareFlag(trainer);
    ScenePicture::drawScene(trainer);
    device.setTextWindow(trainer.profile.windowTop, trainer.profile.windowBottom);
    ScenePicture::putFigureAtRest(trainer);
}

std::string speedsText(Course& course) {
    const LearnerSettings& s = course.settings();
    const CourseTiming timing = course.timing();
    char speeds[64];
    // The same test as in Course::timing, so the line names the kind of speed really in use. The
    // WPM figures are those after any slowing for a picture, rounded to whole numbers: 7.6 shows
    // as 8.
    if (channelShows(s.channel) && s.visualRate > 0) {
        std::snprintf(speeds, sizeof speeds, "ritmo %d", s.visualRate);
    } else {
        std::snprintf(speeds, sizeof speeds, "%.0f/%.0f WPM", timing.characterWpm,
                      timing.effectiveWpm);
    }
    return std::string(channelName(s.channel)) + ", " + speeds;
}

void showMenu(Course& course) {
    const LearnerRecord& record = course.record();
    const std::string heading =
        record.name + " - lezione " + std::to_string(record.lesson) + ": " +
        std::string(LearningOrder::lessonCharacters(record.settings.order, record.lesson));
    CourseScreen::begin(course, heading, speedsText(course));
    // Starting one row above the list, at 30, the ten entries end at row 39 and Esc takes row 40,
    // LastListRow. An eleventh entry would push Esc onto the notice row.
    int row = course::FirstListRow - 1;
    for (const course::MenuEntry& entry : course::Menu) {
        CourseScreen::printAt(course, row, 1, std::string(1, entry.key) + ". ");
        CourseScreen::printAt(course, row, 4, entry.label, TextColour::Name);
        ++row;
    }
    CourseScreen::printAt(course, row, 1, "Esc. ");
    CourseScreen::printAt(course, row, 6, "Fine", TextColour::Name);
}

void drill(Course& course, DrillKind kind) {
    // A session that returns no outcome has no result to show and leads straight back to the menu.
    if (auto outcome = DrillSession::run(course, kind)) {
        ResultScreen::show(course, *outcome);
    }
}

// One choice of the menu; false when the learner is to be chosen again.
bool choose(Course& course, char key) {
    // A key without a case, such as an extended one that arrives as 0, falls to default and the
    // menu is simply shown again.
    switch (key) {
    case '1':
        drill(course, DrillKind::Groups);
        break;
    case '2':
        drill(course, DrillKind::Words);
        break;
    case '3':
        drill(course, DrillKind::Message);
        break;
    case '4':
        drill(course, DrillKind::SingleCharacters);
        break;
    case '5':
        BadgeTest::run(course);
        break;
    case '6':
        CoachScreen::run(course);
        break;
    case '7':
        ProgressChart::show(course);
        break;
    case '8':
        LeaderList::show(course);
        break;
    case '9':
        SettingsScreen::run(course);
        break;
    case '0':
        return false;
    case Escape:
        course.device.endProgram();
    default:
        break;
    }
    return true;
}

} // namespace

void CourseProgram::run(Trainer& trainer) {
    startUp(trainer);
    Course course(trainer);
    // F1 shows the alphabet card almost everywhere, as in the trainer; a menu it covered is
    // shown again. The card pauses what is being sent: its tone stops as the card opens, and
    // the sender sees from pausedFor that it was held up.
    trainer.device.setHotKeyAction(HotKeys::F1, [&course] {
        // Taken before the card opens, as both the end of the tone and the length of the pause are
        // reckoned from it.
        const PitTime shownAt = course.device.now();
        course.device.endToneAt(shownAt);
        AlphabetCard::show(course.trainer);
        course.cardShown = true;
        // Counts at least 1, so that a card opened and closed within one tick of the clock still
        // changes pausedFor.
        course.pausedFor += std::max<PitTime>(course.device.now() - shownAt, 1);
    });
    trainer.device.enableHotKey(HotKeys::F1);
    for (;;) {
        LearnerChoice::run(course);
        bool sameLearner = true;
        while (sameLearner) {
            showMenu(course);
            // No key means that the card covered the menu: sameLearner stays true and the loop
            // draws it again.
            if (const std::optional<char> key = CourseScreen::readChoice(
                    course, KeyOffer::ofCharacters("1234567890").with(KeyOffer::of({"Esc"})))) {
                sameLearner = choose(course, *key);
            }
        }
    }
}

int runCourseEdition(Platform& platform, const std::filesystem::path& directory) {
    // The device is built first because the trainer refers to it, and so it is also destroyed
    // last.
    DeviceLayer device(CourseProfile, platform, directory);
    Trainer trainer(device);
    try {
        // ProgramEnded is the ordinary way out and gives status 0; any other exception passes
        // through to the caller.
        CourseProgram::run(trainer);
    } catch (const ProgramEnded&) {
    }
    return 0;
}

} // namespace trainer
