/*
 * Formats a number with a decimal comma.
 */
#include "course/ItalianDecimal.h"

#include <algorithm>
#include <cstdio>

namespace trainer {

std::string italianDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string shown = text;
    // Tested on the rounded text, while it still has its point: 91.96 prints as "92.0" and becomes
    // "92".
    if (shown.ends_with(".0")) {
        shown.resize(shown.size() - 2);
    }
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

} // namespace trainer
