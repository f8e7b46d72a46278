/*
 * Lets the learner key Morse with the space bar and measures the rhythm. Key transitions with
 * their times become lists of presses and gaps, while a picture and a tone follow the key.
 * SendingCoach judges the lists after each release for the live line, and once more at the end for
 * the record and the result screen. Leaving with Esc, or without a finished press, records
 * nothing.
 */
#include "course/CoachScreen.h"

#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/ItalianDecimal.h"
#include "course/ScoutSignal.h"
#include "course/SendingCoach.h"
#include "course/ToneRender.h"
#include "device/KeyEvent.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace trainer {

namespace {

constexpr std::uint8_t SpaceScanCode = 0x39;
using KeyByte::Escape;
using KeyByte::Return;
constexpr int DecodedRow = 33;
// The longest a held key sounds; its release ends the tone sooner.
constexpr double LongestHoldMs = 60'000;

// The text row just above a pixel row.
int rowAbove(int y) {
    return y / 8;
}

double msOf(PitTime t) {
    return static_cast<double>(t) * 1000.0 / PitUnitsPerSecond;
}

struct Keying {
    std::vector<double> pressMs;
    std::vector<double> gapMs; // after each press but the last
    // Has a value only while the key is held, so it also serves as the flag for that.
    std::optional<PitTime> downAt;
    // The latest release. It is empty before the first one, so the wait before the first press is
    // not taken as a gap.
    std::optional<PitTime> upAt;
    bool abandoned = false;
};

// A channel that shows nothing falls back to the flags, so there is a picture to follow the key.
CourseChannel pictureChannel(const Course& course) {
    const CourseChannel channel = course.settings().channel;
    return channelShows(channel) ? channel : CourseChannel::Flags;
}

// Gives the judge as many gaps as presses: three presses with two gaps between them get a closing
// gap of 0.
std::vector<double> gapsForJudge(const Keying& keying) {
    std::vector<double> gaps = keying.gapMs;
    gaps.resize(keying.pressMs.size(), 0);
    return gaps;
}

// Judges all presses so far, not just the newest. The row is blanked first, so that a shorter
// reading leaves nothing of a longer one behind.
void showDecoded(Course& course, const Keying& keying, const CourseTiming& ideal) {
    const SendingCoach::Result result =
        SendingCoach::judge(keying.pressMs, gapsForJudge(keying), ideal, course.trainer.morseTable);
    CourseScreen::printAt(course, DecodedRow, 1, std::string(course::Columns, ' '));
    CourseScreen::printAt(course, DecodedRow, 1, result.decoded, TextColour::Value);
}

// The learner's tone while the key is down, when the channel sounds.
struct KeyTone {
    DeviceLayer& device;
    bool sounds;
    CourseTone tone;

    // The length of a press is unknown when it begins, so the tone is scheduled for the longest
    // hold and release cuts it short.
    void press(PitTime at) const {
        if (sounds) {
            device.scheduleTone(sineTone(at, pitOfMs(LongestHoldMs), static_cast<float>(tone.hertz),
                                         static_cast<float>(tone.edgeMs)));
        }
    }
    void release(PitTime at) const {
        if (sounds) {
            device.endToneAt(at);
        }
    }
};

void take(Keying& keying, const KeyTransition& transition, ScoutSignal& picture,
          const KeyTone& sound) {
    if (transition.scanCode != SpaceScanCode) {
        return;
    }
    if (transition.down) {
        if (keying.upAt) {
            keying.gapMs.push_back(msOf(transition.at - *keying.upAt));
        }
        if (!keying.downAt) {
            sound.press(transition.at);
        }
        keying.downAt = transition.at;
        // Dot or dash is still open at this point; keyUntilReturn calls becomeDash if the hold
        // lasts long enough.
        picture.on(false);
        return;
    }
    // A release with no press on record, as when Space was already down before the watching began,
    // is ignored.
    if (keying.downAt) {
        keying.pressMs.push_back(msOf(transition.at - *keying.downAt));
        keying.upAt = transition.at;
        keying.downAt.reset();
        sound.release(transition.at);
        picture.off();
    }
}

// Until Return (or Esc): each press and gap, the picture following the key.
Keying keyUntilReturn(Course& course, const CourseTiming& ideal) {
    DeviceLayer& device = course.device;
    ScoutSignal picture(course.trainer, pictureChannel(course));
    Keying keying;
    const KeyTone sound{device, channelSounds(course.settings().channel), course.tone().clamped()};
    const OfferedKeys keys(device, KeyOffer::of({"Space", "Return", "Esc"}));
    picture.begin();
    device.watchKeyTransitions(true);
    // Midway between a dot of one unit and a dash of three: with a 60 ms dot the picture changes
    // after 120 ms.
    const PitTime dashAfter = pitOfMs(2 * ideal.dotMs);
    for (;;) {
        while (auto transition = device.takeKeyTransition()) {
            // Has to be read before take, which clears downAt on the release.
            const bool released = !transition->down && keying.downAt;
            take(keying, *transition, picture, sound);
            if (released) {
                showDecoded(course, keying, ideal);
            }
        }
        // Looked at after the waiting transitions are taken, so that a press finished before
        // Return still counts.
        const std::string key = device.pollKey();
        if (key.size() == 1 && (key[0] == Return || key[0] == Escape)) {
            keying.abandoned = key[0] == Escape;
            break;
        }
        // True on each pass while the hold goes on, so becomeDash can be called several times for
        // one press.
        if (keying.downAt && device.now() >= *keying.downAt + dashAfter) {
            picture.becomeDash();
        }
        // During a short hold the wait ends at the dash limit at the latest, or the picture would
        // change late. Otherwise the loop idles only when no key was read, so queued keys are
        // worked off without delay.
        if (keying.downAt && device.now() < *keying.downAt + dashAfter) {
            device.idleUntil(*keying.downAt + dashAfter);
        } else if (key.empty()) {
            device.idle();
        }
    }
    // Return or Esc came with the key still down. The tone would sound on to its scheduled end, so
    // it is stopped here; the unfinished press is not added to pressMs.
    if (keying.downAt) {
        sound.release(device.now());
    }
    device.watchKeyTransitions(false);
    picture.end();
    return keying;
}

// The presses (upper lane) against the lengths they were read as (lower lane), on one scale.
void drawTimeline(Course& course, const SendingCoach::Result& result) {
    DeviceLayer& device = course.device;
    double keyedEnd = 0;
    double idealEnd = 0;
    for (const SendingCoach::Mark& mark : result.marks) {
        keyedEnd = std::max(keyedEnd, mark.startMs + mark.lengthMs);
        // The ideal lengths of gaps count too, because the lower lane sets all marks end to end.
        idealEnd += mark.idealMs;
    }
    // The longer lane sets the scale, so both fit. The 1.0 keeps the division valid when there are
    // no marks. Were the lane 600 pixels wide for 3000 ms, the scale would be 0.2, and a press
    // from 500 to 680 ms would run from 100 to 136.
    const double span = std::max({keyedEnd, idealEnd, 1.0});
    const double scale = (course::CoachRight - course::CoachLeft) / span;
    double idealAt = 0;
    for (const SendingCoach::Mark& mark : result.marks) {
        const bool press = mark.reading == SendingCoach::Reading::Dot ||
                           mark.reading == SendingCoach::Reading::Dash;
        if (press) {
            const int from = course::CoachLeft + static_cast<int>(mark.startMs * scale);
            const int to =
                course::CoachLeft + static_cast<int>((mark.startMs + mark.lengthMs) * scale);
            // One pixel is left off the right end to part neighbouring boxes; the max keeps a
            // press that scales to no width visible as a thin line.
            device.fillBox(
                {from, course::CoachKeyedTop},
                {std::max(from, to - 1), course::CoachKeyedTop + course::CoachLaneHeight},
                course::CoachPressColour);
            const int idealFrom = course::CoachLeft + static_cast<int>(idealAt * scale);
            const int idealTo =
                course::CoachLeft + static_cast<int>((idealAt + mark.idealMs) * scale);
            device.fillBox(
                {idealFrom, course::CoachIdealTop},
                {std::max(idealFrom, idealTo - 1), course::CoachIdealTop + course::CoachLaneHeight},
                course::CoachIdealColour);
        }
        // Gaps draw no box but still move the position on, which leaves the space between the
        // ideal boxes.
        idealAt += mark.idealMs;
    }
}

void showResult(Course& course, const SendingCoach::Result& result, double wpm) {
    char speed[48];
    std::snprintf(speed, sizeof speed, "Allenatore del tasto - %.0f WPM", wpm);
    CourseScreen::begin(course, speed, "Decodificato:");
    CourseScreen::printAt(course, course::SubheadingRow, 15, result.decoded, TextColour::Value);
    char dot[32];
    std::snprintf(dot, sizeof dot, "%.0f ms", result.dotMs);
    CourseScreen::printAt(course, course::FirstListRow, 1,
                          std::string("Punto ") + dot + "; in punti: linea " +
                              italianDecimal(result.dashDots) + ", spazi tra segni " +
                              italianDecimal(result.elementGapDots) + ", caratteri " +
                              italianDecimal(result.characterGapDots) + ", parole " +
                              italianDecimal(result.wordGapDots));
    CourseScreen::printAt(course, course::FirstListRow + 2, 1, result.verdict, TextColour::Name);
    CourseScreen::printAt(course, rowAbove(course::CoachKeyedTop), 1, "Battuto:");
    CourseScreen::printAt(course, rowAbove(course::CoachIdealTop), 1, "Ideale:");
    drawTimeline(course, result);
}

} // namespace

void CoachScreen::run(Course& course) {
    CourseScreen::begin(course, "Allenatore del tasto",
                        "Tieni premuto Spazio come un tasto telegrafico.");
    // The speed offered is that of the last recorded sending, or 15 for a learner who has none;
    // back() must not be called on an empty list.
    const double lastWpm =
        course.record().sending.empty() ? 15 : course.record().sending.back().wpm;
    const double wpm =
        CourseScreen::askNumber(course, course::FirstListRow, "Velocit\x85 in WPM", lastWpm,
                                CourseTiming::MinCharacterWpm, CourseTiming::MaxCharacterWpm);
    const CourseTiming ideal = CourseTiming::fromSpeed(wpm);
    CourseScreen::begin(course, "Allenatore del tasto - trasmetti!",
                        "Spazio: il tasto.  Invio: fine.  Esc: esci senza salvare.");
    CourseScreen::printAt(course, DecodedRow - 1, 1, "Decodificato:");
    const Keying keying = keyUntilReturn(course, ideal);
    if (keying.abandoned || keying.pressMs.empty()) {
        return;
    }
    // Judged against the same ideal timing as the live line, now with all the presses.
    const SendingCoach::Result result =
        SendingCoach::judge(keying.pressMs, gapsForJudge(keying), ideal, course.trainer.morseTable);
    SendingRecord record;
    record.date = course.device.localDateTime();
    record.wpm = wpm;
    record.dotMs = result.dotMs;
    record.dashDots = result.dashDots;
    record.characterGapDots = result.characterGapDots;
    record.wordGapDots = result.wordGapDots;
    record.decoded = result.decoded;
    // Added before the save, so that the save includes it.
    course.record().sending.push_back(record);
    const bool saved = course.saveRecord();
    showResult(course, result, wpm);
    // Printed after showResult, which begins a new screen. A failed save is not reported here when
    // the record file's state is Unreadable.
    if (!saved && course.learner.state() != LearnerRecordFile::State::Unreadable) {
        CourseScreen::printAt(course, course::NoticeRow, 1,
                              "Errore: il registro non si \x8A potuto scrivere.",
                              TextColour::Error);
    }
    CourseScreen::waitForKey(course);
}

} // namespace trainer
