#pragma once

#include "course/CourseChannel.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "device/Pit.h"
#include "device/ToneRecord.h"

#include <vector>

namespace trainer {

struct Trainer;
class AnswerEntry;
class ScoutSignal;

// Sends a timeline on a channel from a program time on: each element's sine tone is put on
// the speaker's schedule ahead of it, and the picture changes at the tone's very edges (the
// device sleeps to each edge and shows the change at once). Keys typed meanwhile go to the
// answer; its end (Return or Esc) stops the sending.
namespace SignalPlayer {

enum class Outcome { Sent, StoppedByAnswer };

Outcome play(Trainer& trainer, const SignalTimeline& timeline, CourseChannel channel,
             CourseTone tone, PitTime start, AnswerEntry* answer);

} // namespace SignalPlayer

} // namespace trainer
