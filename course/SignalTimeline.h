#pragma once

#include "course/CourseTiming.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

class MorseTable;

// One dot or dash of a sent text: when it starts and how long it is on, in milliseconds
// from the start of the text, and the character of the text it belongs to.
struct SignalElement {
    double startMs = 0;
    double lengthMs = 0;
    bool dash = false;
    std::size_t characterIndex = 0; // into SignalTimeline::text
    double endMs() const { return startMs + lengthMs; }
};

// A text as the course sends it: every element with its exact start, and the whole length.
// Each start is worked out from how many dot lengths, character gaps and word gaps lie before
// it, not by adding up rounded lengths, so the hundredth element of a long text is where the
// formulas put it. The text is code page 437: an accented letter is sent as its plain one
// (PlainLetter.h). Blanks (any run of them) part words; a character the Morse table does not
// hold is left out, as if it were not there. The text ends one character gap after its last
// element, so timelines put one after the other keep the spacing.
struct SignalTimeline {
    std::string text; // the text sent, in plain lower-case letters, without those left out
    std::vector<SignalElement> elements;
    double lengthMs = 0;

    static SignalTimeline of(std::string_view text, const MorseTable& table,
                             const CourseTiming& timing);
    // The element that is on at a moment, or nothing in a gap.
    const SignalElement* elementAt(double ms) const;
};

} // namespace trainer
