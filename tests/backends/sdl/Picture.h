#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trainer::testing {

// An RGB picture: a screenshot of a window, or an emulated screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3

    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    bool operator==(const Picture&) const = default;
};

std::optional<Picture> readPpm(const std::filesystem::path& file);
std::optional<Picture> readPng(const std::filesystem::path& file); // any PNG, as RGB

// How a window's picture agrees with an emulated screen scaled sharply into its 4:3 box
// (backends/sdl/SharpScale.h).
struct ScaledMatch {
    long exact = 0;     // pixels showing what the scale puts there
    long neighbour = 0; // pixels showing what it puts next to them (rounded the other way)
    long wrong = 0;     // pixels showing neither
    long barsLit = 0;   // pixels outside the 4:3 box that are not black
    double exactShare() const {
        long all = exact + neighbour + wrong;
        return all ? static_cast<double>(exact) / all : 0;
    }
    std::string describe() const;
};

// Screen pixels marked in `ignore` (width * height, may be empty) are not judged: parts of the
// screen that change with time.
ScaledMatch matchScaled(const Picture& window, const Picture& screen,
                        const std::vector<bool>& ignore = {});
// The pixels in which two pictures of the same size differ.
std::vector<bool> differences(const Picture& a, const Picture& b);

} // namespace trainer::testing
