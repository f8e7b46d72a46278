/*
 * Checks that a number is rounded to one decimal after a comma, dropped when rounding leaves a
 * whole number: 2.96 shows as 3.
 */
#include "course/ItalianDecimal.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

TEST(ItalianDecimalTest, OneDecimalAfterACommaNoneForAWholeNumber) {
    const std::pair<double, const char*> cases[] = {
        {92, "92"}, {87.5, "87,5"}, {0, "0"}, {2.14, "2,1"}, {2.96, "3"}, {100, "100"},
    };
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(italianDecimal(value), shown) << value;
    }
}

} // namespace
} // namespace trainer
