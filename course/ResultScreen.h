#pragma once

#include "course/DrillSession.h"

namespace trainer {

struct Course;

// What was sent over what was typed, wrong columns in the error colour, the score, each
// character's share right, the pairs confused, the time to answer where it was measured, and
// whether the next lesson has opened.
namespace ResultScreen {

// A notice, where given, takes the place of the lesson's line.
void show(Course& course, const DrillSession::Outcome& outcome, std::string_view notice = {});
// The percent as the screens print it: "92 %", "87,5 %".
std::string percentText(double percent);

} // namespace ResultScreen

} // namespace trainer
