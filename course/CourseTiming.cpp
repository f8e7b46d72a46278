/*
 * Works out the element and gap lengths for a pair of speeds. The public functions bring the
 * speeds into range first, since timingAt divides by both without checking them.
 */
#include "course/CourseTiming.h"

#include <algorithm>

namespace trainer {
namespace {

CourseTiming timingAt(double c, double s) {
    CourseTiming t;
    t.characterWpm = c;
    t.effectiveWpm = s;
    t.dotMs = 1200 / c;
    t.dashMs = 3 * t.dotMs;
    t.elementGapMs = t.dotMs;
    // At c = 20 and s = 10, taMs is 1000 * (1200 - 372) / 200 = 4140, so the character gap is
    // about 654 ms and the word gap about 1525 ms.
    const double taMs = 1000 * (60 * c - 37.2 * s) / (s * c);
    t.characterGapMs = 3 * taMs / 19;
    t.wordGapMs = 7 * taMs / 19;
    return t;
}

} // namespace

CourseTiming CourseTiming::fromSpeeds(double characterWpm, double effectiveWpm) {
    const double c = std::clamp(characterWpm, MinCharacterWpm, MaxCharacterWpm);
    return timingAt(c, std::clamp(effectiveWpm, MinEffectiveWpm, c));
}

CourseTiming CourseTiming::fromVisualRate(int rate) {
    return timingAt(VisualCharacterWpm, std::clamp(rate, MinVisualRate, MaxVisualRate));
}

CourseTiming CourseTiming::forVisualChannel() const {
    if (dotMs >= VisualMinimumDotMs) {
        return *this;
    }
    return timingAt(VisualCharacterWpm, std::min(effectiveWpm, VisualCharacterWpm));
}

} // namespace trainer
