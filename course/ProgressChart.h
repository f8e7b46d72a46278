#pragma once

namespace trainer {

struct Course;

// The learner's progress drawn over the whole screen: the score of every session as a line
// (the 90 % that opens a lesson marked across it), and each character's share right over
// every session as a bar. Any key puts the scene back.
namespace ProgressChart {

void show(Course& course);

} // namespace ProgressChart

} // namespace trainer
