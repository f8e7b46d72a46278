#include "device/Glyphs.h"
#include "support/RowTable.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace trainer::testing {
namespace {

struct Cursor {
    int row;
    int column;
};

// Prints a list of texts (each with or without a line end) from a starting place and checks
// where the cursor ends and what two rows show.
struct PrintCase {
    const char* name;
    Cursor start;
    // Printed in order on one machine, so each text starts where the one before left the cursor.
    std::vector<std::pair<std::string, bool>> prints;
    Cursor end;
    // Not always the starting row: a text that moves on as a whole is looked for on the row it
    // moved to.
    int firstRow;
    std::string first;
    std::string second; // the row after firstRow
};

// A text that does not fit on the rest of a row moves to the next row whole. From column 75 six
// characters still fit and end at column 80, while eight go to row 6 and leave the cursor at
// column 9. Only a text longer than a row is split.
TEST(TextPrintTest, WrapsAndLeavesTheCursorWhereTheRulesSay) {
    // Exactly one row of the default profile. Filling it leaves the cursor on that row, and a line
    // end or a further character then makes the single move down, never two.
    const std::string full80(80, 'x');
    const std::vector<PrintCase> cases{
        {"fits on the row", {5, 1}, {{"abc", false}, {"def", true}}, {6, 1}, 5, "abcdef", ""},
        {"too long for the rest moves on",
         {5, 75},
         {{"abcdefgh", false}},
         {6, 9},
         6,
         "abcdefgh",
         ""},
        {"exactly the rest stays", {5, 75}, {{"abcdef", false}}, {5, 80}, 5, "abcdef", ""},
        {"long text at column 1 wraps over rows",
         {5, 1},
         {{full80 + "yz", false}},
         {6, 3},
         5,
         full80,
         "yz"},
        {"full row then line end leaves no empty row",
         {5, 1},
         {{full80, true}, {"n", false}},
         {6, 2},
         5,
         full80,
         "n"},
        {"full row then a character goes to the next row",
         {5, 1},
         {{full80, false}, {"n", false}},
         {6, 2},
         5,
         full80,
         "n"},
        {"line end alone from the middle", {5, 10}, {{"", true}}, {6, 1}, 5, "", ""},
        {"two line ends leave one empty row",
         {5, 1},
         {{"a", true}, {"", true}, {"b", false}},
         {7, 2},
         6,
         "",
         "b"},
    };
    for (const PrintCase& c : cases) {
        TestMachine m;
        m.device.locate(c.start.row, c.start.column);
        for (const auto& [text, lineEnd] : c.prints) {
            m.device.printText(text, lineEnd);
        }
        EXPECT_EQ(m.device.cursorRow(), c.end.row) << c.name;
        EXPECT_EQ(m.device.cursorColumn(), c.end.column) << c.name;
        EXPECT_EQ(m.row(c.firstRow), c.first) << c.name;
        EXPECT_EQ(m.row(c.firstRow + 1), c.second) << c.name;
    }
}

TEST(TextPrintTest, CgaRowOfFortyIsFollowedWithoutAnEmptyRow) {
    TestMachine m(cgaProfile);
    m.device.setTextWindow(16, 25);
    m.device.locate(22, 1);
    // The text has exactly 40 characters and fills row 22, so its line end must lead to row 23,
    // not 24. The window reaches to row 25, so nothing scrolls.
    m.device.printText("F1 in ogni momento per vedere l'alfabeto", true);
    EXPECT_EQ(m.device.cursorRow(), 23);
    EXPECT_EQ(m.device.cursorColumn(), 1);
    m.device.printText("next", false);
    EXPECT_TRUE(rowsAre(m, {{22, "F1 in ogni momento per vedere l'alfabeto"}, {23, "next"}}));
}

TEST(TextPrintTest, PendingCursorReportsTheLastColumn) {
    TestMachine m(cgaProfile);
    m.device.locate(3, 1);
    // After a full row the cursor still reports column 40, not 41. The pending flag alone tells
    // that the next character belongs on the following row.
    m.device.printText(std::string(40, '-'), false);
    EXPECT_EQ(m.device.cursorRow(), 3);
    EXPECT_EQ(m.device.cursorColumn(), 40);
    EXPECT_TRUE(m.device.cursorPending());
    m.device.locate(std::nullopt, 5); // a locate ends the pending state
    EXPECT_FALSE(m.device.cursorPending());
    m.device.printText("o", false);
    // The locate gave no row, so the cursor stayed on row 3 and the character replaced the fifth
    // dash.
    EXPECT_EQ(m.row(3), "----o" + std::string(35, '-'));
}

// Writing elsewhere and putting the cursor back, as the pause, the speed figure and the
// alphabet card do: the next character goes where it would have gone without the detour.
TEST(TextPrintTest, ARestoredCursorContinuesWhereTheTextWas) {
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        // characters on row 3, then what rows 3 and 4 show after "o"
        {40, std::string(40, '-'), "o"},
        {39, std::string(39, '-') + "o", ""},
        {5, "-----o", ""},
    };
    for (const auto& [count, row3, row4] : cases) {
        TestMachine m(cgaProfile);
        m.device.locate(3, 1);
        m.device.printText(std::string(count, '-'), false);
        // The saved cursor has to carry the pending state as well as the place, since the locate
        // that follows ends that state.
        const TextCursor saved = m.device.saveCursor();
        m.device.locate(23, 1);
        m.device.printText("Pausa", false);
        m.device.restoreCursor(saved);
        // After 39 and after 40 characters the cursor reports column 40 alike. Only the flag
        // separates them: with 39 the next character fills column 40, with 40 it goes to row 4.
        EXPECT_EQ(m.device.cursorPending(), count == 40) << count;
        m.device.printText("o", false);
        EXPECT_EQ(m.row(3), row3) << count;
        EXPECT_EQ(m.row(4), row4) << count;
    }
}

TEST(TextPrintTest, LineEndOnTheWindowsLastRowScrollsPixelsAndShadow) {
    TestMachine m;
    m.device.setTextWindow(28, 43);
    m.device.fillBox({0, 0}, {639, 349}, 6); // the picture around the window must stay
    m.device.locate(28, 1);
    m.device.printText("top", true);
    m.device.locate(42, 1);
    m.device.setColor(2, 0);
    m.device.printText("second last", true);
    m.device.printText("last", true); // on row 43: scrolls
    EXPECT_EQ(m.device.cursorRow(), 43);
    EXPECT_EQ(m.device.cursorColumn(), 1);
    EXPECT_TRUE(rowsAre(
        m, {{27, ""}, {28, "", "row 29 moved up"}, {41, "second last"}, {42, "last"}, {43, ""}}));
    // The colour moves with the character: row 42 now holds what was printed on row 43 in colour
    // 2.
    EXPECT_EQ(m.device.cellAt(42, 1).foreground, 2);
    const Framebuffer& fb = m.device.framebuffer();
    // Above the window nothing moved; the last row is blank in colour 0 over the full width.
    EXPECT_EQ(fb.at(0, 27 * 8 - 1), 6);
    for (int y = 42 * 8; y < 43 * 8; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(fb.at(x, y), 0) << x << "," << y;
        }
    }
    // Below the grid (lines 344 to 349) nothing changed.
    EXPECT_EQ(fb.at(100, 345), 6);
    // The pixels of "last" moved up with the shadow: row 42 shows the glyph of 'l'.
    const GlyphRows& l = glyphOf('l');
    for (int dy = 0; dy < 8; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            // The highest bit of a glyph row is its leftmost pixel.
            bool ink = (l[dy] & (0x80 >> dx)) != 0;
            ASSERT_EQ(fb.at(dx, 41 * 8 + dy), ink ? 2 : 0) << dx << "," << dy;
        }
    }
}

TEST(TextPrintTest, GlyphIsDrawnIntoItsCellWithForegroundAndBackground) {
    TestMachine m;
    m.device.fillBox({0, 0}, {639, 349}, 9);
    m.device.setColor(13, 4);
    m.device.locate(3, 5);
    // A byte above 127 is negative where char is signed, so this also checks that both the glyph
    // and the stored cell use the unsigned value.
    m.device.printText("\x8a", false);
    const GlyphRows& glyph = glyphOf(0x8a);
    const Framebuffer& fb = m.device.framebuffer();
    // The 24 by 24 pixels scanned are the cell and its eight neighbours. Row 3, column 5 begins at
    // x = (5 - 1) * 8 = 32 and y = (3 - 1) * 8 = 16, and everything around it must keep colour 9.
    for (int y = 8; y < 32; ++y) {
        for (int x = 24; x < 48; ++x) {
            bool inCell = x >= 32 && x < 40 && y >= 16 && y < 24;
            int expected = 9;
            if (inCell) {
                expected = (glyph[y - 16] & (0x80 >> (x - 32))) ? 13 : 4;
            }
            ASSERT_EQ(fb.at(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(m.device.cellAt(3, 5).character, 0x8a);
    EXPECT_EQ(m.device.cellAt(3, 5).foreground, 13);
    EXPECT_EQ(m.device.cellAt(3, 5).background, 4);
}

TEST(TextPrintTest, NumbersHaveASignPlaceAndATrailingBlank) {
    // Negative zero prints without a minus sign, and 0.1f as its short decimal form, without the
    // digits of its rounding error.
    const std::vector<std::pair<float, std::string>> cases{
        {6, " 6 "},     {-2, "-2 "},  {2.5f, " 2.5 "}, {0, " 0 "},
        {-0.0f, " 0 "}, {12, " 12 "}, {0.1f, " 0.1 "}, {1234567, " 1234567 "},
    };
    for (const auto& [value, text] : cases) {
        TestMachine m;
        m.device.locate(1, 1);
        m.device.printNumber(value, false);
        // One character more than the text is compared, so a stray digit after the trailing blank
        // would fail.
        EXPECT_EQ(m.device.rowText(1).substr(0, text.size() + 1), text + " ") << value;
        EXPECT_EQ(m.device.cursorColumn(), static_cast<int>(text.size()) + 1) << value;
    }
}

TEST(TextPrintTest, SpacesCountModuloTheRowWidthAndNoneWhenNegative) {
    // Profile, count, then the column expected afterwards. On 80 columns 83 spaces act as 3 and
    // end at column 4, while 80 act as none and leave the cursor at column 1.
    const std::vector<std::tuple<const ScreenProfile*, int, int>> cases{
        {&egaProfile, 3, 4},  {&egaProfile, 0, 1},  {&egaProfile, -5, 1}, {&egaProfile, 83, 4},
        {&egaProfile, 80, 1}, {&cgaProfile, 41, 2}, {&cgaProfile, 6, 7},
    };
    for (const auto& [profile, count, column] : cases) {
        TestMachine m(*profile);
        m.device.locate(2, 1);
        m.device.printText("#", false);
        m.device.locate(2, 1);
        m.device.printSpaces(count);
        EXPECT_EQ(m.device.cursorColumn(), column) << count;
        // The '#' printed first shows whether anything was written. A count of zero, a multiple of
        // the width or a negative count leaves no positive remainder, and so the '#' stays.
        EXPECT_EQ(m.device.cellAt(2, 1).character, count % profile->columns > 0 ? ' ' : '#')
            << count;
    }
}

TEST(TextPrintTest, WindowsAndClearing) {
    TestMachine m;
    m.device.locate(10, 1);
    m.device.printText("above", false);
    m.device.setTextWindow(28, 43);
    // Setting a window also moves the cursor to the first column of its top row.
    EXPECT_EQ(m.device.cursorRow(), 28);
    EXPECT_EQ(m.device.cursorColumn(), 1);
    m.device.printText("inside", true);
    m.device.locate(43, 70);
    m.device.printText("corner", false);
    m.device.clearTextWindow();
    EXPECT_TRUE(rowsAre(m, {{10, "above"}, {28, ""}, {43, ""}}));
    EXPECT_EQ(m.device.cursorRow(), 28);
    // Without arguments the window becomes the whole grid again, and the cursor goes to row 1.
    m.device.setTextWindow();
    EXPECT_EQ(m.device.textWindowTop(), 1);
    EXPECT_EQ(m.device.textWindowBottom(), 43);
    EXPECT_EQ(m.device.cursorRow(), 1);
}

TEST(TextPrintTest, ClearScreenBlanksTheViewportOnlyWhenOneIsSet) {
    TestMachine m;
    m.device.setTextWindow(28, 43);
    m.device.locate(2, 1);
    m.device.printText("in the picture", false);
    m.device.locate(30, 1);
    m.device.printText("in the window", false);
    m.device.setGraphicsViewport({0, 0}, {639, 215});
    m.device.clearScreen();
    EXPECT_TRUE(rowsAre(m, {{2, ""}, {30, "in the window"}}));
    // The cursor goes from row 30 to the window's top row although the window's text was left
    // alone.
    EXPECT_EQ(m.device.cursorRow(), 28);
    m.device.resetGraphicsViewport();
    m.device.clearScreen();
    EXPECT_EQ(m.row(30), "");
    for (std::uint8_t p : m.device.framebuffer().pixels) {
        ASSERT_EQ(p, 0);
    }
}

TEST(TextPrintTest, FilledBoxesBlankTheCellsTheyCoverWholly) {
    TestMachine m;
    for (int r = 1; r <= 4; ++r) {
        m.device.locate(r, 1);
        m.device.printText("abcdef", false);
    }
    m.device.fillBox({8, 8}, {31, 23}, 5); // columns 2 to 4 of rows 2 and 3
    m.device.setGraphicsViewport({0, 0}, {639, 25});
    // Column 5 begins at x 32. The box misses that one pixel, so the 'e' survives.
    m.device.fillBox({33, 0}, {47, 40}, 5); // clipped: covers no whole cell of column 6
    m.device.fillBox({40, 0}, {47, 40}, 5); // clipped: covers column 6 of rows 1 to 3
    EXPECT_TRUE(rowsAre(m, {{1, "abcde"}, {2, "a   e"}, {3, "a   e"}, {4, "abcdef"}}));
}

// Rows, columns and windows beyond the grid, even a window whose top is below its bottom, must
// leave the cursor within rows 1 to 25 and the framebuffer at its size.
TEST(TextPrintTest, NothingIsWrittenOutsideTheScreenWhateverTheRows) {
    TestMachine m(cgaProfile);
    m.device.locate(-3, 900);
    m.device.printText("edge", true);
    m.device.setTextWindow(30, -2);
    m.device.printText(std::string(200, 'z'), true);
    m.device.setTextWindow(99, 99);
    m.device.clearTextWindow();
    m.device.printSpaces(1000);
    EXPECT_EQ(m.device.framebuffer().pixels.size(), 320u * 200u);
    EXPECT_GE(m.device.cursorRow(), 1);
    EXPECT_LE(m.device.cursorRow(), 25);
    // Rows 0 and 26 lie just outside the grid and read as empty text.
    EXPECT_EQ(m.device.rowText(0), "");
    EXPECT_EQ(m.device.rowText(26), "");
}

TEST(TextPrintTest, ScreenModeAndPaletteColours) {
    TestMachine ega;
    // A reference, not a copy, so the later checks see the new palette.
    const Framebuffer& fb = ega.device.framebuffer();
    EXPECT_EQ(fb.colours[6], (Rgb{0xAA, 0x55, 0x00})); // code 20: brown
    EXPECT_EQ(fb.colours[15], (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ega.device.foregroundColour(), 15);
    // The index is the colour number and the value a six-bit code. Bits 0 to 2 add 0xAA to blue,
    // green and red, bits 3 to 5 add 0x55 in the same order. Code 11 has bits 0, 1 and 3, hence
    // blue 0xFF and green 0xAA.
    std::array<std::uint8_t, 16> codes{0, 1, 4, 11, 22, 40, 32, 33, 60, 63, 2, 3, 5, 6, 7, 8};
    auto before = fb.generation;
    ega.device.setPalette(codes);
    // The generation has to grow although no pixel changed, as the same pixels now show other
    // colours.
    EXPECT_GT(fb.generation, before);
    EXPECT_EQ(fb.colours[3], (Rgb{0x00, 0xAA, 0xFF})); // 11: blue, green, weak blue
    EXPECT_EQ(fb.colours[4], (Rgb{0xAA, 0xFF, 0x00})); // 22: green, red, weak green
    EXPECT_EQ(fb.colours[5], (Rgb{0x55, 0x00, 0x55})); // 40: weak blue, weak red
    EXPECT_EQ(fb.colours[8], (Rgb{0xFF, 0x55, 0x55})); // 60: red and the three weak ones
    TestMachine cga(cgaProfile);
    EXPECT_EQ(cga.device.foregroundColour(), 3);
    // On the CGA profile the foreground stays 3 whatever colour is asked for here.
    cga.device.setColor(9, 0);
    EXPECT_EQ(cga.device.foregroundColour(), 3);
}

} // namespace
} // namespace trainer::testing
