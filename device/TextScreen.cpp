/*
 * Draws characters into the framebuffer and keeps cells_ in step as a record of what they show.
 * Printing goes through putCharacter, which draws a cell and advances the cursor; line ends and
 * full rows go through nextRow, which scrolls when the cursor is on the window's last row. Rows
 * and columns count from 1, so indexes and pixel positions subtract 1.
 */
#include "device/TextScreen.h"

#include "device/Glyphs.h"

#include <algorithm>
#include <cstring>

namespace trainer {

namespace {
constexpr int CellSize = 8;
constexpr TextCell Blank{' ', 0, 0};
} // namespace

TextScreen::TextScreen(Framebuffer& screen, const ScreenProfile& profile)
    : screen_(screen), profile_(profile),
      cells_(static_cast<std::size_t>(profile.rows) * profile.columns, Blank) {
    reset();
}

// Leaves the pixels alone. changes_ counts on instead of restarting, so a reader holding an older
// count still sees a difference.
void TextScreen::reset() {
    std::fill(cells_.begin(), cells_.end(), Blank);
    ++changes_;
    top_ = 1;
    bottom_ = profile_.rows;
    row_ = 1;
    column_ = 1;
    pending_ = false;
    foreground_ = colourOf(profile_.initialColour);
    background_ = 0;
}

int TextScreen::colourOf(int colour) const {
    // With 4 colours, 15 becomes 3.
    return std::clamp(colour, 0, profile_.colourCount - 1);
}

void TextScreen::setColours(int foreground, int background) {
    foreground_ = colourOf(foreground);
    background_ = colourOf(background);
}

void TextScreen::drawCell(int row, int column, TextCell cell) {
    // A cell outside the grid is skipped, which also keeps the index into cells_ in range.
    if (row < 1 || row > profile_.rows || column < 1 || column > profile_.columns) {
        return;
    }
    cells_[static_cast<std::size_t>(row - 1) * profile_.columns + (column - 1)] = cell;
    ++changes_;
    const GlyphRows& glyph = glyphOf(cell.character);
    int x0 = (column - 1) * CellSize;
    int y0 = (row - 1) * CellSize;
    for (int dy = 0; dy < CellSize && y0 + dy < screen_.height; ++dy) {
        std::uint8_t bits = glyph[dy];
        std::uint8_t* line = &screen_.pixels[static_cast<std::size_t>(y0 + dy) * screen_.width];
        for (int dx = 0; dx < CellSize && x0 + dx < screen_.width; ++dx) {
            // The top bit is the leftmost pixel: 0x80 inks dx 0, 0x01 inks dx 7. Paper pixels are
            // written too, so a cell covers whatever was there.
            bool ink = (bits & (0x80 >> dx)) != 0;
            line[x0 + dx] = ink ? cell.foreground : cell.background;
        }
    }
    ++screen_.generation;
}

void TextScreen::putCharacter(std::uint8_t character) {
    // The wrap put off at the last column happens now, so filling the window's bottom row scrolls
    // nothing until another character follows.
    if (pending_) {
        pending_ = false;
        column_ = 1;
        nextRow();
    }
    drawCell(row_, column_,
             {character, static_cast<std::uint8_t>(foreground_),
              static_cast<std::uint8_t>(background_)});
    if (column_ >= profile_.columns) {
        pending_ = true;
    } else {
        ++column_;
    }
}

void TextScreen::print(std::string_view text) {
    // At column 71 of 80 there is room for 10 characters; a text of 11 moves whole to the next
    // row. From column 1 it stays, and what is longer than a row wraps in putCharacter.
    int room = pending_ ? 0 : profile_.columns - column_ + 1;
    if (!text.empty() && static_cast<int>(text.size()) > room && (column_ > 1 || pending_)) {
        lineEnd();
    }
    for (char c : text) {
        putCharacter(static_cast<std::uint8_t>(c));
    }
}

void TextScreen::lineEnd() {
    pending_ = false;
    column_ = 1;
    nextRow();
}

void TextScreen::nextRow() {
    // Only the exact bottom row scrolls. A cursor that locate has put below the window steps down
    // and stays on the grid's last row.
    if (row_ == bottom_) {
        scrollWindow();
    } else {
        row_ = std::min(row_ + 1, profile_.rows);
    }
}

void TextScreen::spaces(int count) {
    if (count < 0) {
        return;
    }
    // Whole rows drop out of the count: with 80 columns, 85 prints 5 spaces and 80 prints none.
    for (int i = count % profile_.columns; i > 0; --i) {
        putCharacter(' ');
    }
}

// What a long entry has scrolled out of the window is gone: backspace stops at the
// window's first row rather than rub out the picture above it.
void TextScreen::backspace() {
    // A pending cursor still stands on the last character, so that one is rubbed out without a
    // step left.
    if (pending_) {
        pending_ = false;
    } else if (column_ > 1) {
        --column_;
    } else if (row_ > top_) {
        --row_;
        column_ = profile_.columns;
    } else {
        return;
    }
    drawCell(row_, column_,
             {' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
}

void TextScreen::scrollWindow() {
    int width = screen_.width;
    std::size_t rowBytes = static_cast<std::size_t>(width) * CellSize;
    // A window of one row has nothing to move up and is only blanked.
    if (bottom_ > top_) {
        // In a window of rows 28 to 43, rows 29 to 43 move up one. The two areas overlap, hence
        // memmove.
        std::memmove(&screen_.pixels[static_cast<std::size_t>(top_ - 1) * rowBytes],
                     &screen_.pixels[static_cast<std::size_t>(top_) * rowBytes],
                     static_cast<std::size_t>(bottom_ - top_) * rowBytes);
        auto first = cells_.begin() + static_cast<std::ptrdiff_t>(top_ - 1) * profile_.columns;
        std::copy(first + profile_.columns,
                  first + static_cast<std::ptrdiff_t>(bottom_ - top_ + 1) * profile_.columns,
                  first);
        ++changes_;
    }
    // The cursor's row is left as it is, now the fresh bottom row.
    blankRows(bottom_, bottom_);
}

// Blanks to attribute 0 whatever background colour is set, over the full width; rows outside the
// grid are cut off first.
void TextScreen::blankRows(int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, profile_.rows);
    if (first > last) {
        return;
    }
    int yEnd = std::min(last * CellSize, screen_.height);
    auto from =
        screen_.pixels.begin() + static_cast<std::ptrdiff_t>(first - 1) * CellSize * screen_.width;
    auto to = screen_.pixels.begin() + static_cast<std::ptrdiff_t>(yEnd) * screen_.width;
    std::fill(from, to, std::uint8_t{0});
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(first - 1) * profile_.columns,
              cells_.begin() + static_cast<std::ptrdiff_t>(last) * profile_.columns, Blank);
    ++changes_;
    ++screen_.generation;
}

void TextScreen::locate(std::optional<int> row, std::optional<int> column) {
    // A coordinate not given stays as it is, and one out of range goes to the nearest edge. The
    // window does not limit the cursor here.
    row_ = std::clamp(row.value_or(row_), 1, profile_.rows);
    column_ = std::clamp(column.value_or(column_), 1, profile_.columns);
    pending_ = false;
}

void TextScreen::setCursor(const TextCursor& cursor) {
    locate(cursor.row, cursor.column);
    // locate has just cleared the pending state; it comes back only if the cursor did land in the
    // last column.
    pending_ = cursor.pending && column_ == profile_.columns;
}

void TextScreen::setWindow(int top, int bottom) {
    top = std::clamp(top, 1, profile_.rows);
    bottom = std::clamp(bottom, 1, profile_.rows);
    // Bounds given in reverse order are swapped, since scrolling and blanking rely on top_ not
    // exceeding bottom_.
    top_ = std::min(top, bottom);
    bottom_ = std::max(top, bottom);
    home();
}

void TextScreen::home() {
    row_ = top_;
    column_ = 1;
    pending_ = false;
}

void TextScreen::clearWindow() {
    blankRows(top_, bottom_);
    home();
}

// Changes the record only, not the pixels. For pixels 4 to 23 across, columns 2 and 3 are
// forgotten; column 1 is only partly covered and keeps its character.
void TextScreen::forgetCells(int left, int top, int right, int bottom) {
    // Cells from the first whose left/top edge lies inside to the last whose right/bottom
    // edge does.
    int firstColumn = std::max(1, (left + CellSize - 1) / CellSize + 1);
    int lastColumn = std::min(profile_.columns, (right + 1) / CellSize);
    int firstRow = std::max(1, (top + CellSize - 1) / CellSize + 1);
    int lastRow = std::min(profile_.rows, (bottom + 1) / CellSize);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            cells_[static_cast<std::size_t>(row - 1) * profile_.columns + (column - 1)] = Blank;
        }
    }
    // Counted even when no whole cell was covered, so a higher count means the text may have
    // changed.
    ++changes_;
}

const TextCell& TextScreen::cell(int row, int column) const {
    // A position off the grid reads the nearest edge cell, whereas rowText gives an empty string
    // for such a row.
    row = std::clamp(row, 1, profile_.rows);
    column = std::clamp(column, 1, profile_.columns);
    return cells_[static_cast<std::size_t>(row - 1) * profile_.columns + (column - 1)];
}

std::string TextScreen::rowText(int row) const {
    std::string text;
    if (row < 1 || row > profile_.rows) {
        return text;
    }
    // Blanks at the end are kept, so a valid row gives as many characters as the grid has columns.
    for (int column = 1; column <= profile_.columns; ++column) {
        text.push_back(static_cast<char>(cell(row, column).character));
    }
    return text;
}

} // namespace trainer
