#pragma once

#include "device/KeyOffer.h"
#include "trainer/TextColour.h"

#include <optional>
#include <string>
#include <string_view>

namespace trainer {

struct Course;

// The few ways the course's screens write: a row of text in a colour, a fresh text window
// with its heading, a prompt that waits for any key, and the scene put back after a screen
// that covered it.
namespace CourseScreen {

void printAt(Course& course, int row, int column, std::string_view text,
             TextColour colour = TextColour::Text);
void begin(Course& course, std::string_view heading, std::string_view subheading = {});
// A number typed on the row after the question, with its range and the value now; Return
// alone, or a value out of the range, keeps the value.
double askNumber(Course& course, int row, const std::string& question, double value, double low,
                 double high);
// A menu's key, read by polling so that F1's alphabet card acts while the menu waits: the
// key's byte (an extended key gives 0), or nothing once the card has covered the screen and
// the menu is to be shown again.
// The keys are offered to a backend that puts keys on the screen (a phone, a tablet).
std::optional<char> readChoice(Course& course, const KeyOffer& keys);
// The keys of an answer: the characters that can come (each once), the blank, Backspace,
// Return and Esc.
KeyOffer answerKeys(std::string_view characters);
void waitForKey(Course& course, std::string_view prompt = "Batti un tasto per continuare...");
// Clears the picture above the text window and draws the scene there, figure at rest.
void restoreScene(Course& course);

} // namespace CourseScreen
} // namespace trainer
