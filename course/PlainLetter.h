#pragma once

#include <array>
#include <cctype>
#include <utility>

namespace trainer {

// The letter the course sends for a code page 437 character: lower case, and an accented
// Latin letter as its plain one ("è" as "e", "Ç" as "c"), since the Morse table has no signs
// of their own for them and an Italian text is full of them. Anything else is itself.
inline char plainLetter(char character) {
    static constexpr std::array<std::pair<unsigned char, char>, 31> Accented{{
        {0x80, 'c'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'},
        {0x87, 'c'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'},
        {0x8E, 'a'}, {0x8F, 'a'}, {0x90, 'e'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'},
        {0x97, 'u'}, {0x98, 'y'}, {0x99, 'o'}, {0x9A, 'u'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'},
        {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'n'},
    }};
    const auto byte = static_cast<unsigned char>(character);
    for (const auto& [accented, plain] : Accented) {
        if (accented == byte) {
            return plain;
        }
    }
    return byte < 128 ? static_cast<char>(std::tolower(byte)) : character;
}

} // namespace trainer
