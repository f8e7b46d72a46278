#pragma once

namespace trainer {

struct Course;

// The leader's screen: every learner with a record, their lesson, their last score and their
// weakest characters; E writes each record's CSV export beside it, for a spreadsheet.
namespace LeaderList {

void show(Course& course);

} // namespace LeaderList

} // namespace trainer
