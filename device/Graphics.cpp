// Placeholder primitives until the rasterisers are built: pixels, boxes and the viewport work,
// the rest fails loudly.
#include "device/Graphics.h"

#include <algorithm>
#include <stdexcept>

namespace trainer {

Graphics::Graphics(Framebuffer& screen, const ScreenProfile& profile)
    : screen_(screen), profile_(profile) {
    reset();
}

void Graphics::reset() {
    viewport_ = false;
    left_ = 0;
    top_ = 0;
    right_ = screen_.width - 1;
    bottom_ = screen_.height - 1;
    last_ = {screen_.width / 2, screen_.height / 2};
}

int Graphics::drawable(int colour) const {
    return std::clamp(colour, 0, profile_.colourCount - 1);
}

bool Graphics::inside(int x, int y) const {
    return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
}

void Graphics::plot(int x, int y, int colour) {
    if (inside(x, y)) {
        screen_.pixels[static_cast<std::size_t>(y) * screen_.width + x] =
            static_cast<std::uint8_t>(colour);
    }
}

void Graphics::setPixel(Point at, int colour) {
    plot(at.x, at.y, drawable(colour));
    last_ = at;
    ++screen_.generation;
}

int Graphics::pixel(Point at) const {
    if (at.x < 0 || at.y < 0 || at.x >= screen_.width || at.y >= screen_.height) {
        return -1;
    }
    return screen_.at(at.x, at.y);
}

void Graphics::fillBox(Point a, Point b, int colour) {
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
            plot(x, y, drawable(colour));
        }
    }
    last_ = b;
    ++screen_.generation;
}

void Graphics::line(Point, Point, int) { throw std::logic_error("line not built yet"); }
void Graphics::lineTo(Point, int) { throw std::logic_error("line not built yet"); }
void Graphics::circle(Point, float, int, std::optional<float>, std::optional<float>,
                      std::optional<float>) {
    throw std::logic_error("circle not built yet");
}
void Graphics::paint(Point, int, int) { throw std::logic_error("paint not built yet"); }
Image Graphics::getImage(Point, Point) const { throw std::logic_error("getImage not built yet"); }
void Graphics::putImageXor(Point, const Image&) {
    throw std::logic_error("putImageXor not built yet");
}

void Graphics::setViewport(Point a, Point b, std::optional<int> fillColour) {
    left_ = std::max(0, std::min(a.x, b.x));
    right_ = std::min(screen_.width - 1, std::max(a.x, b.x));
    top_ = std::max(0, std::min(a.y, b.y));
    bottom_ = std::min(screen_.height - 1, std::max(a.y, b.y));
    viewport_ = true;
    if (fillColour) {
        fillBox({left_, top_}, {right_, bottom_}, *fillColour);
    }
}

void Graphics::resetViewport() {
    Point keep = last_;
    reset();
    last_ = keep;
}

bool Graphics::hasViewport() const { return viewport_; }

void Graphics::clearViewport() {
    for (int y = top_; y <= bottom_; ++y) {
        for (int x = left_; x <= right_; ++x) {
            plot(x, y, 0);
        }
    }
    ++screen_.generation;
}

Point Graphics::lastPoint() const { return last_; }

} // namespace trainer
