#pragma once

#include "device/Pit.h"

namespace trainer {

// The speaker's square wave, as the PC's speaker plays it, or a sine with raised-cosine edges
// (which does not click), as a radio receiver's tone sounds.
enum class ToneWave { Square, Sine };

// One speaker tone: when the program asked for it, when it sounds, and what it is. A square
// tone lasts `ticks` clock ticks; a sine tone lasts `pitLength` PIT units and rises and falls
// over `edgeMilliseconds` at each end.
struct ToneRecord {
    PitTime requestedAt = 0;
    PitTime startsAt = 0;
    float hertz = 0;
    float ticks = 0;
    ToneWave wave = ToneWave::Square;
    PitTime pitLength = 0;
    float edgeMilliseconds = 0;

    PitTime length() const {
        return wave == ToneWave::Sine ? pitLength
                                      : static_cast<PitTime>(ticks * PitUnitsPerTick + 0.5f);
    }
    PitTime endsAt() const { return startsAt + length(); }
    // A sine tone ends at `at` instead, when that is sooner; one that has not begun by then
    // is left with no length at all. A square tone plays out.
    void endAt(PitTime at) {
        if (wave == ToneWave::Sine) {
            pitLength = at < startsAt ? 0 : at - startsAt < pitLength ? at - startsAt : pitLength;
        }
    }
};

inline ToneRecord sineTone(PitTime startsAt, PitTime length, float hertz, float edgeMilliseconds) {
    ToneRecord tone;
    tone.requestedAt = startsAt;
    tone.startsAt = startsAt;
    tone.hertz = hertz;
    tone.wave = ToneWave::Sine;
    tone.pitLength = length;
    tone.edgeMilliseconds = edgeMilliseconds;
    return tone;
}

} // namespace trainer
