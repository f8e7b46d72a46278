/*
 * Picks from the word list the words spelt with a given set of letters.
 */
#include "course/ItalianWords.h"

namespace trainer {

std::vector<std::string_view> italianWordsOf(std::string_view characters) {
    std::vector<std::string_view> found;
    std::string_view list = italianWordList();
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view word = list.substr(0, end);
        if (!word.empty() && word.find_first_not_of(characters) == std::string_view::npos) {
            found.push_back(word);
        }
        // Without a final newline, end is npos: the word was the whole rest, and emptying the list
        // ends the loop.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return found;
}

} // namespace trainer
