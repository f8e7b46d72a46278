/*
 * Checks the Morse table's lookups in both directions: character to index, index to character and
 * code, and code back to index. Indexes start at 1, with letters at 1 to 26 and digits at 27 to
 * 36, which leaves 0 to mean not found.
 */
#include "trainer/MorseTable.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

class MorseTableTest : public ::testing::Test {
  protected:
    void SetUp() override { table.load(); }
    MorseTable table;
};

TEST_F(MorseTableTest, IndexSchemeLettersThenDigits) {
    struct Case {
        char character;
        int index;
        const char* code;
    } cases[] = {{'a', 1, ".-"},    {'e', 5, "."},      {'q', 17, "--.-"},  {'t', 20, "-"},
                 {'z', 26, "--.."}, {'0', 27, "-----"}, {'1', 28, ".----"}, {'9', 36, "----."}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.indexOfCharacter(c.character), c.index) << c.character;
        EXPECT_EQ(table.characterAt(c.index), c.character);
        EXPECT_EQ(table.codeAt(c.index), c.code);
        EXPECT_EQ(table.indexOfCode(c.code), c.index);
    }
}

TEST_F(MorseTableTest, EveryCodeIsUniqueAndAtMostFiveSignals) {
    for (int i = 1; i <= MorseTable::Size; ++i) {
        // Looking a code up must lead back to its own index; if two entries shared a code, the
        // lookup could give just one of them and the other would fail.
        const std::string& code = table.codeAt(i);
        EXPECT_GE(code.size(), 1u);
        EXPECT_LE(code.size(), 5u);
        EXPECT_EQ(code.find_first_not_of(".-"), std::string::npos);
        EXPECT_EQ(table.indexOfCode(code), i) << "code " << code << " is not unique";
        if (i >= 27) {
            EXPECT_EQ(code.size(), 5u) << "digit " << table.characterAt(i);
        }
    }
}

TEST_F(MorseTableTest, UnknownCodesAndCharactersGiveZero) {
    // The blank after ".-" matters: codes are compared without trimming. Capitals, below, are not
    // folded to small letters either.
    for (const char* code : {"", "......", ".-.-.-", "/", ".- "}) {
        EXPECT_EQ(table.indexOfCode(code), 0) << '"' << code << '"';
    }
    EXPECT_EQ(table.indexOfCode(".-"), 1); // whole-text match: ".-" is not ".-."
    for (char c : {'A', ' ', ',', '\x8a'}) {
        EXPECT_EQ(table.indexOfCharacter(c), 0);
    }
}

} // namespace
} // namespace trainer
