/*
 * Keeps an RGBA copy of the screen in step with the framebuffer and reports which area to redraw.
 * The area comes from comparing attributes, and just those pixels are then converted.
 */
#include "backends/web/CanvasUpload.h"

namespace trainer {

std::optional<PixelArea> CanvasUpload::update(const Framebuffer& screen) {
    std::optional<PixelArea> area;
    // A change of colours makes the whole copy stale though no attribute differs, so comparing
    // attributes would miss it.
    if (screen.width != width_ || screen.height != height_ || screen.colours != colours_) {
        width_ = screen.width;
        height_ = screen.height;
        colours_ = screen.colours;
        pixels_.assign(screen.pixels.size(), 0);
        rgba_.assign(screen.pixels.size() * 4, 0);
        area = PixelArea{0, 0, width_, height_};
    } else {
        area = changedArea(pixels_, screen);
    }
    if (!area || area->width == 0 || area->height == 0) {
        return std::nullopt;
    }
    // Comes after the comparison, since it overwrites the old attributes that the comparison
    // reads.
    take(screen, *area);
    return area;
}

void CanvasUpload::take(const Framebuffer& screen, const PixelArea& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x);
            const std::uint8_t attribute = screen.pixels[i];
            // The low four bits choose the colour: attribute 0x1F takes entry 15.
            const Rgb colour = colours_[attribute & 15];
            pixels_[i] = attribute;
            rgba_[4 * i] = colour.r;
            rgba_[4 * i + 1] = colour.g;
            rgba_[4 * i + 2] = colour.b;
            rgba_[4 * i + 3] = 255;
        }
    }
}

} // namespace trainer
