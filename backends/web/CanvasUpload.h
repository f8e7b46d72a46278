#pragma once

#include "device/Framebuffer.h"
#include "device/PixelArea.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace trainer {

// The screen as the canvas takes it: the whole picture in RGBA, brought up to date only where
// it changed. A changed arm or a new line of text is a small part of the 640 x 350 pixels, and
// converting and putting all of them for it costs the page far more than the change.
class CanvasUpload {
  public:
    // Brings the RGBA copy up to the screen; the bounds of what changed since the last update
    // (all of it, the first time and after a change of colours), or nothing.
    std::optional<PixelArea> update(const Framebuffer& screen);

    // Row by row, four bytes a pixel, the width and height of the screen last updated from.
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

  private:
    void take(const Framebuffer& screen, const PixelArea& area);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_; // the attributes the RGBA copy shows
    std::array<Rgb, 16> colours_{};
    std::vector<std::uint8_t> rgba_;
};

} // namespace trainer
