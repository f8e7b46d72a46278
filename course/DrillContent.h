#pragma once

#include "course/AnswerAlignment.h"
#include "device/RandomSource.h"
#include "trainer/Message.h"

#include <string>
#include <string_view>
#include <vector>

namespace trainer {

// What a drill sends.
enum class DrillKind { Groups, Words, Message, SingleCharacters };

// How often each of the lesson's characters is drawn: the lesson's new character more often
// than the others, and the learner's weak characters (a low share right) and those of their
// most confused pairs more often too.
struct DrillWeights {
    static constexpr double Base = 1;
    static constexpr double NewCharacter = 2;   // added for the lesson's new character
    static constexpr double Weakness = 3;       // times the share of times it was wrong
    static constexpr double PerConfusion = 0.5; // per time it was confused, at most MaxConfused
    static constexpr int MaxConfused = 4;

    std::string characters;
    std::vector<double> weights; // one for each of `characters`

    static DrillWeights of(std::string_view characters, char newCharacter,
                           const CharacterCounts& counts, const ConfusionCounts& confusions);
    char draw(RandomSource& random) const;
};

// The texts a drill sends: random groups of five of the lesson's characters, Italian words made
// only of the characters learned so far, a stored message, or single characters for instant
// recognition. Each is a line of lower-case characters and blanks, ready for SignalTimeline.
struct DrillContent {
    static constexpr int GroupSize = 5;

    static std::string groups(const DrillWeights& weights, int count, RandomSource& random);
    // Words drawn from those made of the lesson's characters, a word with more of the weighted
    // characters more often; empty when no word is made of them alone.
    static std::string words(const DrillWeights& weights, int count, RandomSource& random);
    static std::string message(const Message& message); // its phrases, one after another
    // Characters one at a time: each is sent and answered on its own.
    static std::vector<char> singleCharacters(const DrillWeights& weights, int count,
                                              RandomSource& random);
};

} // namespace trainer
