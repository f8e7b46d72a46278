#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trainer {

// The rules that turn a typed line into a value. Leading blanks are dropped; a value opened
// by a double quote runs to the next one (commas included) and only blanks may follow it;
// any other value runs to the end of the line, loses its trailing blanks and holds no comma.
// Nothing when the line breaks the rules (the user is asked to type it again).
std::optional<std::string> typedText(std::string_view line);

// A typed line as one number: the text rules, then an optional sign, digits with an optional
// fraction and an exponent with E or D. An empty entry is 0. Nothing when it is no number or
// lies outside the single-precision range.
std::optional<float> typedNumber(std::string_view line);

} // namespace trainer
