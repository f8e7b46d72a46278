#include "course/SignalTimeline.h"

#include "course/PlainLetter.h"
#include "trainer/MorseTable.h"

#include <algorithm>

namespace trainer {
namespace {

// Where the next element starts: how many dot lengths (elements and the gaps inside
// characters), character gaps and word gaps lie before it.
struct Position {
    long long dots = 0;
    long long characterGaps = 0;
    long long wordGaps = 0;

    double ms(const CourseTiming& t) const {
        return static_cast<double>(dots) * t.dotMs +
               static_cast<double>(characterGaps) * t.characterGapMs +
               static_cast<double>(wordGaps) * t.wordGapMs;
    }
};

// The text in plain lower-case letters with what the table does not hold left out and each run
// of blanks made one blank between words.
std::string sendableText(std::string_view text, const MorseTable& table) {
    std::string out;
    bool blank = false;
    for (char raw : text) {
        const char c = plainLetter(raw);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !out.empty();
        } else if (table.indexOfCharacter(c) != 0) {
            if (blank) {
                out.push_back(' ');
            }
            blank = false;
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

SignalTimeline SignalTimeline::of(std::string_view text, const MorseTable& table,
                                  const CourseTiming& timing) {
    SignalTimeline timeline;
    timeline.text = sendableText(text, table);
    Position at;
    for (std::size_t i = 0; i < timeline.text.size(); ++i) {
        const char c = timeline.text[i];
        if (c == ' ') {
            --at.characterGaps; // the word gap stands in for the gap after the last character
            ++at.wordGaps;
            continue;
        }
        const std::string& code = table.codeAt(table.indexOfCharacter(c));
        for (std::size_t k = 0; k < code.size(); ++k) {
            const bool dash = code[k] == '-';
            SignalElement element;
            element.startMs = at.ms(timing);
            element.lengthMs = dash ? timing.dashMs : timing.dotMs;
            element.dash = dash;
            element.characterIndex = i;
            timeline.elements.push_back(element);
            at.dots += dash ? 3 : 1;
            if (k + 1 < code.size()) {
                at.dots += 1;
            }
        }
        ++at.characterGaps;
    }
    timeline.lengthMs = at.ms(timing);
    return timeline;
}

const SignalElement* SignalTimeline::elementAt(double ms) const {
    auto after = std::upper_bound(
        elements.begin(), elements.end(), ms,
        [](double t, const SignalElement& element) { return t < element.startMs; });
    if (after == elements.begin()) {
        return nullptr;
    }
    const SignalElement& element = *(after - 1);
    return ms < element.endMs() ? &element : nullptr;
}

} // namespace trainer
