#pragma once

namespace trainer {

struct ScreenRect {
    int x, y, w, h;
    bool operator==(const ScreenRect&) const = default;
};

// The largest 4:3 rectangle centred in an output of the given size: both PC modes filled a
// 4:3 monitor, whatever their pixel counts.
constexpr ScreenRect letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) {
        return {0, 0, 0, 0};
    }
    int w = outputWidth;
    int h = w * 3 / 4;
    if (h > outputHeight) {
        h = outputHeight;
        w = h * 4 / 3;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

} // namespace trainer
