/*
 * Asks for the settings in two steps, first the numbered channels and then, on a cleared window,
 * the speeds, tone and order. The answers go straight into the settings inside the course's
 * record, so they hold in memory as soon as they are given, and one saveRecord at the end writes
 * them.
 */
#include "course/SettingsScreen.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/CourseTiming.h"
#include "course/LearningOrder.h"
#include "course/ToneRender.h"
#include "device/DeviceLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace trainer {

namespace {

// The order here sets the menu numbers, counted from 1.
constexpr auto Channels =
    std::to_array<CourseChannel>({CourseChannel::Sound, CourseChannel::Flags, CourseChannel::Lamp,
                                  CourseChannel::SoundAndFlags, CourseChannel::SoundAndLamp});

void askChannel(Course& course, LearnerSettings& settings) {
    int row = course::FirstListRow - 1;
    for (std::size_t i = 0; i < Channels.size(); ++i) {
        CourseScreen::printAt(course, row++, 1,
                              std::to_string(i + 1) + ". " + std::string(channelName(Channels[i])));
    }
    // The index becomes a menu number by adding 1: SoundAndFlags sits at index 3 and is offered as
    // 4.
    const auto current = std::find(Channels.begin(), Channels.end(), settings.channel);
    const double chosen = CourseScreen::askNumber(
        course, row, "Canale", 1.0 + static_cast<double>(current - Channels.begin()), 1,
        static_cast<double>(Channels.size()));
    // The bounds of 1 to 5 passed above are what keep this index inside the array.
    settings.channel = Channels[static_cast<std::size_t>(chosen) - 1];
}

} // namespace

void SettingsScreen::run(Course& course) {
    LearnerSettings& settings = course.record().settings;
    CourseScreen::begin(course, "Impostazioni di " + course.record().name,
                        "Invio lascia il valore com'\x8A.");
    askChannel(course, settings);
    // The channel list gives way to the other questions, so the heading has to be printed again.
    course.device.clearTextWindow();
    CourseScreen::printAt(course, course::HeadingRow, 1, "Impostazioni di " + course.record().name,
                          TextColour::Title);
    int row = course::FirstListRow - 1;
    settings.characterWpm = CourseScreen::askNumber(
        course, row++, "Velocit\x85 dei caratteri in WPM", settings.characterWpm,
        CourseTiming::MinCharacterWpm, CourseTiming::MaxCharacterWpm);
    // The character speed has to be asked first, as it is the upper bound here. If it was just
    // lowered to 12, an effective speed of 15 is offered as 12; otherwise the default would lie
    // above the bound.
    settings.effectiveWpm =
        CourseScreen::askNumber(course, row++, "Velocit\x85 effettiva in WPM",
                                std::min(settings.effectiveWpm, settings.characterWpm),
                                CourseTiming::MinEffectiveWpm, settings.characterWpm);
    settings.visualRate = static_cast<int>(CourseScreen::askNumber(
        course, row++, "Ritmo scout per bandiere e lampada (0: le velocit\x85)",
        settings.visualRate, 0, CourseTiming::MaxVisualRate));
    settings.hertz = CourseScreen::askNumber(course, row++, "Tono in Hz", settings.hertz,
                                             CourseTone::MinHertz, CourseTone::MaxHertz);
    settings.edgeMs =
        CourseScreen::askNumber(course, row++, "Fronti del tono in ms", settings.edgeMs,
                                CourseTone::MinEdgeMs, CourseTone::MaxEdgeMs);
    const double order = CourseScreen::askNumber(course, row++, "Ordine: 1 radio, 2 scout",
                                                 settings.order == OrderKind::Radio ? 1 : 2, 1, 2);
    settings.order = std::lround(order) == 2 ? OrderKind::Scout : OrderKind::Radio;
    // The save stands first in the condition, so it runs whatever the record's state. A failure
    // with an Unreadable record passes without a message or a wait.
    if (!course.saveRecord() && course.learner.state() != LearnerRecordFile::State::Unreadable) {
        CourseScreen::printAt(course, course::NoticeRow, 1,
                              "Errore: il registro non si \x8A potuto scrivere.",
                              TextColour::Error);
        CourseScreen::waitForKey(course);
    }
}

} // namespace trainer
