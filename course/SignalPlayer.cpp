/*
 * Walks through a timeline's elements against program time: schedules the tone, waits for the
 * start, shows the picture, waits for the end and takes it off. The moments waited for are start_
 * plus an offset, so a pause is handled by moving start_ and making the tones anew. Keys are taken
 * inside waitFor, and its three results steer the loop on, back or out.
 */
#include "course/SignalPlayer.h"

#include "course/AnswerEntry.h"
#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/ScoutSignal.h"
#include "device/DeviceLayer.h"
#include "device/ToneRecord.h"

#include <vector>

namespace trainer {

namespace {

using Outcome = SignalPlayer::Outcome;

enum class Waited { Reached, Answered, Paused };

// Sleeps to the moment, the answer taking keys on every wake; the F1 card, whose action runs
// while the keys are taken, breaks the wait off.
Waited waitFor(Course& course, PitTime moment, AnswerEntry* answer) {
    for (;;) {
        const PitTime pausedBefore = course.pausedFor;
        if (answer && answer->takeKeys(course.device)) {
            return Waited::Answered;
        }
        // A changed pausedFor shows that the card was open while the keys were taken. This is
        // tested before the time, since the moment belongs to a schedule the pause has upset.
        if (course.pausedFor != pausedBefore) {
            return Waited::Paused;
        }
        if (course.device.now() >= moment) {
            return Waited::Reached;
        }
        course.device.idleUntil(moment);
    }
}

// The first element of the character that element `i` belongs to.
std::size_t characterStart(const SignalTimeline& timeline, std::size_t i) {
    while (i > 0 &&
           timeline.elements[i - 1].characterIndex == timeline.elements[i].characterIndex) {
        --i;
    }
    return i;
}

// Keeps references to the course and the timeline, which must outlive it; play builds one and runs
// it at once.
class Sending {
  public:
    Sending(Course& course, const SignalTimeline& timeline, CourseChannel channel, CourseTone tone,
            PitTime start, AnswerEntry* answer)
        : course_(course), timeline_(timeline), channel_(channel), tone_(tone), start_(start),
          answer_(answer), picture_(course.trainer, channel) {
        scheduleFrom(start);
    }

    SignalPlayer::Played run() {
        picture_.begin();
        const Outcome outcome = sendElements();
        picture_.end();
        return {outcome, start_};
    }

  private:
    void scheduleFrom(PitTime start) {
        start_ = start;
        tones_ = channelSounds(channel_) ? speakerTones(timeline_, tone_, start)
                                         : std::vector<ToneRecord>{};
    }

    // After a pause the character element `i` belongs to starts again a lead-in from now.
    std::size_t resumeAt(std::size_t i) {
        const std::size_t first = characterStart(timeline_, i);
        // Time 0 is set back by the character's own start, so that its first element falls a
        // lead-in from now. With a lead-in of 500 ms and a character at 2000 ms, start_ lies 1500
        // ms before now.
        scheduleFrom(course_.device.now() +
                     pitOfMs(course::LeadInMs - timeline_.elements[first].startMs));
        return first;
    }

    Outcome sendElements() {
        std::size_t i = 0;
        while (i < timeline_.elements.size()) {
            const SignalElement& element = timeline_.elements[i];
            // tones_ is empty on a channel without sound and otherwise matches the elements by
            // index. Tones are handed on one at a time, so a pause finds the later ones still
            // unscheduled.
            if (i < tones_.size()) {
                ToneRecord scheduled = tones_[i];
                scheduled.requestedAt = course_.device.now();
                course_.device.scheduleTone(scheduled);
            }
            Waited waited = waitFor(course_, start_ + pitOfMs(element.startMs), answer_);
            if (waited == Waited::Reached) {
                picture_.on(element.dash);
                waited = waitFor(course_, start_ + pitOfMs(element.endMs()), answer_);
                // Runs whatever ended the wait, so a pause or an answer in mid-element leaves no
                // flag or lamp on.
                picture_.off();
            }
            if (waited == Waited::Answered) {
                return Outcome::StoppedByAnswer;
            }
            i = waited == Waited::Paused ? resumeAt(i) : i + 1;
        }
        // A pause after the last element leaves nothing to send again.
        Waited waited = Waited::Paused;
        while (waited == Waited::Paused) {
            // lengthMs takes in the gap after the last character, so Sent is returned only once
            // that has passed.
            waited = waitFor(course_, start_ + pitOfMs(timeline_.lengthMs), answer_);
        }
        return waited == Waited::Reached ? Outcome::Sent : Outcome::StoppedByAnswer;
    }

    Course& course_;
    const SignalTimeline& timeline_;
    CourseChannel channel_;
    CourseTone tone_;
    PitTime start_;
    AnswerEntry* answer_;
    ScoutSignal picture_;
    std::vector<ToneRecord> tones_;
};

} // namespace

SignalPlayer::Played SignalPlayer::play(Course& course, const SignalTimeline& timeline,
                                        CourseChannel channel, CourseTone tone, PitTime start,
                                        AnswerEntry* answer) {
    return Sending(course, timeline, channel, tone, start, answer).run();
}

} // namespace trainer
