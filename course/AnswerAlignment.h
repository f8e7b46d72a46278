#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trainer {

struct CharacterCount {
    int sent = 0;
    int correct = 0;
    bool operator==(const CharacterCount&) const = default;
};

using CharacterCounts = std::map<char, CharacterCount>;
using ConfusionCounts = std::map<std::pair<char, char>, int>; // (sent, typed) → times

// What was sent set against what was typed: the least number of dropped, extra and wrong
// characters that turn one into the other (an edit distance), so a dropped character is one
// error and not a shift of everything after it. Letter case, accents ("è" is "e") and blanks do
// not count: only the letters are compared.
struct AnswerAlignment {
    // One column of the alignment: a character sent over the one typed for it; '\0' where
    // nothing stands (a dropped character has no typed one, an extra one no sent one).
    struct Column {
        char sent = 0;
        char typed = 0;
        bool right() const { return sent != 0 && sent == typed; }
        bool operator==(const Column&) const = default;
    };

    std::vector<Column> columns;
    int sentCount = 0;
    int errors = 0;
    CharacterCounts perCharacter; // of each character sent: how often, how often right
    ConfusionCounts confusions;   // each character typed in place of another

    static AnswerAlignment of(std::string_view sent, std::string_view typed);
    double percent() const; // 100 with no errors; never below 0
    // The two texts as the result screen shows them, one over the other, of equal length:
    // '-' where a column has nothing.
    std::string sentRow() const;
    std::string typedRow() const;
};

} // namespace trainer
