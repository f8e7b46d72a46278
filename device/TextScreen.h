#pragma once

#include "device/Framebuffer.h"
#include "device/ScreenProfile.h"
#include "device/TextCell.h"
#include "device/TextCursor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

// The text grid drawn over the graphics screen: 8 x 8 cells, the cursor, the text window
// that line ends scroll, the text colours, and a shadow of what each cell shows.
//
// A character printed in the last column leaves the cursor pending at the end of the row:
// the next character goes to column 1 of the next row, and a line end only moves one row.
class TextScreen {
  public:
    TextScreen(Framebuffer& screen, const ScreenProfile& profile);

    void reset(); // screen mode change: blank grid, whole-screen window, cursor 1,1

    void print(std::string_view text); // starts on the next row when it does not fit
    void putCharacter(std::uint8_t character);
    void lineEnd();
    void spaces(int count);
    void backspace(); // rubs out the character before the cursor, within the window

    void setColours(int foreground, int background);
    int foreground() const { return foreground_; }
    int background() const { return background_; }

    void locate(std::optional<int> row, std::optional<int> column);
    int row() const { return row_; }
    int column() const { return column_; }
    bool pending() const { return pending_; }
    TextCursor cursor() const { return {row_, column_, pending_}; }
    void setCursor(const TextCursor& cursor); // as locate, but keeps a pending end of row

    void setWindow(int top, int bottom);
    int windowTop() const { return top_; }
    int windowBottom() const { return bottom_; }
    void clearWindow();
    void home(); // cursor to the window's first row, column 1

    // The shadow cells whose whole 8 x 8 area lies in the pixel rectangle become blanks
    // (drawing has covered them).
    void forgetCells(int left, int top, int right, int bottom);

    const TextCell& cell(int row, int column) const;
    std::string rowText(int row) const;
    // Counts every change of the cells, so that a reader can tell when the text is unchanged.
    std::uint64_t changes() const { return changes_; }

  private:
    int colourOf(int colour) const;
    void drawCell(int row, int column, TextCell cell);
    void blankRows(int first, int last);
    void nextRow();
    void scrollWindow();

    Framebuffer& screen_;
    const ScreenProfile& profile_;
    std::vector<TextCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool pending_ = false;
    int top_ = 1;
    int bottom_ = 1;
    int foreground_ = 0;
    int background_ = 0;
    std::uint64_t changes_ = 0;
};

} // namespace trainer
