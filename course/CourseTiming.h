#pragma once

namespace trainer {

// The lengths of the course's Morse elements, in milliseconds, by the PARIS standard: a dot
// is 1200 / WPM ms at the character speed, a dash 3 dots, the gap inside a character 1 dot.
// The gaps between characters and words follow the effective (Farnsworth) speed by the ARRL
// formula: with c the character and s the effective speed, ta = (60c − 37.2s) / (s·c)
// seconds, the gap between characters is 3ta/19 and between words 7ta/19, which at s = c are
// the standard 3 and 7 dots.
//
// Flags and lamp are read more slowly than sound: their "rates" (rate N sends 5N letters a
// minute, N from 1 to 6) send each character at the visual channel's character speed, whose
// dot is the shortest flag movement or flash a reader can follow, and stretch the gaps by the
// same formula to the rate's effective speed of N WPM (PARIS: five letters a word).
struct CourseTiming {
    static constexpr double MinCharacterWpm = 5;
    static constexpr double MaxCharacterWpm = 40;
    static constexpr double MinEffectiveWpm = 2;
    static constexpr int MinVisualRate = 1;
    static constexpr int MaxVisualRate = 6;
    static constexpr double VisualCharacterWpm = 8; // dot 150 ms: the visual minimum
    static constexpr double VisualMinimumDotMs = 1200 / VisualCharacterWpm;

    double characterWpm = 20;
    double effectiveWpm = 20;
    double dotMs = 60;
    double dashMs = 180;
    double elementGapMs = 60;
    double characterGapMs = 180;
    double wordGapMs = 420;

    // Speeds outside their ranges are brought to the nearest end; the effective speed is at
    // most the character speed.
    static CourseTiming fromSpeeds(double characterWpm, double effectiveWpm);
    static CourseTiming fromSpeed(double wpm) { return fromSpeeds(wpm, wpm); }
    static CourseTiming fromVisualRate(int rate);
    // The same speeds, slowed where needed to the visual channel's minimum lengths: what a
    // channel with flags or lamp sends.
    CourseTiming forVisualChannel() const;
};

} // namespace trainer
