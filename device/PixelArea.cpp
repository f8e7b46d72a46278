#include "device/PixelArea.h"

#include <algorithm>
#include <cstring>

namespace trainer {
namespace {

// Eight pixels at a time: a moved arm changes a few pixels of rows hundreds long.
constexpr int Word = 8;

bool sameWord(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a, Word);
    std::memcpy(&y, b, Word);
    return x == y;
}

// The first column in [from, to) at which the rows differ; `to` when none does.
int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    while (from + Word <= to && sameWord(a + from, b + from)) {
        from += Word;
    }
    while (from < to && a[from] == b[from]) {
        ++from;
    }
    return from;
}

// The last column in [from, to) at which the rows differ; from - 1 when none does.
int lastDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    while (to - Word >= from && sameWord(a + to - Word, b + to - Word)) {
        to -= Word;
    }
    while (to > from && a[to - 1] == b[to - 1]) {
        --to;
    }
    return to - 1;
}

} // namespace

// The rows that differ, then within them the columns: the first and last differing pixel of
// any of those rows.
std::optional<PixelArea> changedArea(const std::vector<std::uint8_t>& shown,
                                     const Framebuffer& screen) {
    const auto width = static_cast<std::size_t>(screen.width);
    const auto rowOf = [&](const std::vector<std::uint8_t>& pixels, int y) {
        return &pixels[static_cast<std::size_t>(y) * width];
    };
    const auto rowDiffers = [&](int y) {
        return std::memcmp(rowOf(shown, y), rowOf(screen.pixels, y), width) != 0;
    };
    int top = 0;
    while (top < screen.height && !rowDiffers(top)) {
        ++top;
    }
    if (top == screen.height) {
        return std::nullopt;
    }
    int bottom = screen.height - 1;
    while (!rowDiffers(bottom)) {
        --bottom;
    }
    int left = screen.width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* was = rowOf(shown, y);
        const std::uint8_t* is = rowOf(screen.pixels, y);
        left = firstDifference(was, is, 0, left);
        right = std::max(right, lastDifference(was, is, right + 1, screen.width));
    }
    return PixelArea{left, top, right - left + 1, bottom - top + 1};
}

} // namespace trainer
