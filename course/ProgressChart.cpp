/*
 * Draws a full-screen picture of a learner's progress, waits for a key and puts the course's
 * screen back. The upper chart joins the scores of the sessions in the order kept; the lower one
 * has a bar for the share right of each character in the current lesson. Both scale percents with
 * yOf and draw their axes with frame, and their labels are placed by turning pixels into text
 * cells of eight. The record is read and not changed.
 */
#include "course/ProgressChart.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/LearningOrder.h"
#include "course/ResultScreen.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <string>

namespace trainer {

namespace {

using course::BarsBottomRight;
using course::BarsTopLeft;
using course::ChartBottomRight;
using course::ChartTopLeft;

// The pixel row of a percent in a chart whose top is 100 and bottom 0.
int yOf(double percent, Point top, Point bottom) {
    // Pixel rows grow downwards, so the share is taken off the bottom. With top 0 and bottom 100,
    // 90 percent lands on row 10. Adding 0.5 before the cast rounds to the nearest pixel.
    const double share = std::clamp(percent, 0.0, 100.0) / 100.0;
    return bottom.y - static_cast<int>(share * (bottom.y - top.y) + 0.5);
}

void frame(DeviceLayer& device, Point top, Point bottom) {
    device.line({top.x, top.y}, {top.x, bottom.y}, course::ChartAxisColour);
    device.line({top.x, bottom.y}, {bottom.x, bottom.y}, course::ChartAxisColour);
}

// The text row whose cells cover a pixel row.
int rowOf(int y) {
    // Text rows count from 1: pixel rows 0 to 7 are row 1, and 8 to 15 are row 2.
    return y / 8 + 1;
}

void scoreLine(Course& course) {
    DeviceLayer& device = course.device;
    const std::vector<SessionRecord>& sessions = course.record().sessions;
    frame(device, ChartTopLeft, ChartBottomRight);
    const int pass = yOf(LearningOrder::PassPercent, ChartTopLeft, ChartBottomRight);
    for (int x = ChartTopLeft.x + 2; x < ChartBottomRight.x; x += 6) {
        device.line({x, pass}, {x + 2, pass}, course::ChartPassColour);
    }
    CourseScreen::printAt(course, rowOf(ChartTopLeft.y), 1, "100%");
    CourseScreen::printAt(course, rowOf(pass), 2, "90%", TextColour::Title);
    CourseScreen::printAt(course, rowOf(ChartBottomRight.y), 4, "0%");
    if (sessions.empty()) {
        return;
    }
    const int width = ChartBottomRight.x - ChartTopLeft.x - 8;
    const auto count = static_cast<int>(sessions.size());
    std::optional<Point> previous;
    for (int i = 0; i < count; ++i) {
        // Four pixels stay free at each side, hence the 8 taken off the width. Three sessions
        // stand at 0, half and the whole of that width. A single one goes in the middle, which
        // also avoids dividing by count - 1 = 0.
        const int x = ChartTopLeft.x + 4 + (count == 1 ? width / 2 : i * width / (count - 1));
        const Point at{
            x, yOf(sessions[static_cast<std::size_t>(i)].percent, ChartTopLeft, ChartBottomRight)};
        if (previous) {
            device.line(*previous, at, course::ChartLineColour);
        }
        device.fillBox({at.x - 2, at.y - 2}, {at.x + 2, at.y + 2}, course::ChartPointColour);
        previous = at;
    }
}

void characterBars(Course& course) {
    DeviceLayer& device = course.device;
    const LearnerRecord& record = course.record();
    const CharacterCounts totals = record.characterTotals();
    const std::string_view characters =
        LearningOrder::lessonCharacters(record.settings.order, record.lesson);
    frame(device, BarsTopLeft, BarsBottomRight);
    const int slot =
        (BarsBottomRight.x - BarsTopLeft.x) / std::max(1, static_cast<int>(characters.size()));
    // Six pixels of the slot are left as a gap where the limits allow: a slot of 16 gives a bar of
    // 10, one of 7 is held at 2 and one of 40 at 24.
    const int barWidth = std::clamp(slot - 6, 2, 24);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int left = BarsTopLeft.x + 4 + static_cast<int>(i) * slot;
        const auto found = totals.find(characters[i]);
        // A character not yet sent gets its label but no bar, and the test also keeps the division
        // below from having a zero divisor.
        const bool seen = found != totals.end() && found->second.sent > 0;
        const double share = seen ? 100.0 * found->second.correct / found->second.sent : 0;
        if (seen) {
            const int top = yOf(share, BarsTopLeft, BarsBottomRight);
            device.fillBox({left, top}, {left + barWidth, BarsBottomRight.y - 1},
                           share >= LearningOrder::PassPercent ? course::ChartBarColour
                                                               : course::ChartWeakBarColour);
        }
        CourseScreen::printAt(course, course::ChartBarLabelRow, (left + barWidth / 2) / 8 + 1,
                              std::string(1, characters[i]), TextColour::Value);
    }
}

} // namespace

void ProgressChart::show(Course& course) {
    DeviceLayer& device = course.device;
    const LearnerRecord& record = course.record();
    device.setTextWindow();
    device.clearScreen();
    CourseScreen::printAt(course, course::ChartTitleRow, 1,
                          "Progressi di " + record.name + ": punteggio di ogni sessione",
                          TextColour::Title);
    scoreLine(course);
    CourseScreen::printAt(course, course::ChartBarsTitleRow, 1,
                          "Giusti per carattere, su tutte le sessioni", TextColour::Title);
    characterBars(course);
    const std::optional<double> last = record.lastPercent();
    // The last score is left out when there are no sessions. In the literal with \x97 the blank
    // must stay: a hex escape takes in each hex digit that follows, and the d of "deboli" is one.
    CourseScreen::printAt(
        course, course::ChartSummaryRow, 1,
        "Sessioni: " + std::to_string(record.sessions.size()) +
            "   Lezione: " + std::to_string(record.lesson) +
            (last ? "   Ultimo punteggio: " + ResultScreen::percentText(*last) : std::string()) +
            "   Pi\x97 deboli: " + record.weakestCharacters(3));
    CourseScreen::printAt(course, course::PromptRow, 1, "Batti un tasto per continuare...");
    waitForAnyKey(device);
    device.clearScreen();
    // The profile's text window is set again before restoreScene runs, since the chart changed it
    // at the start.
    device.setTextWindow(course.trainer.profile.windowTop, course.trainer.profile.windowBottom);
    CourseScreen::restoreScene(course);
}

} // namespace trainer
