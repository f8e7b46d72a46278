/*
 * Feeds hand-made SDL events to SdlKeyboard with no window or event loop and compares the key
 * presses that come out. Most tests list their input as steps, which run() plays to a new keyboard
 * a millisecond apart before it takes out the queue as short strings. Tests of timing, releases
 * and leftover presses drive the keyboard directly, since they need to choose the moments
 * themselves. The full-screen shortcut and the scan code table need no keyboard at all and are
 * checked through plain calls.
 */
#include "backends/sdl/SdlKeyboard.h"
#include "backends/sdl/SdlScanCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trainer {
namespace {

// One SDL event fed to the keyboard: a key-down, or the text SDL types for it.
struct Step {
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode sym = 0;
    Uint16 mod = 0;
    // When this is set, run() ignores code and sym and passes on only the text and mod.
    const char* text = nullptr; // set: a text event instead of a key-down
};

Step down(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = 0) {
    return {code, sym, mod, nullptr};
}
// The states travel with the text too, because text that comes without a key has no key-down to
// take them from: "ab" with KMOD_CAPS must give two presses marked caps.
Step text(const char* utf8, Uint16 mod = 0) {
    return {SDL_SCANCODE_UNKNOWN, 0, mod, utf8};
}

// Fields not set here stay zero, the repeat flag among them, so the held-key case is simply the
// same key-down fed twice.
SDL_KeyboardEvent keyEvent(SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.keysym.scancode = code;
    event.keysym.sym = sym;
    event.keysym.mod = mod;
    return event;
}

// What a press came out as: character, scan code and the five states in one line.
std::string describe(const KeyEvent& key) {
    // The character is printed as a number so that control characters and the -1 of extended keys
    // can be read: Shift+F1 gives "-1/59 shift". Neither released nor arrivedAt is part of the
    // string, so a test that cares about them must check them separately.
    return std::to_string(key.character) + "/" + std::to_string(key.scanCode) +
           (key.shift ? " shift" : "") + (key.ctrl ? " ctrl" : "") + (key.alt ? " alt" : "") +
           (key.capsLock ? " caps" : "") + (key.numLock ? " num" : "");
}

std::vector<std::string> run(const std::vector<Step>& steps) {
    // A new keyboard for each call, so a key still waiting for its text in one case cannot pair
    // with the text of the next.
    SdlKeyboard keyboard;
    PitTime at = 0;
    for (const Step& step : steps) {
        if (step.text) {
            keyboard.textInput(step.text, step.mod, at);
        } else {
            keyboard.keyDown(keyEvent(step.code, step.sym, step.mod), at);
        }
        // One millisecond in PIT units. The clock moves on after text as well as after keys, but
        // expire() is not called here, so no case in these tables covers a key being given up.
        at += PitUnitsPerSecond / 1000;
    }
    std::vector<std::string> presses;
    // Nothing is taken until every step has been fed, so the keyboard has to queue all presses and
    // hand them out oldest first.
    while (auto press = keyboard.take()) {
        presses.push_back(describe(press->key));
    }
    return presses;
}

using Presses = std::vector<std::string>;

// A typing key gives one press, made of the character from the text and the scan code of the
// latest key-down. After a dead key the text therefore goes with E (18), and the dead key itself
// leaves no press. The character is a code page 437 number: \xc3\xa8 comes out as 138, although
// its keysym is 0xe8, or 232. A character without such a number gives no press, not even an
// extended one. Text with no key before it gives one press per character, with scan code 0.
TEST(SdlKeyboardTest, TypingKeysTakeTheirCharacterFromTextAndTheirCodeFromThePhysicalKey) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Presses expected;
    } cases[] = {
        {"r", {down(SDL_SCANCODE_R, 'r'), text("r")}, {"114/19"}},
        {"Shift+r", {down(SDL_SCANCODE_R, 'r', KMOD_LSHIFT), text("R")}, {"82/19 shift"}},
        {"r with Caps Lock", {down(SDL_SCANCODE_R, 'r', KMOD_CAPS), text("R")}, {"82/19 caps"}},
        {"digit 7", {down(SDL_SCANCODE_7, '7'), text("7")}, {"55/8"}},
        {"space", {down(SDL_SCANCODE_SPACE, ' '), text(" ")}, {"32/57"}},
        {"AZERTY: the Q key types a", {down(SDL_SCANCODE_Q, 'a'), text("a")}, {"97/16"}},
        {"Italian: the [ key types \xc3\xa8",
         {down(SDL_SCANCODE_LEFTBRACKET, 0xe8), text("\xc3\xa8")},
         {"138/26"}},
        {"dead key then e",
         {down(SDL_SCANCODE_GRAVE, 0), down(SDL_SCANCODE_E, 'e'), text("\xc3\xa8")},
         {"138/18"}},
        {"a character code page 437 lacks (\xe2\x82\xac)",
         {down(SDL_SCANCODE_E, 'e', KMOD_RALT), text("\xe2\x82\xac")},
         {}},
        {"keypad 8 with Num Lock on",
         {down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), text("8")},
         {"56/72 num"}},
        {"text without a key (input method)", {text("ab", KMOD_CAPS)}, {"97/0 caps", "98/0 caps"}},
        {"held key repeating",
         {down(SDL_SCANCODE_A, 'a'), text("a"), down(SDL_SCANCODE_A, 'a'), text("a")},
         {"97/30", "97/30"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.steps), c.expected) << c.what;
    }
}

// These keys are complete at the key-down, with character -1 marking the extended ones. Ctrl turns
// a letter into its control character, so 'c' (99) becomes 3 and 'z' (122) becomes 26. Text that
// follows a Ctrl or left Alt key must be swallowed, or one stroke would count as two presses.
// Right Alt differs from left Alt: it waits for its text, as AltGr does on many layouts, yet still
// reports alt.
TEST(SdlKeyboardTest, FixedAndExtendedKeysNeedNoText) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Presses expected;
    } cases[] = {
        {"Return", {down(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {"13/28"}},
        {"keypad Enter", {down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {"13/28"}},
        {"Esc", {down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {"27/1"}},
        {"Backspace", {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {"8/14"}},
        {"Tab", {down(SDL_SCANCODE_TAB, SDLK_TAB)}, {"9/15"}},
        {"F1 with Shift", {down(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT)}, {"-1/59 shift"}},
        {"F10", {down(SDL_SCANCODE_F10, SDLK_F10)}, {"-1/68"}},
        {"Up", {down(SDL_SCANCODE_UP, SDLK_UP)}, {"-1/72"}},
        {"Left", {down(SDL_SCANCODE_LEFT, SDLK_LEFT)}, {"-1/75"}},
        {"Home", {down(SDL_SCANCODE_HOME, SDLK_HOME)}, {"-1/71"}},
        {"End", {down(SDL_SCANCODE_END, SDLK_END)}, {"-1/79"}},
        {"PgUp", {down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, {"-1/73"}},
        {"PgDn", {down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN)}, {"-1/81"}},
        {"Ins", {down(SDL_SCANCODE_INSERT, SDLK_INSERT)}, {"-1/82"}},
        {"Del", {down(SDL_SCANCODE_DELETE, SDLK_DELETE)}, {"-1/83"}},
        {"keypad 8 with Num Lock off", {down(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {"-1/72"}},
        {"Ctrl+c", {down(SDL_SCANCODE_C, 'c', KMOD_LCTRL)}, {"3/46 ctrl"}},
        {"Ctrl+z, even if text follows",
         {down(SDL_SCANCODE_Z, 'z', KMOD_RCTRL), text("z")},
         {"26/44 ctrl"}},
        {"left Alt+x is extended, its text dropped",
         {down(SDL_SCANCODE_X, 'x', KMOD_LALT), text("x")},
         {"-1/45 alt"}},
        {"right Alt (AltGr) types",
         {down(SDL_SCANCODE_Q, 'q', KMOD_RALT), text("@")},
         {"64/16 alt"}},
        {"Shift, Ctrl, Alt and the locks alone",
         {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), down(SDL_SCANCODE_LCTRL, SDLK_LCTRL),
          down(SDL_SCANCODE_LALT, SDLK_LALT), down(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK),
          down(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR)},
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.steps), c.expected) << c.what;
    }
}

// Print Screen has neither a fixed meaning nor text here, so it must vanish without holding up the
// queue or claiming the "b" typed after it, which has to arrive with the code of B, 48.
TEST(SdlKeyboardTest, PressesKeepTheirOrderAndAKeyWithoutTextTypesNothing) {
    EXPECT_EQ(run({down(SDL_SCANCODE_A, 'a'), text("a"), down(SDL_SCANCODE_F1, SDLK_F1),
                   down(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), down(SDL_SCANCODE_B, 'b'),
                   text("b"), down(SDL_SCANCODE_RETURN, SDLK_RETURN)}),
              (Presses{"97/30", "-1/59", "98/48", "13/28"}));
}

TEST(SdlKeyboardTest, TextComingTooLateIsNoLongerPairedWithItsKey) {
    SdlKeyboard keyboard;
    keyboard.keyDown(keyEvent(SDL_SCANCODE_R, 'r', 0), 0);
    // Only half the wait has passed, so the key must survive this call and still pair with the
    // text on the next line.
    keyboard.expire(SdlKeyboard::TextWait / 2);
    keyboard.textInput("r", 0, SdlKeyboard::TextWait / 2);
    keyboard.keyDown(keyEvent(SDL_SCANCODE_R, 'r', 0), SdlKeyboard::TextWait);
    // The second key went down at TextWait, so two full waits have passed and it is dropped. The
    // text after it counts as text without a key: 114 with scan code 0.
    keyboard.expire(3 * SdlKeyboard::TextWait);
    keyboard.textInput("r", 0, 3 * SdlKeyboard::TextWait);
    auto first = keyboard.take();
    auto second = keyboard.take();
    // Stops the test here if either press is missing, since both are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(describe(first->key), "114/19");
    EXPECT_EQ(describe(second->key), "114/0");
    // A typed press bears the time of its text, not that of its key-down, which was 0.
    EXPECT_EQ(first->arrivedAt, SdlKeyboard::TextWait / 2);
}

// A straight key: Space held down (SDL repeats the key-down), then let go; Shift alone lets
// go of nothing the PC sees.
TEST(SdlKeyboardTest, AKeyLetGoIsAReleaseOfItsPhysicalKey) {
    SdlKeyboard keyboard;
    keyboard.keyDown(keyEvent(SDL_SCANCODE_SPACE, ' ', 0), 0);
    keyboard.textInput(" ", 0, 0);
    keyboard.keyUp(keyEvent(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0), 10);
    keyboard.keyUp(keyEvent(SDL_SCANCODE_SPACE, ' ', 0), 20);
    auto press = keyboard.take();
    auto release = keyboard.take();
    ASSERT_TRUE(press && release);
    EXPECT_EQ(describe(press->key), "32/57");
    EXPECT_FALSE(press->key.released);
    // A release carries no character, only the physical key: Space went down as 32/57 and comes up
    // as -1/57.
    EXPECT_EQ(describe(release->key), "-1/57");
    EXPECT_TRUE(release->key.released);
    EXPECT_EQ(release->arrivedAt, 20);
    // The release of Shift at 10 must not be queued anywhere; the take above already showed that
    // it did not come before that of Space.
    EXPECT_FALSE(keyboard.take());
}

// Either Alt with either Enter key is the shortcut. Enter alone, Alt with another key, and Alt
// together with Ctrl are not, so those remain for the program.
TEST(SdlKeyboardTest, AltEnterBelongsToTheWindow) {
    EXPECT_TRUE(
        SdlKeyboard::isFullScreenToggle(keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(
        SdlKeyboard::isFullScreenToggle(keyEvent(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(SdlKeyboard::isFullScreenToggle(keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, 0)));
    EXPECT_FALSE(SdlKeyboard::isFullScreenToggle(
        keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL)));
    EXPECT_FALSE(SdlKeyboard::isFullScreenToggle(keyEvent(SDL_SCANCODE_X, 'x', KMOD_LALT)));
}

TEST(SdlKeyboardTest, EveryKeyOfThePcKeyboardHasItsSetOneCode) {
    // The hot keys and the keying keys, and the whole main block around them.
    struct Case {
        SDL_Scancode code;
        // The expected code, or 0 for a key the PC keyboard does not have, such as AUDIOMUTE.
        // Codes follow the key's position and not its label: 8, 9 and 0 sit side by side and give
        // 9, 10 and 11. Nor do they run on through the function keys: F10 is 68 but F12 is 88.
        int pc;
    } cases[] = {{SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},
                 {SDL_SCANCODE_8, 9},          {SDL_SCANCODE_9, 10},
                 {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},
                 {SDL_SCANCODE_R, 19},         {SDL_SCANCODE_P, 25},
                 {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_A, 30},
                 {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_Z, 44},
                 {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_PERIOD, 52},
                 {SDL_SCANCODE_SLASH, 53},     {SDL_SCANCODE_SPACE, 57},
                 {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F10, 68},
                 {SDL_SCANCODE_KP_MINUS, 74},  {SDL_SCANCODE_F12, 88},
                 {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
                 {SDL_SCANCODE_AUDIOMUTE, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(pcScanCode(c.code), c.pc) << SDL_GetScancodeName(c.code);
    }
}

} // namespace
} // namespace trainer
