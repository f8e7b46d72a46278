#pragma once

namespace trainer {

struct Course;

// The sending coach: the learner keys on Space held down like a straight key, the scene
// raising the flags (or lighting the lamp) while it is down; every press and gap is measured,
// decoded as it comes at the chosen speed, and at the end set against the ideal lengths in a
// timeline, with the keyer's proportions and a short verdict. The figures go into the record.
namespace CoachScreen {

void run(Course& course);

} // namespace CoachScreen

} // namespace trainer
