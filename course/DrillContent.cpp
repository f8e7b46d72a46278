/*
 * Makes the texts of the drills by weighted random choice. DrillWeights::of gives each character a
 * weight from the lesson and the learner's counts; groups and single characters draw from these
 * directly, while words draws whole words by the mean weight of their letters. Stored messages use
 * no weights and are only joined.
 */
#include "course/DrillContent.h"

#include "course/ItalianWords.h"

#include <algorithm>
#include <numeric>

namespace trainer {
namespace {

// The index drawn with chance proportional to its weight.
std::size_t drawIndex(const std::vector<double>& weights, RandomSource& random) {
    // Walks the weights, taking each off a random share of their total. With weights 1, 3, 1 and
    // unit() at 0.5, left starts at 2.5, passes the first weight and stops at index 1 with 1.5. At
    // least one weight is needed.
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    double left = random.unit() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (left < weights[i]) {
            return i;
        }
        left -= weights[i];
    }
    // Reached when rounding leaves a remainder after the last weight.
    return weights.size() - 1;
}

int timesConfused(char c, const ConfusionCounts& confusions) {
    int times = 0;
    for (const auto& [pair, count] : confusions) {
        if (pair.first == c || pair.second == c) {
            times += count;
        }
    }
    return times;
}

} // namespace

DrillWeights DrillWeights::of(std::string_view characters, char newCharacter,
                              const CharacterCounts& counts, const ConfusionCounts& confusions) {
    DrillWeights w;
    w.characters = std::string(characters);
    for (char c : characters) {
        double weight = Base;
        if (c == newCharacter) {
            weight += NewCharacter;
        }
        if (auto found = counts.find(c); found != counts.end() && found->second.sent > 0) {
            const CharacterCount& count = found->second;
            // Weakness is a double, so the share keeps its fraction: 7 right of 10 sent adds 3 * 3
            // / 10 = 0.9. The test for sent > 0 above keeps the division valid.
            weight += Weakness * (count.sent - count.correct) / count.sent;
        }
        weight += PerConfusion * std::min(timesConfused(c, confusions), MaxConfused);
        w.weights.push_back(weight);
    }
    return w;
}

char DrillWeights::draw(RandomSource& random) const {
    return characters[drawIndex(weights, random)];
}

std::string DrillContent::groups(const DrillWeights& weights, int count, RandomSource& random) {
    std::string out;
    for (int g = 0; g < count; ++g) {
        if (g > 0) {
            out.push_back(' ');
        }
        for (int k = 0; k < GroupSize; ++k) {
            out.push_back(weights.draw(random));
        }
    }
    return out;
}

std::string DrillContent::words(const DrillWeights& weights, int count, RandomSource& random) {
    const std::vector<std::string_view> found = italianWordsOf(weights.characters);
    if (found.empty()) {
        return {};
    }
    // A word weighs the mean of its letters' weights: the weak and new letters come more often.
    std::vector<double> wordWeights;
    wordWeights.reserve(found.size());
    for (std::string_view word : found) {
        double sum = 0;
        for (char c : word) {
            // The find succeeds for each letter, because italianWordsOf returned only words made
            // of these characters.
            sum += weights.weights[weights.characters.find(c)];
        }
        wordWeights.push_back(sum / static_cast<double>(word.size()));
    }
    std::string out;
    for (int w = 0; w < count; ++w) {
        if (w > 0) {
            out.push_back(' ');
        }
        out += found[drawIndex(wordWeights, random)];
    }
    return out;
}

std::string DrillContent::message(const Message& message) {
    std::string out;
    for (const std::string& phrase : message.phrases) {
        if (phrase.empty()) {
            continue;
        }
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += phrase;
    }
    return out;
}

std::vector<char> DrillContent::singleCharacters(const DrillWeights& weights, int count,
                                                 RandomSource& random) {
    // A negative count gives no characters; cast unchecked, it would become a huge size.
    std::vector<char> out(static_cast<std::size_t>(std::max(0, count)));
    for (char& c : out) {
        c = weights.draw(random);
    }
    return out;
}

} // namespace trainer
