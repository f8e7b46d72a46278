#pragma once

#include "course/CourseTiming.h"

#include <span>
#include <string>
#include <vector>

namespace trainer {

class MorseTable;

// The sending coach: the presses and gaps of a straight key, measured in milliseconds, read
// back as Morse at the chosen speed and set against the ideal lengths of that speed.
struct SendingCoach {
    // How a press or gap was read: a press shorter than two dots is a dot, else a dash; a gap
    // shorter than two dots parts the elements of a character, one shorter than five dots
    // parts characters, a longer one words.
    enum class Reading { Dot, Dash, ElementGap, CharacterGap, WordGap };

    struct Mark {
        double startMs = 0; // from the first press
        double lengthMs = 0;
        Reading reading = Reading::Dot;
        double idealMs = 0; // the length of what it was read as, at the chosen speed
    };

    struct Result {
        std::string decoded;     // '?' for a character whose code is not in the table
        std::vector<Mark> marks; // presses and the gaps between them, in time order
        // The keyer's own proportions, in their own mean dot; 0 where there was none to
        // measure.
        double dotMs = 0;
        double dashDots = 0;
        double elementGapDots = 0;
        double characterGapDots = 0;
        double wordGapDots = 0;
        std::string verdict; // one short line in Italian (code page 437)
    };

    // `pressMs[i]` is how long the key was held the i-th time, `gapMs[i]` how long it was up
    // after it (the gap after the last press is not looked at).
    static Result judge(std::span<const double> pressMs, std::span<const double> gapMs,
                        const CourseTiming& ideal, const MorseTable& table);
    // The fault furthest from the ideal, with its figures ("Linee troppo corte: 2,1 punti
    // invece di 3,0."), or praise when every proportion is near it.
    static std::string verdictOf(const Result& result, const CourseTiming& ideal);
};

} // namespace trainer
