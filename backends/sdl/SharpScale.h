#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace trainer {

// One output pixel of a sharp scale along one axis: the blend of two neighbouring screen
// pixels, `weight` 256ths of the second (0 inside a pixel, where first and second agree).
struct SharpTap {
    int first;
    int second;
    int weight;
    bool operator==(const SharpTap&) const = default;
};

// Sharp scaling of `source` pixels to `count`: each pixel repeated by the largest whole
// multiple that fits, then the rest of the way by a linear blend of the two nearest. Every
// screen pixel so gives the same width of light, where the nearest pixel alone makes some one
// output pixel wide and some two, and only the edges between screen pixels blend.
inline std::vector<SharpTap> sharpMap(int count, int source) {
    std::vector<SharpTap> taps(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || source <= 0) {
        return taps;
    }
    const long long multiple = std::max(1, count / source);
    const long long magnified = source * multiple;
    for (int i = 0; i < count; ++i) {
        // The centre of output pixel i on the magnified row, in 512ths of its pixels, less
        // half a pixel: where the blend of two magnified pixels' centres falls.
        long long at = ((2LL * i + 1) * magnified * 256) / count - 256;
        at = std::clamp(at, 0LL, (magnified - 1) * 512);
        const long long left = at / 512;
        const long long right = std::min(left + 1, magnified - 1);
        const int first = static_cast<int>(left / multiple);
        const int second = static_cast<int>(right / multiple);
        const int weight = first == second ? 0 : static_cast<int>(at % 512 / 2);
        taps[static_cast<std::size_t>(i)] = {first, weight == 0 ? first : second, weight};
    }
    return taps;
}

// The output pixels [begin, end) that show any of the source pixels from `first` to `last`:
// the taps run in order, so they are one run.
struct TapRun {
    int begin = 0;
    int end = 0;
};
inline TapRun tapsShowing(const std::vector<SharpTap>& taps, int first, int last) {
    const auto count = static_cast<int>(taps.size());
    TapRun run{count, count};
    for (int i = 0; i < count; ++i) {
        const SharpTap& tap = taps[static_cast<std::size_t>(i)];
        if (tap.first > last) {
            break;
        }
        if (tap.second >= first) {
            run.begin = std::min(run.begin, i);
            run.end = i + 1;
        }
    }
    return run.begin < run.end ? run : TapRun{};
}

// A blend of two 0xRRGGBB colours, `weight` 256ths of the second.
constexpr std::uint32_t blendRgb(std::uint32_t a, std::uint32_t b, int weight) {
    const auto w = static_cast<std::uint32_t>(weight);
    const std::uint32_t redBlue =
        (((a & 0xFF00FFU) * (256 - w) + (b & 0xFF00FFU) * w) >> 8) & 0xFF00FFU;
    const std::uint32_t green =
        (((a & 0x00FF00U) * (256 - w) + (b & 0x00FF00U) * w) >> 8) & 0x00FF00U;
    return redBlue | green;
}

} // namespace trainer
