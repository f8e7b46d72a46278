#pragma once

#include "device/KeyEvent.h"

#include <array>
#include <cstdint>

namespace trainer {

// PC keyboard (set 1) make codes of the keys the program names.
namespace ScanCode {
inline constexpr std::uint8_t Escape = 1;
inline constexpr std::uint8_t Backspace = 14;
inline constexpr std::uint8_t Tab = 15;
inline constexpr std::uint8_t Return = 28;
inline constexpr std::uint8_t Space = 57;
inline constexpr std::uint8_t F1 = 59;
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PageUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PageDown = 81;
inline constexpr std::uint8_t Insert = 82;
inline constexpr std::uint8_t Delete = 83;
} // namespace ScanCode

// Where each ASCII character lies on a US PC keyboard: its key's scan code, and whether Shift
// gives it. Characters without a key of their own have scan code 0.
struct CharacterKey {
    std::uint8_t scanCode = 0;
    bool shifted = false;
};

namespace detail {
inline constexpr std::array<CharacterKey, 128> makeCharacterKeys() {
    std::array<CharacterKey, 128> keys{};
    constexpr const char* plainRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                         "zxcvbnm,./"};
    constexpr const char* shiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                           "ZXCVBNM<>?"};
    constexpr std::uint8_t firstScan[] = {2, 16, 30, 44};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; plainRows[row][i] != 0; ++i) {
            auto scan = static_cast<std::uint8_t>(firstScan[row] + i);
            keys[static_cast<unsigned char>(plainRows[row][i])] = {scan, false};
            keys[static_cast<unsigned char>(shiftedRows[row][i])] = {scan, true};
        }
    }
    keys['\\'] = {43, false};
    keys['|'] = {43, true};
    keys[' '] = {ScanCode::Space, false};
    keys[8] = {ScanCode::Backspace, false};
    keys[9] = {ScanCode::Tab, false};
    keys[13] = {ScanCode::Return, false};
    keys[27] = {ScanCode::Escape, false};
    return keys;
}
} // namespace detail

inline constexpr std::array<CharacterKey, 128> CharacterKeys = detail::makeCharacterKeys();

// The press that types the given code page 437 byte, with no lock on.
inline constexpr KeyEvent keyEventFor(std::uint8_t character) {
    KeyEvent key;
    key.character = character;
    if (character < 128) {
        key.scanCode = CharacterKeys[character].scanCode;
        key.shift = CharacterKeys[character].shifted;
    }
    return key;
}

static_assert(CharacterKeys['r'].scanCode == 19 && CharacterKeys['1'].scanCode == 2 &&
              CharacterKeys['9'].scanCode == 10 && CharacterKeys['m'].scanCode == 50);

} // namespace trainer
