#pragma once

namespace trainer {

struct Course;

// Who trains now: the learners with a record in the folder, to choose by number, or a new
// name. The chosen learner's record is read in; one that cannot be read is said so, and the
// learner goes on without saving.
namespace LearnerChoice {

void run(Course& course);

} // namespace LearnerChoice

} // namespace trainer
