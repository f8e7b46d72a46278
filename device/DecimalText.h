#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace trainer {

// Numbers to and from decimal text, the same with every standard library: the browser's
// library has no floating-point to_chars or from_chars.

// The shortest text that reads back as the same float: fixed or scientific ("1e+10"),
// whichever is shorter, fixed when both are as long.
std::string shortestDecimal(float value);

struct DecimalParse {
    double value = 0;
    std::size_t used = 0; // characters that made the number
    std::errc error{};    // invalid_argument: no number; result_out_of_range: 0 or infinity
};

// An optional "-", digits with an optional point, and an optional exponent, read from the
// start of the text (no blanks, no "+", no hexadecimal, no "inf" or "nan").
DecimalParse parseDecimal(std::string_view text);

} // namespace trainer
