#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trainer {

// One key of the US PC keyboard: its set-1 make code and what it types. Named keys carry
// their name; extended keys (function keys, cursor block) type nothing (character -1).
struct KeyCap {
    std::string_view name; // empty for a key known by its character alone
    std::uint8_t scanCode;
    int character; // unshifted, code page 437; -1 for an extended key
    int shifted;   // with Shift held; -1 for an extended key
};

inline constexpr std::array<KeyCap, 74> PcKeyboard{{
    {"Esc", 0x01, 27, 27},     {"", 0x02, '1', '!'},      {"", 0x03, '2', '@'},
    {"", 0x04, '3', '#'},      {"", 0x05, '4', '$'},      {"", 0x06, '5', '%'},
    {"", 0x07, '6', '^'},      {"", 0x08, '7', '&'},      {"", 0x09, '8', '*'},
    {"", 0x0A, '9', '('},      {"", 0x0B, '0', ')'},      {"", 0x0C, '-', '_'},
    {"", 0x0D, '=', '+'},      {"Backspace", 0x0E, 8, 8}, {"Tab", 0x0F, 9, 9},
    {"", 0x10, 'q', 'Q'},      {"", 0x11, 'w', 'W'},      {"", 0x12, 'e', 'E'},
    {"", 0x13, 'r', 'R'},      {"", 0x14, 't', 'T'},      {"", 0x15, 'y', 'Y'},
    {"", 0x16, 'u', 'U'},      {"", 0x17, 'i', 'I'},      {"", 0x18, 'o', 'O'},
    {"", 0x19, 'p', 'P'},      {"", 0x1A, '[', '{'},      {"", 0x1B, ']', '}'},
    {"Return", 0x1C, 13, 13},  {"", 0x1E, 'a', 'A'},      {"", 0x1F, 's', 'S'},
    {"", 0x20, 'd', 'D'},      {"", 0x21, 'f', 'F'},      {"", 0x22, 'g', 'G'},
    {"", 0x23, 'h', 'H'},      {"", 0x24, 'j', 'J'},      {"", 0x25, 'k', 'K'},
    {"", 0x26, 'l', 'L'},      {"", 0x27, ';', ':'},      {"", 0x28, '\'', '"'},
    {"", 0x29, '`', '~'},      {"", 0x2B, '\\', '|'},     {"", 0x2C, 'z', 'Z'},
    {"", 0x2D, 'x', 'X'},      {"", 0x2E, 'c', 'C'},      {"", 0x2F, 'v', 'V'},
    {"", 0x30, 'b', 'B'},      {"", 0x31, 'n', 'N'},      {"", 0x32, 'm', 'M'},
    {"", 0x33, ',', '<'},      {"", 0x34, '.', '>'},      {"", 0x35, '/', '?'},
    {"Space", 0x39, ' ', ' '}, {"F1", 0x3B, -1, -1},      {"F2", 0x3C, -1, -1},
    {"F3", 0x3D, -1, -1},      {"F4", 0x3E, -1, -1},      {"F5", 0x3F, -1, -1},
    {"F6", 0x40, -1, -1},      {"F7", 0x41, -1, -1},      {"F8", 0x42, -1, -1},
    {"F9", 0x43, -1, -1},      {"F10", 0x44, -1, -1},     {"Home", 0x47, -1, -1},
    {"Up", 0x48, -1, -1},      {"PgUp", 0x49, -1, -1},    {"Left", 0x4B, -1, -1},
    {"Right", 0x4D, -1, -1},   {"End", 0x4F, -1, -1},     {"Down", 0x50, -1, -1},
    {"PgDn", 0x51, -1, -1},    {"Ins", 0x52, -1, -1},     {"Del", 0x53, -1, -1},
    {"F11", 0x57, -1, -1},     {"F12", 0x58, -1, -1},
}};

constexpr bool isExtendedKey(const KeyCap& key) {
    return key.character < 0;
}

constexpr bool isLetterKey(const KeyCap& key) {
    return key.character >= 'a' && key.character <= 'z';
}

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

constexpr bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The key with the given name (any case), e.g. "Return", "f1", "PgDn".
constexpr const KeyCap* keyNamed(std::string_view name) {
    for (const KeyCap& key : PcKeyboard) {
        if (!key.name.empty() && sameNameIgnoringCase(key.name, name)) {
            return &key;
        }
    }
    return nullptr;
}

// The key that types the given character, and whether Shift is needed for it.
struct KeyForCharacter {
    const KeyCap* key;
    bool shift;
};

constexpr std::optional<KeyForCharacter> keyTyping(int character) {
    for (const KeyCap& key : PcKeyboard) {
        if (key.character >= 0 && key.character == character) {
            return KeyForCharacter{&key, false};
        }
    }
    for (const KeyCap& key : PcKeyboard) {
        if (key.shifted >= 0 && key.shifted == character) {
            return KeyForCharacter{&key, true};
        }
    }
    return std::nullopt;
}

// What a press of the key types with the given modifiers and Caps Lock, as the PC BIOS
// reports it: -1 when it types nothing but its scan code (extended keys, Alt, most Ctrl
// combinations).
constexpr int characterTyped(const KeyCap& key, bool shift, bool ctrl, bool alt, bool capsLock) {
    if (isExtendedKey(key) || alt) {
        return -1;
    }
    if (ctrl) {
        if (isLetterKey(key)) {
            return key.character - 'a' + 1;
        }
        switch (key.character) {
        case '[':
        case 27:
            return 27;
        case '\\':
            return 28;
        case ']':
            return 29;
        case '6':
            return 30;
        case '-':
            return 31;
        case 13:
            return 10;
        case 8:
            return 127;
        case ' ':
            return ' ';
        default:
            return -1;
        }
    }
    bool upper = isLetterKey(key) ? shift != capsLock : shift;
    return upper ? key.shifted : key.character;
}

} // namespace trainer
