#pragma once

#include "device/Framebuffer.h"
#include "device/Geometry.h"
#include "device/ScreenProfile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace trainer {

// The graphics primitives of the emulated display, drawing attributes into the framebuffer.
// Integer rasterisers, so every picture is repeatable to the pixel. Nothing is ever written
// outside the screen or the viewport, whatever the coordinates.
class Graphics {
  public:
    Graphics(Framebuffer& screen, const ScreenProfile& profile);

    void line(Point from, Point to, int colour);
    void lineTo(Point to, int colour);
    void fillBox(Point corner1, Point corner2, int colour);
    void setPixel(Point at, int colour);
    int pixel(Point at) const;
    void circle(Point centre, float radius, int colour, std::optional<float> start,
                std::optional<float> end, std::optional<float> aspect);
    void paint(Point start, int colour, int border);
    Image getImage(Point corner1, Point corner2) const;
    void putImageXor(Point topLeft, const Image& image);

    void setViewport(Point corner1, Point corner2, std::optional<int> fillColour);
    void resetViewport();
    void clearViewport(); // the viewport if one is set, else the whole screen, to colour 0
    // The rectangle between two corners as drawing leaves it: within the viewport (or the
    // screen), top left first; empty when right < left or bottom < top.
    std::array<Point, 2> clipped(Point corner1, Point corner2) const;

    Point lastPoint() const;
    void reset(); // screen mode change: no viewport, last point at the centre

    // The pixels of a whole ellipse around (0,0), counter-clockwise from +x, y upwards:
    // an 8-connected closed path. Exposed for tests of the rasteriser.
    static std::vector<Point> ellipsePath(double horizontalRadius, double verticalRadius);

  private:
    int drawable(int colour) const; // colours the mode cannot show fall back to its top one
    bool inside(std::int64_t x, std::int64_t y) const;
    void plot(std::int64_t x, std::int64_t y, int colour);
    void fillClipped(Point corner1, Point corner2, int colour);
    void drawArc(Point centre, double rx, double ry, double start, double end, int colour);

    Framebuffer& screen_;
    const ScreenProfile& profile_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0; // clip rectangle, inclusive
    Point last_{};
    std::vector<std::uint32_t> visited_; // paint's marks, one stamp per fill
    std::uint32_t stamp_ = 0;
};

} // namespace trainer
