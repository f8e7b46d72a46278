#include "backends/web/BrowserKeyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trainer {
namespace {

constexpr std::uint32_t Shift = BrowserKey::Shift, Ctrl = BrowserKey::Ctrl, Alt = BrowserKey::Alt,
                        AltGraph = BrowserKey::AltGraph, Caps = BrowserKey::CapsLock,
                        Num = BrowserKey::NumLock, Meta = BrowserKey::Meta;

struct Case {
    const char* code;
    const char* key;
    std::uint32_t state;
    std::optional<int> character; // none: the keydown is no press at all
    int scanCode;
};

TEST(BrowserKeyboardTest, KeydownsBecomeThePcKeyboardsPresses) {
    const std::vector<Case> cases{
        // Typing keys: the layout's character, the physical key's scan code.
        {"KeyA", "a", 0, 'a', 0x1E},
        {"KeyA", "A", Shift, 'A', 0x1E},
        {"KeyA", "A", Caps, 'A', 0x1E},
        {"KeyQ", "a", 0, 'a', 0x10}, // a French layout: the key where a US Q is
        {"Digit9", "9", 0, '9', 0x0A},
        {"Period", ".", 0, '.', 0x34},
        {"Minus", "-", 0, '-', 0x0C},
        {"NumpadSubtract", "-", Num, '-', 0x4A},
        {"Space", " ", 0, ' ', 0x39},
        // Accents in code page 437; a character it lacks types nothing.
        {"BracketLeft", "\xC3\xA8", 0, 0x8A, 0x1A},             // è on an Italian keyboard
        {"Quote", "\xC3\xA0", 0, 0x85, 0x28},                   // à
        {"", "\xC3\xA9", 0, 0x82, 0},                           // é from no known key
        {"KeyE", "\xE2\x82\xAC", AltGraph, std::nullopt, 0x12}, // € is not in the code page
        {"KeyQ", "@", Ctrl | Alt, '@', 0x10},                   // AltGr as Ctrl and Alt
        {"BracketLeft", "Dead", 0, std::nullopt, 0x1A},         // a dead key alone
        // Keys of a fixed character, whatever the layout says.
        {"Enter", "Enter", 0, 13, 0x1C},
        {"NumpadEnter", "Enter", 0, 13, 0x1C},
        {"Escape", "Escape", 0, 27, 0x01},
        {"Backspace", "Backspace", 0, 8, 0x0E},
        {"Tab", "Tab", Shift, 9, 0x0F},
        // Extended keys: no character, only the scan code.
        {"F1", "F1", 0, -1, 0x3B},
        {"F10", "F10", 0, -1, 0x44},
        {"F12", "F12", 0, -1, 0x58},
        {"ArrowUp", "ArrowUp", 0, -1, 0x48},
        {"Delete", "Delete", 0, -1, 0x53},
        {"Numpad8", "ArrowUp", 0, -1, 0x48}, // the keypad without Num Lock
        {"Numpad8", "8", Num, '8', 0x48},    // and with it
        {"NumpadDecimal", "Delete", 0, -1, 0x53},
        {"KeyR", "r", Alt, -1, 0x13}, // Alt and a typing key
        // Ctrl and a letter types its control character; other Ctrl chords nothing.
        {"KeyC", "c", Ctrl, 3, 0x2E},
        {"KeyZ", "Z", Ctrl | Shift, 26, 0x2C},
        {"Digit1", "1", Ctrl, std::nullopt, 0x02},
        // Modifiers and locks alone, and the Meta key's chords, are the system's.
        {"ShiftLeft", "Shift", Shift, std::nullopt, 0},
        {"ControlRight", "Control", Ctrl, std::nullopt, 0},
        {"AltLeft", "Alt", Alt, std::nullopt, 0},
        {"AltRight", "AltGraph", AltGraph, std::nullopt, 0},
        {"CapsLock", "CapsLock", Caps, std::nullopt, 0},
        {"NumLock", "NumLock", Num, std::nullopt, 0},
        {"MetaLeft", "Meta", Meta, std::nullopt, 0},
        {"KeyC", "c", Meta, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.key);
        std::optional<KeyEvent> press = BrowserKeyboard::press({c.code, c.key, c.state});
        ASSERT_EQ(press.has_value(), c.character.has_value());
        if (!press) {
            continue;
        }
        EXPECT_EQ(press->character, *c.character);
        EXPECT_EQ(press->scanCode, c.scanCode);
    }
}

TEST(BrowserKeyboardTest, ModifierAndLockStatesComeFromTheEvent) {
    const std::vector<std::pair<std::uint32_t, KeyEvent>> cases{
        {0, {'x', 0x2D, false, false, false, false, false}},
        {Shift, {'x', 0x2D, true, false, false, false, false}},
        {Caps, {'x', 0x2D, false, false, false, true, false}},
        {Num, {'x', 0x2D, false, false, false, false, true}},
        {Caps | Num | Shift, {'x', 0x2D, true, false, false, true, true}},
    };
    for (const auto& [state, expected] : cases) {
        std::optional<KeyEvent> press = BrowserKeyboard::press({"KeyX", "x", state});
        ASSERT_TRUE(press) << state;
        EXPECT_EQ(press->shift, expected.shift) << state;
        EXPECT_EQ(press->ctrl, expected.ctrl) << state;
        EXPECT_EQ(press->alt, expected.alt) << state;
        EXPECT_EQ(press->capsLock, expected.capsLock) << state;
        EXPECT_EQ(press->numLock, expected.numLock) << state;
    }
    std::optional<KeyEvent> alt = BrowserKeyboard::press({"F1", "F1", Alt | Ctrl});
    ASSERT_TRUE(alt);
    EXPECT_TRUE(alt->alt);
    EXPECT_TRUE(alt->ctrl);
}

// A keyup names the physical key let go, whatever it typed; a modifier let go is none.
TEST(BrowserKeyboardTest, KeyupsBecomeReleasesOfThePhysicalKey) {
    const std::vector<std::pair<BrowserKey, int>> cases{
        {{"Space", " ", BrowserKey::Released}, 0x39},
        {{"KeyQ", "a", BrowserKey::Released}, 0x10},
        {{"ShiftLeft", "Shift", BrowserKey::Released}, -1},
        {{"Unidentified", "x", BrowserKey::Released}, -1},
    };
    for (const auto& [key, scanCode] : cases) {
        std::optional<KeyEvent> release = BrowserKeyboard::release(key);
        ASSERT_EQ(release.has_value(), scanCode >= 0) << key.code;
        if (release) {
            EXPECT_EQ(release->scanCode, scanCode) << key.code;
            EXPECT_TRUE(release->released) << key.code;
        }
    }
}

} // namespace
} // namespace trainer
