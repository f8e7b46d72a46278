#pragma once

namespace trainer {

struct Course;

// The learner's settings, one question after another (Return keeps a value): the channel,
// the character and effective speeds, the scout rate for flags and lamp, the tone, its edge
// and the learning order. They go into the learner's record.
namespace SettingsScreen {

void run(Course& course);

} // namespace SettingsScreen

} // namespace trainer
