#include "course/Course.h"

#include "trainer/Trainer.h"

namespace trainer {

Course::Course(Trainer& trainer) : trainer(trainer), device(trainer.device) {
    random.seed(static_cast<std::uint64_t>(device.now()) ^ 0x5EED5EEDull);
}

// A scout rate, where one is chosen, is for the flags and the lamp; sound alone keeps the
// speeds. Whatever shows a picture is slowed to what an eye can follow.
CourseTiming Course::timing() const {
    const LearnerSettings& s = settings();
    if (channelShows(s.channel) && s.visualRate > 0) {
        return CourseTiming::fromVisualRate(s.visualRate);
    }
    const CourseTiming timing = CourseTiming::fromSpeeds(s.characterWpm, s.effectiveWpm);
    return channelShows(s.channel) ? timing.forVisualChannel() : timing;
}

CourseTone Course::tone() const {
    return CourseTone{settings().hertz, settings().edgeMs}.clamped();
}

bool Course::saveRecord() {
    return learner.state() != LearnerRecordFile::State::Unreadable && learner.save(device);
}

} // namespace trainer
