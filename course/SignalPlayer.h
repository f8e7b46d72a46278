#pragma once

#include "course/CourseChannel.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "device/Pit.h"

namespace trainer {

struct Course;
class AnswerEntry;

// Sends a timeline on a channel from a program time on: each element's sine tone is put on
// the speaker's schedule ahead of it, and the picture changes at the tone's very edges (the
// device sleeps to each edge and shows the change at once). Keys typed meanwhile go to the
// answer; its end (Return or Esc) stops the sending.
//
// The alphabet card (F1) pauses the sending as a whole: its action silences the speaker, and
// once the card is closed the character it cut into is sent again whole, after the lead-in,
// and the rest follows at its own spacing; a character heard in part is no use to a learner.
namespace SignalPlayer {

enum class Outcome { Sent, StoppedByAnswer };

struct Played {
    Outcome outcome;
    PitTime start; // where the timeline's time 0 fell in the end, later after a pause
};

Played play(Course& course, const SignalTimeline& timeline, CourseChannel channel, CourseTone tone,
            PitTime start, AnswerEntry* answer);

} // namespace SignalPlayer

} // namespace trainer
