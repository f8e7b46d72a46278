#pragma once

#include <string>

namespace trainer {

// A figure as an Italian reads it: one decimal after a comma, none for a whole number
// ("87,5", "92").
std::string italianDecimal(double value);

} // namespace trainer
