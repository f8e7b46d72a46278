#pragma once

#include "course/AnswerAlignment.h"
#include "course/CourseChannel.h"
#include "course/CourseTiming.h"
#include "course/DrillContent.h"

#include <optional>
#include <string>

namespace trainer {

struct Course;
struct SessionRecord;

// One drill of the learner's lesson on the learner's channel: the text sent, the answer typed
// while or after it is sent, the alignment and the score; the session goes into the record,
// and a score of 90 % on groups or words opens the next lesson. Esc while answering gives the
// drill up, and nothing is kept.
namespace DrillSession {

struct Outcome {
    std::string sent;
    std::string typed;
    AnswerAlignment alignment;
    double answerMs = 0; // single characters: the mean time to the first key
    int lessonBefore = 1;
    int lessonAfter = 1;
    bool saved = false;
};

std::optional<Outcome> run(Course& course, DrillKind kind);
// A text sent and answered at the given timing on the given channel, for the badge test:
// nothing is recorded and no lesson is opened by it.
std::optional<Outcome> sendAndAnswer(Course& course, const std::string& text,
                                     std::string_view heading, const CourseTiming& timing,
                                     CourseChannel channel);
// A stored message drawn at random, as one text; empty when there is none.
std::string storedMessage(Course& course);
// The session as the learner's record keeps it.
SessionRecord sessionOf(Course& course, std::string_view mode, const AnswerAlignment& alignment,
                        const CourseTiming& timing, CourseChannel channel, int visualRate);

} // namespace DrillSession

} // namespace trainer
