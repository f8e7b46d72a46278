#pragma once

namespace trainer {

struct Course;

// The scout signaller's test: a stored message at a chosen scout rate on a chosen channel,
// written down by the learner; 90 % passes. The result goes into the record and onto a sheet
// to print (BadgeSheet) in the program's folder.
class BadgeTest {
  public:
    static constexpr double PassPercent = 90;
    static void run(Course& course);
};

} // namespace trainer
