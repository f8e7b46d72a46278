/*
 * Holds what the course's screens share for writing in the text window, asking for a number,
 * waiting for a key and putting the scene back. Rows and limits come from CourseLayout. printAt
 * leaves the colour at Text, so a caller need not reset it. readChoice works together with the F1
 * action through cardShown.
 */
#include "course/CourseScreen.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "picture/ScenePicture.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

#include <cstdio>
#include <cstdlib>

namespace trainer::CourseScreen {

void printAt(Course& course, int row, int column, std::string_view text, TextColour colour) {
    course.trainer.colour(colour);
    course.device.locate(row, column);
    // Cuts the text at the right edge: from column 1 it keeps 80 characters, from column 4 it
    // keeps 77.
    course.device.printText(text.substr(0, course::Columns - column + 1), false);
    course.trainer.colour(TextColour::Text);
}

void begin(Course& course, std::string_view heading, std::string_view subheading) {
    course.device.clearTextWindow();
    printAt(course, course::HeadingRow, 1, heading, TextColour::Title);
    if (!subheading.empty()) {
        printAt(course, course::SubheadingRow, 1, subheading, TextColour::Value);
    }
}

namespace {

std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

double askNumber(Course& course, int row, const std::string& question, double value, double low,
                 double high) {
    DeviceLayer& device = course.device;
    device.locate(row, 1);
    const std::string typed = device.readLine(
        question + " (" + shown(low) + "-" + shown(high) + ", ora " + shown(value) + ")", true);
    char* end = nullptr;
    const double number = std::strtod(typed.c_str(), &end);
    // end still at the start means that strtod found no number at all.
    if (typed.empty() || end == typed.c_str() || number < low || number > high) {
        return value;
    }
    return number;
}

std::optional<char> readChoice(Course& course, const KeyOffer& keys) {
    DeviceLayer& device = course.device;
    const OfferedKeys offered(device, keys);
    // Cleared first, so that a card opened before this wait does not count as covering the menu.
    course.cardShown = false;
    for (;;) {
        const std::string key = device.pollKey();
        // Looked at before the key, so a key read in the same round as the card is dropped.
        if (course.cardShown) {
            return std::nullopt;
        }
        if (!key.empty()) {
            return key[0];
        }
        device.idle();
    }
}

KeyOffer answerKeys(std::string_view characters) {
    std::string each;
    for (char c : characters) {
        // "anna b" gives "anb"; the blank is offered as Space instead.
        if (c != ' ' && each.find(c) == std::string::npos) {
            each += c;
        }
    }
    return KeyOffer::ofCharacters(each).with(KeyOffer::of({"Space", "Backspace", "Return", "Esc"}));
}

void waitForKey(Course& course, std::string_view prompt) {
    printAt(course, course::PromptRow, 1, prompt);
    waitForAnyKey(course.device);
}

void restoreScene(Course& course) {
    DeviceLayer& device = course.device;
    device.fillBox(course::SceneTopLeft, course::SceneBottomRight, 0);
    ScenePicture::drawScene(course.trainer);
    // The figure comes last because it stands on the scene just drawn.
    ScenePicture::putFigureAtRest(course.trainer);
}

} // namespace trainer::CourseScreen
