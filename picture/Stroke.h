#pragma once

#include "device/Geometry.h"

#include <optional>
#include <span>

namespace trainer {

// One drawing operation of the picture, as the device layer takes it.
enum class StrokeKind { Line, LineTo, Circle, Arc, Fill, Box, Pixel };

// Stands for the text colour in force when the picture is drawn.
inline constexpr int CurrentColour = -1;

struct Stroke {
    StrokeKind kind;
    Point a{};
    Point b{};
    float radius = 0;
    float start = 0; // radians, arcs only
    float end = 0;
    float aspect = 0; // 0: the device's default aspect
    int colour = 0;
    int border = 0; // fills only
};

namespace strokes {

constexpr Stroke line(Point from, Point to, int colour) {
    return {.kind = StrokeKind::Line, .a = from, .b = to, .colour = colour};
}
constexpr Stroke lineTo(Point to, int colour) {
    return {.kind = StrokeKind::LineTo, .a = to, .colour = colour};
}
constexpr Stroke circle(Point centre, float radius, int colour) {
    return {.kind = StrokeKind::Circle, .a = centre, .radius = radius, .colour = colour};
}
constexpr Stroke arc(Point centre, float radius, float start, float end, float aspect, int colour) {
    return {.kind = StrokeKind::Arc,
            .a = centre,
            .radius = radius,
            .start = start,
            .end = end,
            .aspect = aspect,
            .colour = colour};
}
// Arc with the device's default aspect.
constexpr Stroke arc(Point centre, float radius, float start, float end, int colour) {
    return arc(centre, radius, start, end, 0, colour);
}
constexpr Stroke fill(Point from, int colour, int border) {
    return {.kind = StrokeKind::Fill, .a = from, .colour = colour, .border = border};
}
constexpr Stroke fill(Point from, int colour) {
    return fill(from, colour, colour);
}
constexpr Stroke box(Point corner1, Point corner2, int colour) {
    return {.kind = StrokeKind::Box, .a = corner1, .b = corner2, .colour = colour};
}
constexpr Stroke pixel(Point at, int colour) {
    return {.kind = StrokeKind::Pixel, .a = at, .colour = colour};
}

} // namespace strokes

// Plays strokes on anything with the device layer's drawing operations (the device itself,
// or a bare Graphics in tests).
template <class Canvas>
void drawStrokes(Canvas& canvas, std::span<const Stroke> list, int currentColour) {
    for (const Stroke& s : list) {
        const int colour = s.colour == CurrentColour ? currentColour : s.colour;
        const std::optional<float> aspect =
            s.aspect == 0 ? std::nullopt : std::optional<float>{s.aspect};
        switch (s.kind) {
        case StrokeKind::Line:
            canvas.line(s.a, s.b, colour);
            break;
        case StrokeKind::LineTo:
            canvas.lineTo(s.a, colour);
            break;
        case StrokeKind::Circle:
            canvas.circle(s.a, s.radius, colour, std::nullopt, std::nullopt, std::nullopt);
            break;
        case StrokeKind::Arc:
            canvas.circle(s.a, s.radius, colour, s.start, s.end, aspect);
            break;
        case StrokeKind::Fill:
            canvas.paint(s.a, colour, s.border == CurrentColour ? currentColour : s.border);
            break;
        case StrokeKind::Box:
            canvas.fillBox(s.a, s.b, colour);
            break;
        case StrokeKind::Pixel:
            canvas.setPixel(s.a, colour);
            break;
        }
    }
}

} // namespace trainer
