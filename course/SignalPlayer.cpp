#include "course/SignalPlayer.h"

#include "course/AnswerEntry.h"
#include "course/ScoutSignal.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

using Outcome = SignalPlayer::Outcome;

// Sleeps to the moment, the answer taking keys on every wake; false when the answer ended.
bool waitFor(DeviceLayer& device, PitTime moment, AnswerEntry* answer) {
    for (;;) {
        if (answer && answer->takeKeys(device)) {
            return false;
        }
        if (device.now() >= moment) {
            return true;
        }
        device.idleUntil(moment);
    }
}

SignalPlayer::Outcome sendElements(Trainer& trainer, const SignalTimeline& timeline,
                                   ScoutSignal& picture, const std::vector<ToneRecord>& tones,
                                   PitTime start, AnswerEntry* answer) {
    DeviceLayer& device = trainer.device;
    for (std::size_t i = 0; i < timeline.elements.size(); ++i) {
        const SignalElement& element = timeline.elements[i];
        if (i < tones.size()) {
            ToneRecord scheduled = tones[i];
            scheduled.requestedAt = device.now();
            device.scheduleTone(scheduled);
        }
        if (!waitFor(device, start + pitOfMs(element.startMs), answer)) {
            return Outcome::StoppedByAnswer;
        }
        picture.on(element.dash);
        const bool sent = waitFor(device, start + pitOfMs(element.endMs()), answer);
        picture.off();
        if (!sent) {
            return Outcome::StoppedByAnswer;
        }
    }
    return waitFor(device, start + pitOfMs(timeline.lengthMs), answer) ? Outcome::Sent
                                                                       : Outcome::StoppedByAnswer;
}

} // namespace

SignalPlayer::Outcome SignalPlayer::play(Trainer& trainer, const SignalTimeline& timeline,
                                         CourseChannel channel, CourseTone tone, PitTime start,
                                         AnswerEntry* answer) {
    ScoutSignal picture(trainer, channel);
    const std::vector<ToneRecord> tones =
        channelSounds(channel) ? speakerTones(timeline, tone, start) : std::vector<ToneRecord>{};
    picture.begin();
    const Outcome outcome = sendElements(trainer, timeline, picture, tones, start, answer);
    picture.end();
    return outcome;
}

} // namespace trainer
