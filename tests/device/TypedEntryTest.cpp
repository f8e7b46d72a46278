/*
 * Checks how a typed line becomes a text or a number, first on plain strings and then at a device
 * with a screen. The two table tests call typedText and typedNumber directly and take an empty
 * optional as a refused line. The other tests queue keys on a TestMachine before they call
 * readLine or readNumber, then look at the value, the rows and the cursor.
 */
#include "device/TypedEntry.h"
#include "support/RowTable.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trainer::testing {
namespace {

TEST(TypedEntryTest, TextRules) {
    // Blanks around an entry are dropped unless quotes hold them, and a quote left open keeps its
    // trailing blanks. A comma outside quotes, or anything but blanks after the closing quote,
    // refuses the line; a quote inside unquoted text is an ordinary character.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"", ""},
        {"    ", ""},
        {"  ciao a tutti  ", "ciao a tutti"},
        {"\"uno, due\"", "uno, due"},
        {"  \"  spazi  \"   ", "  spazi  "},
        {"\"aperta, senza fine  ", "aperta, senza fine  "},
        {"\"\"", ""},
        {"uno, due", std::nullopt},
        {",", std::nullopt},
        {"\"chiusa\" poi", std::nullopt},
        {"\"chiusa\",", std::nullopt},
        {"dentro \"virgolette\"", "dentro \"virgolette\""},
        {"perch\x8a ?", "perch\x8a ?"},
        {"\x01\x7f\xff", "\x01\x7f\xff"},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_EQ(typedText(line), value) << '[' << line << ']';
    }
}

TEST(TypedEntryTest, NumberRules) {
    // A blank line counts as 0, and d marks an exponent just as e does, so 1.5d2 is 150. Too small
    // and too large differ: 1e-60 becomes 0, but 1e39 is beyond the largest float, about 3.4e38,
    // and is refused.
    const std::vector<std::pair<std::string, std::optional<float>>> cases{
        {"", 0.0f},
        {"   ", 0.0f},
        {"7", 7.0f},
        {"  12  ", 12.0f},
        {"-3", -3.0f},
        {"+4", 4.0f},
        {"2.5", 2.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E3", 1000.0f},
        {"1.5d2", 150.0f},
        {"2e-1", 0.2f},
        {"\"8\"", 8.0f},
        {"1e-60", 0.0f},
        {"abc", std::nullopt},
        {"1,2", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"3x", std::nullopt},
        {"1e39", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_EQ(typedNumber(line), value) << '[' << line << ']';
    }
}

TEST(TypedEntryTest, ReadLineEchoesAndReturnsTheValue) {
    TestMachine m;
    m.device.locate(5, 1);
    m.typeLine("  \"a, b\"  ");
    EXPECT_EQ(m.device.readLine("Frase", true), "a, b");
    EXPECT_EQ(m.rowKeepingIndent(5), "Frase?   \"a, b\"");
    EXPECT_EQ(m.device.cursorRow(), 6);
    EXPECT_EQ(m.device.cursorColumn(), 1);
}

TEST(TypedEntryTest, RefusedEntriesAreAskedAgainWithThePrompt) {
    TestMachine m;
    m.device.locate(5, 1);
    m.typeLine("uno, due");
    m.typeLine("tre");
    EXPECT_EQ(m.device.readLine("Testo ", false), "tre");
    EXPECT_EQ(m.row(5), "Testo uno, due");
    EXPECT_EQ(m.row(6), "Redo from start"); // right under the refused entry
    EXPECT_EQ(m.row(7), "Testo tre");
    EXPECT_EQ(m.device.cursorRow(), 8);
}

TEST(TypedEntryTest, ReadNumberAlwaysAsksWithAQuestionMark) {
    TestMachine m;
    m.device.locate(2, 1);
    m.typeLine("due");
    m.typeLine(" 3 ");
    EXPECT_EQ(m.device.readNumber("Quale"), 3.0f);
    EXPECT_TRUE(rowsAre(m, {{2, "Quale? due"}, {3, "Redo from start"}}));
    EXPECT_EQ(m.rowKeepingIndent(4), "Quale?  3");
}

// A line feed or Ctrl-Z typed into a phrase would split or end its message file.
TEST(TypedEntryTest, LineFeedAndCtrlZAreNotPartOfAnEntry) {
    TestMachine m;
    m.type("a\nb\x1a");
    // Kept out of the literal above because a hex escape takes every hex digit after it: \x1ac
    // would be a single escape.
    m.typeLine("c");
    EXPECT_EQ(m.device.readLine("", false), "abc");
    EXPECT_EQ(m.row(1), "abc");
}

TEST(TypedEntryTest, BackspaceRubsOutOnTheScreenAndInTheEntry) {
    TestMachine m;
    m.device.locate(3, 1);
    m.type("abx");
    m.press('\b');
    m.type("c");
    m.press('\b');
    m.press('\b');
    m.press('\b');
    m.press('\b'); // more than was typed: nothing before the entry is touched
    m.typeLine("zz");
    EXPECT_EQ(m.device.readLine(">", false), "zz");
    EXPECT_EQ(m.row(3), ">zz");
}

TEST(TypedEntryTest, BackspaceAcrossARowEndAndExtendedKeysIgnored) {
    TestMachine m(cgaProfile);
    m.device.locate(4, 1);
    m.type(std::string(39, 'a')); // with the prompt the row is full
    m.press('\b');
    m.press('b');
    m.pressNamed("Left");
    m.pressNamed("F1");
    m.type("cd");
    // The b has filled the row again, so cd stands on row 5. Three backspaces take d, c and b, and
    // the last has to climb back to row 4.
    m.press('\b');
    m.press('\b');
    m.press('\b');
    m.typeLine("e");
    EXPECT_EQ(m.device.readLine(":", false), std::string(38, 'a') + "e");
    EXPECT_TRUE(rowsAre(m, {{4, ":" + std::string(38, 'a') + "e"}, {5, ""}}));
}

TEST(TypedEntryTest, LongLinesWrapAndAreReadWhole) {
    TestMachine m;
    m.device.setTextWindow(40, 43);
    std::string longLine;
    for (int i = 0; i < 300; ++i) {
        longLine.push_back(static_cast<char>('a' + i % 26));
    }
    m.typeLine(longLine);
    EXPECT_EQ(m.device.readLine("", false), longLine);
    EXPECT_EQ(m.device.cursorRow(), 43);
    // At 80 columns 300 characters take three rows and 60 columns of a fourth. The line end then
    // scrolls the window once, so characters 241 to 300 stand on row 42.
    EXPECT_EQ(m.row(42), longLine.substr(240));
}

// The start of a line that has scrolled out of the window cannot be rubbed out on the
// screen, only in the entry.
TEST(TypedEntryTest, BackspaceStopsAtTheWindowsFirstRow) {
    TestMachine m;
    m.device.locate(39, 1);
    m.device.printText("above", false);
    m.device.setTextWindow(40, 43);
    m.type(std::string(402, 'a'));
    for (int i = 0; i < 400; ++i) {
        m.press('\b');
    }
    m.typeLine("c");
    // 402 characters fill five rows and two columns, so the window has scrolled twice and holds
    // the last 242. That many backspaces reach row 40, column 1; the other 158 shorten the entry
    // alone, down to aa.
    EXPECT_EQ(m.device.readLine("", false), "aac");
    EXPECT_TRUE(rowsAre(m, {{39, "above"}, {40, "c"}}));
    EXPECT_EQ(m.device.cursorRow(), 41);
}

} // namespace
} // namespace trainer::testing
