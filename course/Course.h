#pragma once

#include "course/CourseTiming.h"
#include "course/LearnerRecord.h"
#include "course/ToneRender.h"
#include "device/Pit.h"
#include "device/RandomSource.h"

#include <string>

namespace trainer {

struct Trainer;
class DeviceLayer;

// The course's own records beside the trainer's: the learner at work, their record file and
// the draws of the drills. Owned by the course's entry point, handed to every screen.
struct Course {
    explicit Course(Trainer& trainer);

    Trainer& trainer;
    DeviceLayer& device;
    RandomSource random;
    LearnerRecordFile learner;
    bool cardShown = false; // the alphabet card (F1) covered part of the text window
    PitTime pausedFor = 0;  // how long the card has held the course up, all told

    LearnerRecord& record() { return learner.record(); }
    const LearnerSettings& settings() const { return learner.record().settings; }
    // The speeds the learner's channel sends at.
    CourseTiming timing() const;
    CourseTone tone() const;
    // Writes the record where it may be written; false when it may not or could not be.
    bool saveRecord();
};

} // namespace trainer
