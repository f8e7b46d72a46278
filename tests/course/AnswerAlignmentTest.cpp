/*
 * Checks how a typed answer is laid against the text that was sent, and what is counted from that.
 * A table compares the two rows, the errors and the percentage for one kind of slip at a time; a
 * longer answer with several slips then checks the counts for each character and the pairs
 * confused.
 */
#include "course/AnswerAlignment.h"

#include <gtest/gtest.h>

#include <string>

namespace trainer {
namespace {

struct AlignmentCase {
    const char* what;
    std::string sent, typed;
    // Both rows come out equally long, with a hyphen where one side has no character, and without
    // blanks.
    std::string sentRow, typedRow;
    int errors;
    // The share of the sent characters left after the errors: 2 errors in 5 give 60. It stops at
    // 0, as with 4 errors for a single character sent.
    double percent;
};

TEST(AnswerAlignmentTest, DroppedExtraAndSwappedCharactersEachCountWhereTheyAre) {
    const AlignmentCase cases[] = {
        {"all right", "kmurs", "KMURS", "kmurs", "kmurs", 0, 100},
        {"one dropped", "kmurs", "kurs", "kmurs", "k-urs", 1, 80},
        {"one extra", "kmurs", "kmuxrs", "kmu-rs", "kmuxrs", 1, 80},
        {"first dropped", "paris", "aris", "paris", "-aris", 1, 80},
        {"last dropped", "paris", "pari", "paris", "pari-", 1, 80},
        {"one wrong", "paris", "pares", "paris", "pares", 1, 80},
        {"two swapped", "paris", "pairs", "paris", "pairs", 2, 60},
        {"blanks do not count", "kmu res", "kmures", "kmures", "kmures", 0, 100},
        {"nor accents", "perche", "PERCH\x8A", "perche", "perche", 0, 100},
        {"nothing typed", "sos", "", "sos", "---", 3, 0},
        {"more extra than sent", "e", "eaaaa", "e----", "eaaaa", 4, 0},
        {"nothing sent", "", "", "", "", 0, 100},
    };
    for (const AlignmentCase& c : cases) {
        const AnswerAlignment a = AnswerAlignment::of(c.sent, c.typed);
        EXPECT_EQ(a.sentRow(), c.sentRow) << c.what;
        EXPECT_EQ(a.typedRow(), c.typedRow) << c.what;
        EXPECT_EQ(a.errors, c.errors) << c.what;
        EXPECT_DOUBLE_EQ(a.percent(), c.percent) << c.what;
    }
}

TEST(AnswerAlignmentTest, PerCharacterAccuracyAndConfusedPairs) {
    // s read as h, r and u swapped, the last a dropped.
    const AnswerAlignment a = AnswerAlignment::of("sole ru casa", "hole ur cas");
    EXPECT_EQ(a.sentRow(), "solerucasa");
    EXPECT_EQ(a.typedRow(), "holeurcas-");
    EXPECT_EQ(a.sentCount, 10);
    EXPECT_EQ(a.errors, 4);
    EXPECT_DOUBLE_EQ(a.percent(), 60);
    // Times sent, then times read right: one s of two became h.
    EXPECT_EQ(a.perCharacter.at('s'), (CharacterCount{2, 1}));
    EXPECT_EQ(a.perCharacter.at('o'), (CharacterCount{1, 1}));
    EXPECT_EQ(a.perCharacter.at('r'), (CharacterCount{1, 0}));
    EXPECT_EQ(a.perCharacter.at('u'), (CharacterCount{1, 0}));
    EXPECT_EQ(a.perCharacter.at('a'), (CharacterCount{2, 1}));
    // The dropped a is an error but no confusion, as nothing was typed in its place.
    EXPECT_EQ(a.confusions, (ConfusionCounts{{{'s', 'h'}, 1}, {{'r', 'u'}, 1}, {{'u', 'r'}, 1}}));
}

} // namespace
} // namespace trainer
