/*
 * Pins down how script text becomes keys and commands, from single key names up to whole scripts.
 * The ScriptKeys tests feed tokens to parseKey and texts to keysTyping, with the Caps Lock and Num
 * Lock states passed in by the caller. The ScanCodes test goes through the keyboard table from
 * character to key and back. The ScriptParser tests hand whole scripts to parseScript, which
 * returns commands and errors side by side, each with a line number counted from 1.
 */
#include "runner/ScriptParser.h"
#include "device/ScanCodes.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

// One token, the Caps Lock state it is parsed under and the key expected from it. A character of
// -1 stands for a key that gives none, and a scan code of 0 for a character that no key types.
struct KeyCase {
    const char* token;
    bool capsLock;
    int scanCode;
    int character;
    bool shift, ctrl, alt;
};

TEST(ScriptKeys, NamesAndCharactersGiveTheirScanCodesCharactersAndModifiers) {
    // The expected modifiers are those a hand would hold down, not just those written: "A" and "!"
    // expect shift, and "Ctrl++" expects shift beside ctrl because + itself needs it. Ctrl turns a
    // letter into its control code, so "Ctrl+c" gives 3, c being the third letter, and an added
    // Shift leaves that code alone.
    const KeyCase cases[] = {
        {"a", false, 0x1E, 'a', false, false, false},
        {"A", false, 0x1E, 'A', true, false, false},
        {"r", false, 0x13, 'r', false, false, false},
        {"R", false, 0x13, 'R', true, false, false},
        {"5", false, 0x06, '5', false, false, false},
        {"9", false, 0x0A, '9', false, false, false},
        {".", false, 0x34, '.', false, false, false},
        {"-", false, 0x0C, '-', false, false, false},
        {"!", false, 0x02, '!', true, false, false},
        {"?", false, 0x35, '?', true, false, false},
        {"\"", false, 0x28, '"', true, false, false},
        {"+", false, 0x0D, '+', true, false, false},
        {"Return", false, 0x1C, 13, false, false, false},
        {"return", false, 0x1C, 13, false, false, false},
        {"Esc", false, 0x01, 27, false, false, false},
        {"Backspace", false, 0x0E, 8, false, false, false},
        {"Tab", false, 0x0F, 9, false, false, false},
        {"Space", false, 0x39, ' ', false, false, false},
        {"F1", false, 0x3B, -1, false, false, false},
        {"F10", false, 0x44, -1, false, false, false},
        {"Up", false, 0x48, -1, false, false, false},
        {"Down", false, 0x50, -1, false, false, false},
        {"Left", false, 0x4B, -1, false, false, false},
        {"Right", false, 0x4D, -1, false, false, false},
        {"Home", false, 0x47, -1, false, false, false},
        {"End", false, 0x4F, -1, false, false, false},
        {"PgUp", false, 0x49, -1, false, false, false},
        {"PgDn", false, 0x51, -1, false, false, false},
        {"Ins", false, 0x52, -1, false, false, false},
        {"Del", false, 0x53, -1, false, false, false},
        {"Shift+F1", false, 0x3B, -1, true, false, false},
        {"Shift+a", false, 0x1E, 'A', true, false, false},
        {"Shift+1", false, 0x02, '!', true, false, false},
        {"Ctrl+c", false, 0x2E, 3, false, true, false},
        {"Ctrl+C", false, 0x2E, 3, true, true, false},
        {"Ctrl+Shift+a", false, 0x1E, 1, true, true, false},
        {"Ctrl+Return", false, 0x1C, 10, false, true, false},
        {"Ctrl++", false, 0x0D, -1, true, true, false},
        {"Alt+x", false, 0x2D, -1, false, false, true},
        {"Alt+F4", false, 0x3E, -1, false, false, true},
        {"Ctrl+Alt+Del", false, 0x53, -1, false, true, true},
        // Caps Lock turns letters only, and Shift turns them back.
        {"a", true, 0x1E, 'A', false, false, false},
        {"A", true, 0x1E, 'a', true, false, false},
        {"1", true, 0x02, '1', false, false, false},
        {"Shift+1", true, 0x02, '!', true, false, false},
        // A character no US key types comes without a scan code.
        {"\xc3\xa8", false, 0, 0x8A, false, false, false},
    };
    for (const KeyCase& c : cases) {
        // The trace names the lock state because some tokens appear twice with different results:
        // "a" gives 'a' without Caps Lock and 'A' with it.
        SCOPED_TRACE(std::string(c.token) + (c.capsLock ? " with caps" : ""));
        std::string error;
        // Num Lock is passed as off for all the cases; the key carries both lock states it was
        // parsed under, which the last two checks read back.
        auto key = parseKey(c.token, c.capsLock, false, error);
        ASSERT_TRUE(key.has_value()) << error;
        EXPECT_EQ(key->scanCode, c.scanCode);
        EXPECT_EQ(key->character, c.character);
        EXPECT_EQ(key->shift, c.shift);
        EXPECT_EQ(key->ctrl, c.ctrl);
        EXPECT_EQ(key->alt, c.alt);
        EXPECT_EQ(key->capsLock, c.capsLock);
        EXPECT_FALSE(key->numLock);
    }
}

TEST(ScriptKeys, TypingTurnsEachCharacterIntoTheKeyThatTypesIt) {
    std::string error;
    // Seven bytes of UTF-8 make six keys: the accented letter takes two bytes and becomes the
    // single byte 0x8A of code page 437.
    auto keys = keysTyping("Ab \xc3\xa8!\t", false, true, error);
    ASSERT_TRUE(keys.has_value()) << error;
    // The count has to be settled before the loop, which uses it to index three arrays of six
    // entries.
    ASSERT_EQ(keys->size(), 6u);
    const int scanCodes[] = {0x1E, 0x30, 0x39, 0, 0x02, 0x0F};
    const int characters[] = {'A', 'b', ' ', 0x8A, '!', 9};
    const bool shifts[] = {true, false, false, false, true, false};
    for (std::size_t i = 0; i < keys->size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*keys)[i].scanCode, scanCodes[i]);
        EXPECT_EQ((*keys)[i].character, characters[i]);
        EXPECT_EQ((*keys)[i].shift, shifts[i]);
        EXPECT_TRUE((*keys)[i].numLock);
    }
}

TEST(ScriptKeys, TypingWithCapsLockKeepsTheCharactersAndShiftsAsAHandWould) {
    std::string error;
    // keysTyping starts from the character wanted, so under Caps Lock 'a' needs Shift and 'A' does
    // not. parseKey starts from the key instead: there the token "a" under Caps Lock comes out as
    // 'A'.
    auto keys = keysTyping("aA", true, false, error);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ((*keys)[0].character, 'a');
    EXPECT_TRUE((*keys)[0].shift);
    EXPECT_EQ((*keys)[1].character, 'A');
    EXPECT_FALSE((*keys)[1].shift);
}

TEST(ScanCodes, EveryCharacterOfTheTableIsTypedByItsOwnKey) {
    for (const KeyCap& cap : PcKeyboard) {
        if (isExtendedKey(cap)) {
            continue;
        }
        // If two keys outside the extended ones shared an unshifted character, this would fail for
        // one of them, since the lookup returns a single key.
        auto found = keyTyping(cap.character);
        ASSERT_TRUE(found.has_value()) << cap.character;
        EXPECT_EQ(found->key->scanCode, cap.scanCode) << cap.character;
        EXPECT_FALSE(found->shift);
        // The way back: the key found, pressed with no further modifier or lock, has to give the
        // character it was looked up by.
        EXPECT_EQ(characterTyped(*found->key, found->shift, false, false, false), cap.character);
        auto shifted = keyTyping(cap.shifted);
        ASSERT_TRUE(shifted.has_value());
        // For the shifted character only the key is compared, not whether the lookup asks for
        // Shift.
        EXPECT_EQ(shifted->key->scanCode, cap.scanCode) << cap.shifted;
    }
}

// One faulty script line and the whole message expected for it.
struct BadLine {
    const char* line;
    const char* error;
};

TEST(ScriptParser, BadLinesAreRefusedWithWhatIsWrong) {
    // Messages are compared in full, so a new wording or another limit of seconds has to be
    // carried into this table. A message quotes just the part at fault: "key a Foo b" names 'Foo'
    // and not its neighbours.
    const BadLine cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"Screen", "unknown command 'Screen'"},
        {"key", "key needs at least one key"},
        {"key a Foo b", "unknown key 'Foo'"},
        {"key F11x", "unknown key 'F11x'"},
        {"key Shift+", "unknown key 'Shift+'"},
        {"key Meta+a", "unknown key 'Meta+a'"},
        {"key Ctrl+\xc3\xa8", "no key of the US keyboard types '\xc3\xa8', so it takes no Shift+, "
                              "Ctrl+ or Alt+"},
        {"key \xe2\x98\x85", "unknown key '\xe2\x98\x85'"},
        {"type", "type needs a text"},
        {"type caf\xc3", "malformed UTF-8"},
        {"type a\xe2\x98\x85", "'\xe2\x98\x85' is not in code page 437"},
        {"wait", "bad number of seconds '' (digits with an optional fraction, at most 86400)"},
        {"wait -1", "bad number of seconds '-1' (digits with an optional fraction, at most 86400)"},
        {"wait abc",
         "bad number of seconds 'abc' (digits with an optional fraction, at most 86400)"},
        {"wait 1e3",
         "bad number of seconds '1e3' (digits with an optional fraction, at most 86400)"},
        {"wait 1.2.3",
         "bad number of seconds '1.2.3' (digits with an optional fraction, at most 86400)"},
        {"wait .", "bad number of seconds '.' (digits with an optional fraction, at most 86400)"},
        {"wait 86400.5",
         "bad number of seconds '86400.5' (digits with an optional fraction, at most 86400)"},
        {"wait 5 6",
         "bad number of seconds '5 6' (digits with an optional fraction, at most 86400)"},
        {"until", "until needs a text to look for"},
        {"until  within 3", "until needs a text to look for"},
        {"until Pronto within soon",
         "bad number of seconds 'soon' (digits with an optional fraction, at most 86400)"},
        {"until Pronto within -2",
         "bad number of seconds '-2' (digits with an optional fraction, at most 86400)"},
        {"caps", "caps takes on or off"},
        {"num maybe", "num takes on or off"},
        {"screen now", "screen takes no arguments"},
        {"tones 3", "tones takes no arguments"},
        {"shot", "shot needs a file name"},
        {"hold Space", "hold takes a key and a number of seconds"},
        {"hold Space 1 2", "hold takes a key and a number of seconds"},
        {"hold Nope 1", "unknown key 'Nope'"},
        {"hold Space soon",
         "bad number of seconds 'soon' (digits with an optional fraction, at most 86400)"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedScript parsed = parseScript(std::string("screen\n") + c.line + "\n");
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0].line, 2);
        EXPECT_EQ(parsed.errors[0].message, c.error);
    }
}

TEST(ScriptParser, EveryBadLineIsReportedWithItsNumber) {
    ParsedScript parsed = parseScript("screen\nfoo\n# key Nope\n\nkey Nope\nwait 1\n");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].line, 2);
    EXPECT_EQ(parsed.errors[1].line, 5);
    EXPECT_EQ(parsed.errors[1].message, "unknown key 'Nope'");
}

TEST(ScriptParser, GoodLinesBecomeCommandsWithTheirLineNumbers) {
    // Eighteen lines give thirteen commands: the comment, the blank line and the three caps and
    // num lines yield none. The lock lines change the state that later keys are parsed under.
    // Leading blanks, a carriage return before the line end and a missing last newline are all
    // accepted.
    ParsedScript parsed = parseScript("# a session\n"
                                      "\n"
                                      "   screen\r\n"
                                      "wait 0.5\n"
                                      "until 1. Trasmissione tra me e voi\n"
                                      "until Pronto  within 2.5\n"
                                      "until a within b c\n"
                                      "until Velocita' \xc3\xa8\n"
                                      "shot out/first shot.png\n"
                                      "caps on\n"
                                      "key a 5 F1\n"
                                      "caps off\n"
                                      "num on\n"
                                      "type  x\n"
                                      "colors\ntones\nsettings\nfiles");
    // The message is read only when the check fails, so errors[0] is not touched while the list is
    // empty.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
    ASSERT_EQ(parsed.commands.size(), 13u);
    const auto& c = parsed.commands;
    EXPECT_EQ(c[0].kind, CommandKind::Screen);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, CommandKind::Wait);
    EXPECT_EQ(c[1].duration, secondsToPit(0.5));
    EXPECT_EQ(c[2].kind, CommandKind::Until);
    EXPECT_EQ(c[2].text, "1. Trasmissione tra me e voi");
    // An until without "within" waits 600 seconds.
    EXPECT_EQ(c[2].duration, secondsToPit(600));
    // Of the two blanks before "within" one belongs to the separator and the other stays in the
    // text, so a text may end in a blank.
    EXPECT_EQ(c[3].text, "Pronto ");
    EXPECT_EQ(c[3].duration, secondsToPit(2.5));
    // Two words after "within" leave the whole line as text, whereas a single word is taken as the
    // time even if it is no number, as "until Pronto within soon" shows among the refused lines.
    EXPECT_EQ(c[4].text, "a within b c");
    // The text is held in code page 437, not in the UTF-8 of the script.
    EXPECT_EQ(c[5].text, "Velocita' \x8a");
    EXPECT_EQ(c[6].kind, CommandKind::Shot);
    EXPECT_EQ(c[6].text, "out/first shot.png");
    EXPECT_EQ(c[7].kind, CommandKind::Keys);
    EXPECT_EQ(c[7].line, 11);
    ASSERT_EQ(c[7].keys.size(), 3u);
    // The key command presses the key named, so under "caps on" an a arrives as 'A'.
    EXPECT_EQ(c[7].keys[0].character, 'A');
    EXPECT_TRUE(c[7].keys[0].capsLock);
    EXPECT_EQ(c[7].keys[2].scanCode, 0x3B);
    ASSERT_EQ(c[8].keys.size(), 2u); // the blank after the one that ends "type" is typed
    EXPECT_EQ(c[8].keys[0].character, ' ');
    EXPECT_FALSE(c[8].keys[1].capsLock);
    EXPECT_TRUE(c[8].keys[1].numLock);
    EXPECT_EQ(c[9].kind, CommandKind::Colors);
    EXPECT_EQ(c[10].kind, CommandKind::Tones);
    EXPECT_EQ(c[11].kind, CommandKind::Settings);
    EXPECT_EQ(c[12].kind, CommandKind::Files);
    EXPECT_EQ(c[12].line, 18);
}

TEST(ScriptParser, SecondsAreDigitsWithAnOptionalFraction) {
    // One side of the point may be empty but not both: ".25" and "7." are read, "." is refused.
    // The limit itself, 86400, is still accepted.
    EXPECT_EQ(parseSeconds("0"), 0.0);
    EXPECT_EQ(parseSeconds("3600"), 3600.0);
    EXPECT_EQ(parseSeconds("2.5"), 2.5);
    EXPECT_EQ(parseSeconds(".25"), 0.25);
    EXPECT_EQ(parseSeconds("7."), 7.0);
    EXPECT_EQ(parseSeconds("86400"), 86400.0);
    // Signs, exponents, hexadecimal, named values, a decimal comma and a leading blank are forms
    // that common number readers may take, and here they must give no value. The last entry is all
    // digits and fails by its size.
    for (const char* bad :
         {"", ".", "+1", "-0", "1e2", "0x10", "inf", "nan", "1,5", " 1", "99999999999999999999"}) {
        EXPECT_FALSE(parseSeconds(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace trainer
