#pragma once

#include <string_view>
#include <vector>

namespace trainer {

// Italian words from Debian's witalian list, filtered at build time (generators/wordlist):
// lower-case words of 2 to 7 letters a to z, one after another, each followed by '\n'.
std::string_view italianWordList();

// The words of the list made only of the given characters (lower case), in list order.
std::vector<std::string_view> italianWordsOf(std::string_view characters);

} // namespace trainer
