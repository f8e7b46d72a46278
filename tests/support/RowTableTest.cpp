#include "support/RowTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trainer::testing {
namespace {

struct Rows {
    std::vector<std::string> rows;
    std::string row(int r) const { return rows.at(r - 1); }
};

// A table passes only when every row agrees, and its failure names each row that does not.
TEST(RowTableTest, NamesEveryDifferingRowWithWhatItShowsAndWhy) {
    const Rows screen{{"uno", "", "tre"}};
    EXPECT_TRUE(rowsAre(screen, {{1, "uno"}, {2, ""}, {3, "tre"}}));
    const ::testing::AssertionResult wrong =
        rowsAre(screen, {{1, "uno"}, {2, "due", "the second"}, {3, "TRE"}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(std::string(wrong.message()), "rows differ:\n"
                                            "  row 2: \"\"\n"
                                            "     expected \"due\" (the second)\n"
                                            "  row 3: \"tre\"\n"
                                            "     expected \"TRE\"\n");
}

} // namespace
} // namespace trainer::testing
