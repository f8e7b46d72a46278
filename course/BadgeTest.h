#pragma once

namespace trainer {

struct Course;

// The scout signaller's test: a stored message at a chosen scout rate on a chosen channel,
// written down by the learner; 90 % passes. The result goes into the record and onto a sheet
// to print (BadgeSheet) in the program's folder.
namespace BadgeTest {

inline constexpr double PassPercent = 90;
void run(Course& course);

} // namespace BadgeTest

} // namespace trainer
