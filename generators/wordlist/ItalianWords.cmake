# cmake -DWORDS=/usr/share/dict/italian -DOUT=ItalianWordList.cpp -P ItalianWords.cmake
#
# The course's Italian words, from Debian's witalian list: the lower-case words of 2 to 7
# letters a to z (no accents, no capitals: what the Morse table sends and a learner types),
# written as one string in a C++ source, which the native and the web builds both compile.
if(NOT EXISTS "${WORDS}")
    message(FATAL_ERROR "No word list ${WORDS}: install Debian's witalian package")
endif()
file(STRINGS "${WORDS}" words ENCODING UTF-8 REGEX "^[a-z][a-z][a-z]?[a-z]?[a-z]?[a-z]?[a-z]?$")
list(REMOVE_DUPLICATES words)
list(LENGTH words count)
set(body "")
set(line "")
foreach(word IN LISTS words)
    string(APPEND line "${word}\\n")
    string(LENGTH "${line}" length)
    if(length GREATER 80)
        string(APPEND body "    \"${line}\"\n")
        set(line "")
    endif()
endforeach()
string(APPEND body "    \"${line}\"\n")
file(WRITE "${OUT}.new" "// Made at build time by generators/wordlist/ItalianWords.cmake from ${WORDS}: ${count} words.
#include \"course/ItalianWords.h\"

namespace trainer {

std::string_view italianWordList() {
    static constexpr std::string_view Words =
${body}        ;
    return Words;
}

} // namespace trainer
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
