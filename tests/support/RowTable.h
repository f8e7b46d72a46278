#pragma once

// Text rows checked as a table: {row, text} pairs, and one failure that names every row that
// differs, with what it shows and what was expected.

#include "device/DeviceLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace trainer::testing {

struct ExpectedRow {
    int row = 0;
    std::string text;
    std::string why = {}; // said when the row differs
};

inline ::testing::AssertionResult rowsAreOf(const std::function<std::string(int)>& rowOf,
                                            std::initializer_list<ExpectedRow> expected) {
    std::string differing;
    for (const ExpectedRow& want : expected) {
        const std::string shown = rowOf(want.row);
        if (shown != want.text) {
            differing += "  row " + std::to_string(want.row) + ": " +
                         ::testing::PrintToString(shown) + "\n     expected " +
                         ::testing::PrintToString(want.text) +
                         (want.why.empty() ? "" : " (" + want.why + ")") + "\n";
        }
    }
    if (differing.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rows differ:\n" << differing;
}

// Rows as the screen's row() gives them: a report of the runner (trailing blanks removed), a
// FlowSession (the same), a TestMachine (blanks at both ends removed).
template <class Screen>
::testing::AssertionResult rowsAre(const Screen& screen,
                                   std::initializer_list<ExpectedRow> expected) {
    return rowsAreOf([&](int r) { return std::string(screen.row(r)); }, expected);
}

// Rows of the device's text grid, trailing blanks removed.
inline ::testing::AssertionResult rowsAre(const DeviceLayer& device,
                                          std::initializer_list<ExpectedRow> expected) {
    return rowsAreOf(
        [&](int r) {
            std::string text = device.rowText(r);
            return text.erase(text.find_last_not_of(' ') + 1);
        },
        expected);
}

} // namespace trainer::testing
