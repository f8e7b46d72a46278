/*
 * Holds the characters and their codes in two arrays that share an index, and looks them up in
 * both directions. load() must run first; until then the entries are empty. Slot 0 is never
 * filled, which leaves 0 free to mean "not found".
 */
#include "trainer/MorseTable.h"

namespace trainer {

namespace {

// The order must match characterOfIndex: the 27th code belongs to "0".
constexpr std::array<std::string_view, MorseTable::Size> Codes{
    ".-",    "-...",  "-.-.",  "-..",   ".",     "..-.",  "--.",   "....",  "..",
    ".---",  "-.-",   ".-..",  "--",    "-.",    "---",   ".--.",  "--.-",  ".-.",
    "...",   "-",     "..-",   "...-",  ".--",   "-..-",  "-.--",  "--..",  "-----",
    ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.",
};

// 1 gives 97, "a", and 26 gives "z"; 27 gives 48, "0", and 36 gives "9".
char characterOfIndex(int index) {
    return static_cast<char>(index <= 26 ? 96 + index : 21 + index);
}

} // namespace

void MorseTable::load() {
    for (int i = 1; i <= Size; ++i) {
        code_[i] = std::string(Codes[i - 1]);
        character_[i] = characterOfIndex(i);
    }
}

// Index 0 gives an empty string; an index outside 0 to 36 throws std::out_of_range.
const std::string& MorseTable::codeAt(int index) const {
    return code_.at(index);
}

char MorseTable::characterAt(int index) const {
    return character_.at(index);
}

// The match is exact, so a capital letter gives 0.
int MorseTable::indexOfCharacter(char character) const {
    for (int i = 1; i <= Size; ++i) {
        if (character_[i] == character) {
            return i;
        }
    }
    return 0;
}

int MorseTable::indexOfCode(std::string_view code) const {
    for (int i = 1; i <= Size; ++i) {
        if (code_[i] == code) {
            return i;
        }
    }
    return 0;
}

} // namespace trainer
