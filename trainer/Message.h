#pragma once

#include <string>
#include <vector>

namespace trainer {

inline constexpr int MaxPhrases = 10;

// A stored message: its phrases in order, each a code page 437 line without its line end.
struct Message {
    std::vector<std::string> phrases;
    bool operator==(const Message&) const = default;
};

} // namespace trainer
