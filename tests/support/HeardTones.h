#pragma once

#include "device/ToneLog.h"
#include "trainer/MorseTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace trainer::testing {

// What a learner who reads the tones perfectly writes: each tone a dot or a dash by its
// length against the shortest; each silence shorter than two dots parts the elements of a
// character, and of the longer ones (the spacing may be Farnsworth's) the shortest part
// characters and those more than half as long again part words.
inline std::string heardFrom(const ToneLog& tones, const MorseTable& table) {
    PitTime dot = 0;
    for (const ToneRecord& tone : tones) {
        dot = dot == 0 ? tone.length() : std::min(dot, tone.length());
    }
    std::vector<PitTime> gaps;
    for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
        gaps.push_back(tones[i + 1].startsAt - tones[i].endsAt());
    }
    PitTime characterGap = 0;
    for (PitTime gap : gaps) {
        if (gap > 2 * dot) {
            characterGap = characterGap == 0 ? gap : std::min(characterGap, gap);
        }
    }
    std::string text;
    std::string code;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        code += tones[i].length() > 2 * dot ? '-' : '.';
        const bool last = i + 1 == tones.size();
        if (last || gaps[i] > 2 * dot) {
            text += table.characterAt(table.indexOfCode(code));
            code.clear();
        }
        if (!last && gaps[i] > 2 * dot && 2 * gaps[i] > 3 * characterGap) {
            text += ' ';
        }
    }
    return text;
}

} // namespace trainer::testing
