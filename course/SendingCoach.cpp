/*
 * Reads the presses and gaps in one pass, sorting them by length against the ideal dot, building
 * the marks and decoding a character whenever a gap closes it. The lengths of each kind are
 * averaged, turned into the keyer's own dots and handed to verdictOf. There the kinds are judged
 * in turn, and the fault with the largest relative error supplies the one line of advice.
 */
#include "course/SendingCoach.h"

#include "course/ItalianDecimal.h"
#include "trainer/MorseTable.h"

#include <cmath>

namespace trainer {
namespace {

using Reading = SendingCoach::Reading;

struct Mean {
    double sum = 0;
    int count = 0;
    void add(double value) {
        sum += value;
        ++count;
    }
    double value() const { return count > 0 ? sum / count : 0; }
};

char decode(const std::string& code, const MorseTable& table) {
    // Index 0 means that the table does not hold the code.
    const int index = table.indexOfCode(code);
    return index != 0 ? table.characterAt(index) : '?';
}

// One fault of the keying: how far off it is (as a share of the ideal), and how it is said.
struct Fault {
    double off = 0;
    std::string line;
};

// The ideal proportion against the keyer's own, when it lies beyond the share allowed.
void judgeProportion(Fault& worst, double measured, double ideal, double allowed,
                     const char* tooShort, const char* tooLong) {
    // Zero stands for a kind that did not occur, which is no fault.
    if (measured <= 0) {
        return;
    }
    const double off = std::fabs(measured - ideal) / ideal;
    // A tie keeps the earlier fault. A measured 2.1 against an ideal 3 is off by 0.3, beyond the
    // 0.2 allowed for dashes, so it is taken unless something at least as bad came before.
    if (off <= allowed || off <= worst.off) {
        return;
    }
    worst.off = off;
    worst.line = std::string(measured < ideal ? tooShort : tooLong) + ": " +
                 italianDecimal(measured) + " punti invece di " + italianDecimal(ideal);
}

} // namespace

SendingCoach::Result SendingCoach::judge(std::span<const double> pressMs,
                                         std::span<const double> gapMs, const CourseTiming& ideal,
                                         const MorseTable& table) {
    Result result;
    const double dot = ideal.dotMs;
    Mean dots, dashes, elementGaps, characterGaps, wordGaps;
    std::string code;
    double at = 0;
    for (std::size_t i = 0; i < pressMs.size(); ++i) {
        // The ideal dot draws the line, since the keyer's own mean is not known until the end.
        // With a dot of 60 ms, 119 ms is a dot and 120 ms a dash.
        const bool dash = pressMs[i] >= 2 * dot;
        result.marks.push_back({at, pressMs[i], dash ? Reading::Dash : Reading::Dot,
                                dash ? ideal.dashMs : ideal.dotMs});
        (dash ? dashes : dots).add(pressMs[i]);
        code.push_back(dash ? '-' : '.');
        at += pressMs[i];
        // A gap list that runs out early ends the reading at the first press without a gap; the
        // code gathered so far is decoded after the loop.
        if (i + 1 == pressMs.size() || i >= gapMs.size()) {
            break;
        }
        const double gap = gapMs[i];
        // With a 60 ms dot, a gap below 120 ms stays inside a character, one from 120 to below 300
        // ms ends it, and one from 300 ms on also ends the word.
        const Reading reading = gap < 2 * dot   ? Reading::ElementGap
                                : gap < 5 * dot ? Reading::CharacterGap
                                                : Reading::WordGap;
        const double idealGap = reading == Reading::ElementGap     ? ideal.elementGapMs
                                : reading == Reading::CharacterGap ? ideal.characterGapMs
                                                                   : ideal.wordGapMs;
        result.marks.push_back({at, gap, reading, idealGap});
        at += gap;
        if (reading != Reading::ElementGap) {
            result.decoded.push_back(decode(code, table));
            code.clear();
            (reading == Reading::CharacterGap ? characterGaps : wordGaps).add(gap);
            if (reading == Reading::WordGap) {
                result.decoded.push_back(' ');
            }
        } else {
            elementGaps.add(gap);
        }
    }
    if (!code.empty()) {
        result.decoded.push_back(decode(code, table));
    }
    // The keyer's own dot is the unit of their proportions; without a dot, the ideal one.
    result.dotMs = dots.value();
    const double unit = dots.count > 0 ? dots.value() : dot;
    auto inUnits = [&](const Mean& m) { return m.count > 0 ? m.value() / unit : 0.0; };
    result.dashDots = inUnits(dashes);
    result.elementGapDots = inUnits(elementGaps);
    result.characterGapDots = inUnits(characterGaps);
    result.wordGapDots = inUnits(wordGaps);
    // Comes last, because the verdict reads the marks, decoded text and proportions filled in
    // above.
    result.verdict = verdictOf(result, ideal);
    return result;
}

std::string SendingCoach::verdictOf(const Result& result, const CourseTiming& ideal) {
    if (result.marks.empty()) {
        return "Nessun segnale battuto.";
    }
    Fault worst;
    const double dot = ideal.dotMs;
    // Dashes and element gaps have fixed ideals of 3 and 1 dots, while the two longer gaps take
    // theirs from the timing.
    judgeProportion(worst, result.dashDots, 3, 0.2, "linee troppo corte", "linee troppo lunghe");
    judgeProportion(worst, result.elementGapDots, 1, 0.35, "spazi nei segni troppo corti",
                    "spazi nei segni troppo lunghi");
    judgeProportion(worst, result.characterGapDots, ideal.characterGapMs / dot, 0.3,
                    "spazi tra le lettere troppo corti", "spazi tra le lettere troppo lunghi");
    judgeProportion(worst, result.wordGapDots, ideal.wordGapMs / dot, 0.3,
                    "spazi tra le parole troppo corti", "spazi tra le parole troppo lunghi");
    if (result.dotMs > 0) {
        // Speed is judged in milliseconds against the ideal dot: a mean of 90 where 60 is ideal is
        // off by 0.5. It takes the place of a proportion fault only when it is further off.
        const double off = std::fabs(result.dotMs - dot) / dot;
        if (off > 0.3 && off > worst.off) {
            worst.off = off;
            worst.line = std::string(result.dotMs > dot ? "troppo lento" : "troppo veloce") +
                         ": punti di " + std::to_string(std::lround(result.dotMs)) +
                         " ms invece di " + std::to_string(std::lround(dot));
        }
    }
    if (worst.line.empty()) {
        return result.decoded.find('?') == std::string::npos
                   ? "Bene: punti, linee e spazi giusti."
                   : "Ritmo giusto, ma qualche segno non \x8A una lettera.";
    }
    // Makes the first letter a capital by ASCII arithmetic, so a fault's text has to begin with a
    // letter from a to z.
    worst.line[0] = static_cast<char>(worst.line[0] - 'a' + 'A');
    return worst.line + ".";
}

} // namespace trainer
