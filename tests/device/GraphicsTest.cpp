/*
 * Draws on an in-memory framebuffer through Graphics and then inspects the resulting pixels,
 * covering lines, the viewport, ellipses and arcs, fills, and exclusive-or images. Each test
 * builds its own Screen, which starts with all pixels 0, and uses distinct colours so that
 * counting a colour tells what one call drew. Rectangles are inclusive at both corners, which is
 * why the expected sizes carry a +1, such as 101 for 100 to 200. Much of a test depends on order,
 * since later calls draw over earlier ones and start from the last point or viewport they left.
 */
#include "device/Graphics.h"
#include "device/ScreenProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

namespace trainer {
namespace {

struct Screen {
    // The profile sizes the framebuffer inside the initialiser of graphics, so the pixels already
    // exist when Graphics is constructed.
    explicit Screen(const ScreenProfile& profile = egaProfile) : graphics(make(profile), profile) {}

    Framebuffer& make(const ScreenProfile& profile) {
        fb.width = profile.width;
        fb.height = profile.height;
        fb.pixels.assign(static_cast<std::size_t>(fb.width) * fb.height, 0);
        return fb;
    }
    int at(int x, int y) const { return fb.at(x, y); }
    int count(int colour) const {
        return static_cast<int>(std::count(fb.pixels.begin(), fb.pixels.end(), colour));
    }
    // Pixels of the colour outside the rectangle.
    int countOutside(int colour, Point a, Point b) const {
        // Counts stray pixels: zero means the colour stayed within a..b, both corners included. It
        // does not show that the colour was drawn at all, so callers check that separately.
        int n = 0;
        for (int y = 0; y < fb.height; ++y) {
            for (int x = 0; x < fb.width; ++x) {
                const bool in = x >= a.x && x <= b.x && y >= a.y && y <= b.y;
                n += !in && fb.at(x, y) == colour;
            }
        }
        return n;
    }

    // Must stay declared before graphics. Members are initialised in declaration order, and make()
    // writes to fb while graphics is being initialised.
    Framebuffer fb;
    Graphics graphics;
};

// Distance in king's moves: 1 means two different pixels that touch by a side or a corner, 0 the
// same pixel, and 2 or more a gap.
int chebyshev(Point a, Point b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// ---- Lines -------------------------------------------------------------------------------

TEST(GraphicsLine, DrawsBothEndsAsAnEightConnectedChain) {
    // A single point, lines along both axes, and shallow and steep slopes, some of them running
    // backwards, so that a result depending on direction or on the longer axis shows up.
    const struct {
        Point from, to;
    } cases[] = {{{10, 10}, {10, 10}},    {{10, 10}, {60, 10}},    {{60, 80}, {60, 10}},
                 {{10, 10}, {60, 30}},    {{60, 30}, {10, 10}},    {{100, 5}, {90, 200}},
                 {{245, 86}, {320, 200}}, {{316, 100}, {317, 128}}};
    for (const auto& c : cases) {
        Screen s;
        s.graphics.line(c.from, c.to, 5);
        const int length = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        // An eight-connected line takes one step per unit of its longer axis. From (10,10) to
        // (60,30) that is 50 steps and 51 pixels.
        EXPECT_EQ(s.count(5), length + 1) << c.from.x << "," << c.from.y;
        EXPECT_EQ(s.at(c.from.x, c.from.y), 5);
        EXPECT_EQ(s.at(c.to.x, c.to.y), 5);
        // Every row (or column) the line crosses along its longer axis holds exactly one pixel.
        const bool wide = std::abs(c.to.x - c.from.x) >= std::abs(c.to.y - c.from.y);
        for (int k = 0; k <= length; ++k) {
            int inLine = 0;
            // Scans the whole row or column across the line, not just the part near it, so a stray
            // pixel anywhere in it would make the count 2.
            for (int m = 0; m < (wide ? s.fb.height : s.fb.width); ++m) {
                const int along =
                    (wide ? std::min(c.from.x, c.to.x) : std::min(c.from.y, c.to.y)) + k;
                inLine += wide ? s.at(along, m) == 5 : s.at(m, along) == 5;
            }
            EXPECT_EQ(inLine, 1);
        }
        EXPECT_EQ(s.graphics.lastPoint(), c.to);
    }
}

TEST(GraphicsLine, LineToContinuesFromTheLastPoint) {
    Screen s;
    s.graphics.setPixel({20, 20}, 1);
    s.graphics.lineTo({30, 20}, 2);
    s.graphics.lineTo({30, 25}, 2);
    // The pixel set to 1 has become 2: lineTo draws its starting point as well as its end.
    EXPECT_EQ(s.at(20, 20), 2);
    EXPECT_EQ(s.at(30, 20), 2);
    EXPECT_EQ(s.at(30, 25), 2);
    // The first line covers x 20 to 30, 11 pixels. The second covers 6 but shares the corner
    // (30,20), so it adds 5.
    EXPECT_EQ(s.count(2), 11 + 5);
    EXPECT_EQ(s.graphics.lastPoint(), (Point{30, 25}));
}

TEST(GraphicsLine, FarOffScreenCoordinatesDrawOnlyTheVisiblePart) {
    Screen s;
    // The distance between these ends does not fit in an int, and stepping along it pixel by pixel
    // would take billions of steps. Only the 640 columns of the screen may be drawn.
    s.graphics.line({INT_MIN, 100}, {INT_MAX, 100}, 4);
    EXPECT_EQ(s.count(4), 640);
    // Both of these lines lie wholly to one side of the screen, so clipping must reject them
    // instead of pulling them onto the edge.
    s.graphics.line({-50, -50}, {-10, 400}, 6);
    s.graphics.line({700, 0}, {900, 349}, 6);
    s.graphics.line({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 7);
    EXPECT_EQ(s.count(6), 0);
    EXPECT_GT(s.count(7), 0);
    s.graphics.line({-100, -100}, {100, 100}, 8);
    EXPECT_EQ(s.count(8), 101); // (0,0) to (100,100)
}

// ---- Viewport and clipping -----------------------------------------------------------------

TEST(GraphicsViewport, ClipsEveryPrimitiveAndTheClear) {
    Screen s;
    s.graphics.fillBox({0, 0}, {639, 349}, 1);
    // The third argument fills the new viewport, and only that: the 1s around it are needed below
    // to see whether clearing spills over.
    s.graphics.setViewport({100, 50}, {200, 150}, 2);
    EXPECT_EQ(s.count(2), 101 * 101);

    s.graphics.line({0, 100}, {639, 100}, 3);
    s.graphics.fillBox({0, 0}, {639, 60}, 4);
    s.graphics.circle({150, 100}, 200, 5, {}, {}, 1.0f);
    s.graphics.setPixel({10, 10}, 6);
    // Starts below the line at y 100, whose colour 3 is the border. The line spans the viewport
    // from side to side, so the fill cannot reach the band of 4s above it, and the counts of 3 and
    // 4 below still hold.
    s.graphics.paint({150, 120}, 7, 3);
    EXPECT_EQ(s.countOutside(3, {100, 50}, {200, 150}), 0);
    EXPECT_EQ(s.countOutside(4, {100, 50}, {200, 150}), 0);
    EXPECT_EQ(s.countOutside(7, {100, 50}, {200, 150}), 0);
    EXPECT_EQ(s.count(6), 0);
    EXPECT_EQ(s.count(3), 101);
    // The box reaches down to y 60 and the viewport starts at y 50, which leaves rows 50 to 60, 11
    // of them.
    EXPECT_EQ(s.count(4), 101 * 11);

    s.graphics.clearViewport();
    EXPECT_EQ(s.count(0), 101 * 101);
    // These two pixels touch the viewport's left and right edges from outside, so clearing one
    // column too many would be caught here.
    EXPECT_EQ(s.at(99, 100), 1);
    EXPECT_EQ(s.at(201, 100), 1);

    s.graphics.resetViewport();
    s.graphics.setPixel({10, 10}, 6);
    EXPECT_EQ(s.at(10, 10), 6);
    s.graphics.clearViewport();
    EXPECT_EQ(s.count(0), 640 * 350);
}

TEST(GraphicsViewport, AViewportPartlyOffScreenIsCutToTheScreen) {
    Screen s;
    s.graphics.setViewport({-100, -100}, {10, 10000}, 9);
    // What remains is x 0 to 10 and y 0 to 349, so 11 by 350 pixels.
    EXPECT_EQ(s.count(9), 11 * 350);
    s.graphics.line({0, 100}, {639, 100}, 3); // drawn only where the viewport lies
    EXPECT_EQ(s.count(3), 11);
}

TEST(GraphicsViewport, EachPrimitiveBumpsTheGeneration) {
    Screen s;
    // Each value is kept before the next call, because the comparisons ask for a strict rise after
    // every step and not just a different number at the end.
    auto g0 = s.fb.generation;
    s.graphics.line({0, 0}, {5, 5}, 1);
    auto g1 = s.fb.generation;
    s.graphics.circle({50, 50}, 10, 1, {}, {}, {});
    auto g2 = s.fb.generation;
    s.graphics.paint({50, 50}, 2, 1);
    auto g3 = s.fb.generation;
    s.graphics.putImageXor({0, 0}, s.graphics.getImage({0, 0}, {3, 3}));
    auto g4 = s.fb.generation;
    EXPECT_LT(g0, g1);
    EXPECT_LT(g1, g2);
    EXPECT_LT(g2, g3);
    EXPECT_LT(g3, g4);
}

// ---- Ellipses and arcs -----------------------------------------------------------------------

TEST(GraphicsEllipse, PathIsAClosedEightConnectedChainWithoutRepeats) {
    // Round, flat and very thin shapes, then ones with one or both radii 0, where the curve
    // collapses to a line or a single point.
    const struct {
        double rx, ry;
    } cases[] = {{35, 26}, {4, 3}, {75, 5}, {40, 2}, {11, 12}, {21, 25},  {1, 1},
                 {0, 5},   {5, 0}, {0, 0},  {2, 2},  {3, 1},   {300, 299}};
    for (const auto& c : cases) {
        const std::vector<Point> path = Graphics::ellipsePath(c.rx, c.ry);
        ASSERT_FALSE(path.empty());
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            // A distance of exactly 1 rules out gaps and also the same point twice in a row, which
            // the check for repeats further down would miss on the axes.
            EXPECT_EQ(chebyshev(path[i], path[i + 1]), 1) << c.rx << "x" << c.ry << " at " << i;
        }
        // The path is closed without repeating its first point at the end. A path of a single
        // point is its own neighbour at distance 0, so the shortest ones are left out.
        if (path.size() > 2) {
            EXPECT_EQ(chebyshev(path.back(), path.front()), 1) << c.rx << "x" << c.ry;
        }
        // Off the axes no pixel comes twice; on them a thin ellipse runs out to its tip and
        // back, and a degenerate one is a line walked both ways.
        std::vector<Point> sorted;
        std::copy_if(path.begin(), path.end(), std::back_inserter(sorted),
                     [](Point p) { return p.x != 0 && p.y != 0; });
        std::sort(sorted.begin(), sorted.end(),
                  [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        // Sorting brings equal points side by side, so finding no equal neighbours proves that
        // there are no duplicates.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << c.rx << "x" << c.ry;
        // The extremes lie on the axes at the radii.
        const auto [minX, maxX] = std::minmax_element(path.begin(), path.end(),
                                                      [](Point a, Point b) { return a.x < b.x; });
        const auto [minY, maxY] = std::minmax_element(path.begin(), path.end(),
                                                      [](Point a, Point b) { return a.y < b.y; });
        // Both signs of the radius are expected, so the path is centred on the origin and a caller
        // has to shift it to the centre it wants.
        EXPECT_EQ(maxX->x, std::lround(c.rx));
        EXPECT_EQ(minX->x, -std::lround(c.rx));
        EXPECT_EQ(maxY->y, std::lround(c.ry));
        EXPECT_EQ(minY->y, -std::lround(c.ry));
    }
}

struct Extent {
    // Starts inverted so that the first matching pixel sets all four sides. If the colour is
    // absent, left stays above right.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};
Extent extentOf(const Screen& s, int colour) {
    Extent e;
    for (int y = 0; y < s.fb.height; ++y) {
        for (int x = 0; x < s.fb.width; ++x) {
            if (s.at(x, y) == colour) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
    }
    return e;
}

TEST(GraphicsEllipse, TheGivenRadiusIsTheLongerOneAndTheDefaultAspectIsTheProfiles) {
    // Below aspect 1 the radius is the half width and the height is radius * aspect; from 1 up it
    // is the half height and the width is radius / aspect. So 12 at 1.1 gives 12 / 1.1 = 10.9,
    // rounded to 11, and 40 at 0.06 gives 2.4, rounded to 2.
    const struct {
        const ScreenProfile* profile;
        float radius;
        std::optional<float> aspect;
        int halfWidth, halfHeight;
    } cases[] = {
        {&egaProfile, 20, 0.5f, 20, 10}, {&egaProfile, 20, 2.0f, 10, 20},
        {&egaProfile, 35, {}, 35, 26}, // 35 * 187/256 = 25.6
        {&cgaProfile, 20, {}, 20, 17}, // 20 * 213/256 = 16.6
        {&egaProfile, 12, 1.1f, 11, 12}, {&egaProfile, 25, 1.2f, 21, 25},
        {&egaProfile, 40, 0.06f, 40, 2}, {&egaProfile, 10, 1.0f, 10, 10},
    };
    for (const auto& c : cases) {
        Screen s(*c.profile);
        s.graphics.circle({100, 100}, c.radius, 2, {}, {}, c.aspect);
        const Extent e = extentOf(s, 2);
        EXPECT_EQ(e.left, 100 - c.halfWidth) << c.radius;
        EXPECT_EQ(e.right, 100 + c.halfWidth) << c.radius;
        EXPECT_EQ(e.top, 100 - c.halfHeight) << c.radius;
        EXPECT_EQ(e.bottom, 100 + c.halfHeight) << c.radius;
        // A circle leaves the last point at its centre, not on its outline, so a following lineTo
        // starts from there.
        EXPECT_EQ(s.graphics.lastPoint(), (Point{100, 100}));
    }
}

TEST(GraphicsEllipse, ZeroAndNegativeRadiiAndFarCentresAreHarmless) {
    Screen s;
    s.graphics.circle({50, 50}, 0, 3, {}, {}, {});
    EXPECT_EQ(s.count(3), 1);
    EXPECT_EQ(s.at(50, 50), 3);
    // A negative radius, then NaN as radius, aspect and start angle in turn, then a centre and a
    // radius far beyond the screen. They share colour 4, so one count covers them all.
    s.graphics.circle({60, 60}, -5, 4, 1.0f, 2.0f, 0.5f);
    s.graphics.circle({60, 60}, std::nanf(""), 4, {}, {}, {});
    s.graphics.circle({60, 60}, 10, 4, {}, {}, std::nanf(""));
    s.graphics.circle({60, 60}, 10, 4, std::nanf(""), {}, 1.0f);
    s.graphics.circle({INT_MAX, INT_MIN}, 100, 4, {}, {}, {});
    s.graphics.circle({-1000, -1000}, 1e30f, 4, {}, {}, {});
    EXPECT_EQ(s.count(4), 0);
    // The last point moves to the centre even when nothing visible was drawn.
    EXPECT_EQ(s.graphics.lastPoint(), (Point{-1000, -1000}));
    s.graphics.circle({0, 0}, 30, 5, {}, {}, 1.0f); // a quarter of it shows
    EXPECT_GT(s.count(5), 30);
    EXPECT_EQ(s.countOutside(5, {0, 0}, {30, 30}), 0);
}

// Angles are passed in radians as float; multiplying by this lets the tests write them in degrees.
constexpr float Degree = std::numbers::pi_v<float> / 180;

// An arc closed by the chord between its rounded end points holds a fill inside it.
TEST(GraphicsArc, AnArcClosedByItsChordHoldsAFill) {
    const struct {
        float radius, aspect, from, to;
    } cases[] = {
        {40, 0.5f, 20, 160},     {40, 0.5f, 200, 340},  {30, 1.5f, 100, 260},
        {30, 1.5f, 280, 80},     {25, 1.2f, 30, 150},   {12, 1.1f, 120, 300},
        {43, 0.5f, 270, 337.5f}, {60, 0.07f, 180, 360}, {18, 0.7f, 160, 247.5f},
        {50, 2.5f, 10, 350},
    };
    for (const auto& c : cases) {
        Screen s;
        const Point centre{320, 175};
        const float from = c.from * Degree;
        const float to = c.to * Degree;
        s.graphics.circle(centre, c.radius, 1, from, to, c.aspect);
        // The radii are rounded to whole pixels before the end points are computed from them.
        // Rounding only once at the end could put the chord a pixel away from the arc and open a
        // gap: 43 at 0.5 is 21.5, which becomes 22 here.
        const double rx = std::nearbyint(c.aspect < 1 ? c.radius : c.radius / c.aspect);
        const double ry = std::nearbyint(c.aspect < 1 ? c.radius * c.aspect : c.radius);
        auto endPoint = [&](float a) {
            // Sine is subtracted because y grows downwards on the screen while angles run
            // counter-clockwise.
            return Point{centre.x + static_cast<int>(std::nearbyint(rx * std::cos(a))),
                         centre.y - static_cast<int>(std::nearbyint(ry * std::sin(a)))};
        };
        const Point p = endPoint(from);
        const Point q = endPoint(to);
        s.graphics.line(p, q, 1);
        // Inside: halfway between the chord's middle and the arc's middle.
        const float middle = (from + (to > from ? to : to + 2 * std::numbers::pi_v<float>)) / 2;
        const Point m = endPoint(middle);
        // For radius 40, aspect 0.5 and 20 to 160 degrees, the ends are (358,168) and (282,168),
        // the arc's middle is (320,155), and the fill starts at (320,161).
        const Point inside{((p.x + q.x) / 2 + m.x) / 2, ((p.y + q.y) / 2 + m.y) / 2};
        // If the start lay on the outline, the fill would do nothing and the leak check below
        // would pass without testing anything.
        ASSERT_EQ(s.at(inside.x, inside.y), 0) << c.radius << " " << c.from;
        s.graphics.paint(inside, 2, 1);
        EXPECT_GT(s.count(2), 0);
        const int left = centre.x - static_cast<int>(rx), right = centre.x + static_cast<int>(rx);
        const int top = centre.y - static_cast<int>(ry), bottom = centre.y + static_cast<int>(ry);
        // A fill that escapes through a gap spreads over the screen, so any pixel beyond the
        // ellipse's bounding box reveals it.
        EXPECT_EQ(s.countOutside(2, {left, top}, {right, bottom}), 0)
            << "radius " << c.radius << " aspect " << c.aspect << " from " << c.from;
    }
}

TEST(GraphicsArc, RunsCounterClockwiseFromStartToEndThroughZero) {
    Screen s;
    // 300 degrees round through 0 to 60: the right-hand side only.
    s.graphics.circle({100, 100}, 20, 1, 300 * Degree, 60 * Degree, 1.0f);
    EXPECT_EQ(s.at(120, 100), 1); // 0 degrees
    EXPECT_EQ(s.at(80, 100), 0);  // 180 degrees
    EXPECT_EQ(s.at(100, 80), 0);  // 90 degrees, straight up on the screen
    // The arc's leftmost points are its two ends: 100 + 20 * cos 60 = 110.
    EXPECT_EQ(extentOf(s, 1).left, 110);
    // 180 to 0: the lower half, as the hat band is drawn.
    s.graphics.circle({300, 100}, 20, 2, 180 * Degree, 0, 1.0f);
    EXPECT_EQ(s.at(300, 120), 2);
    EXPECT_EQ(s.at(300, 80), 0);
    // Both ends lie on the centre's row, so nothing may be drawn above y 100. The end angle 0 is
    // below the start angle 180 and counts as 360, which takes the arc through 270 at the bottom.
    EXPECT_EQ(extentOf(s, 2).top, 100);
}

TEST(GraphicsArc, IncludesThePixelsAtItsRoundedEndPoints) {
    Screen s;
    // End points that fall on whole pixels: 0 and 90 degrees.
    s.graphics.circle({100, 100}, 30, 1, 0, 90 * Degree, 1.0f);
    EXPECT_EQ(s.at(130, 100), 1);
    EXPECT_EQ(s.at(100, 70), 1);
    // These pixels adjoin the two ends, so an arc that runs one pixel too far at either of them
    // makes the sum nonzero.
    EXPECT_EQ(s.at(131, 100) + s.at(130, 101) + s.at(99, 70) + s.at(100, 71), 0);
    // A whole circle given as 0 to 2 pi in single precision.
    Screen t;
    t.graphics.circle({100, 100}, 30, 1, 0, 2 * std::numbers::pi_v<float>, 1.0f);
    // Start and end fall on the same pixel, so the arc could shrink to a point or lose a pixel at
    // the seam. The count must match the full path, each of whose points is a separate pixel at
    // this radius.
    EXPECT_EQ(t.count(1), static_cast<int>(Graphics::ellipsePath(30, 30).size()));
}

// ---- Fill ------------------------------------------------------------------------------

TEST(GraphicsPaint, FillsInsideAClosedEllipseOfEitherAspect) {
    for (float aspect : {0.3f, 187.0f / 256, 1.0f, 1.1f, 1.2f, 2.5f}) {
        Screen s;
        s.graphics.circle({200, 150}, 40, 3, {}, {}, aspect);
        const int outline = s.count(3);
        s.graphics.paint({200, 150}, 4, 3);
        // The extent is taken from the outline that was really drawn, so the leak check needs no
        // rounding rule of its own.
        const Extent e = extentOf(s, 3);
        EXPECT_EQ(s.countOutside(4, {e.left, e.top}, {e.right, e.bottom}), 0) << aspect;
        const double rx = aspect < 1 ? 40 : 40 / aspect, ry = aspect < 1 ? 40 * aspect : 40;
        const double area = std::numbers::pi * rx * ry;
        // Fill and outline together should cover about pi * rx * ry, which is 5027 for aspect 1.
        // The outline is added to the tolerance because its pixels lie partly outside the ideal
        // curve, which weighs most on flat ellipses.
        EXPECT_NEAR(s.count(4) + outline, area, 0.1 * area + outline) << aspect;
    }
}

TEST(GraphicsPaint, AFillColourDifferentFromTheBorderStopsOnlyAtTheBorder) {
    Screen s;
    s.graphics.fillBox({10, 10}, {50, 50}, 6); // border colour
    // Clearing the inside leaves a frame one pixel thick around 39 by 39 pixels.
    s.graphics.fillBox({11, 11}, {49, 49}, 0);
    s.graphics.fillBox({20, 20}, {30, 30}, 9); // already the fill colour
    // This line cuts the inside in two at y 40. The fill starts above it, so it reaches the rows
    // below only by painting through it.
    s.graphics.line({11, 40}, {49, 40}, 2);    // some other colour: painted over
    s.graphics.paint({15, 15}, 9, 6);
    EXPECT_EQ(s.count(9), 39 * 39);
    EXPECT_EQ(s.count(6), 41 * 41 - 39 * 39);
    EXPECT_EQ(s.graphics.lastPoint(), (Point{15, 15}));
}

TEST(GraphicsPaint, ADiagonalLineStopsTheFourConnectedFill) {
    Screen s;
    s.graphics.line({0, 0}, {349, 349}, 1);
    // The line's pixels touch only at their corners. A fill that also stepped diagonally would
    // slip between them, so (1,0) must be filled while (0,1), just across the line, stays 0.
    s.graphics.paint({300, 10}, 2, 1);
    EXPECT_EQ(s.at(10, 300), 0);
    EXPECT_EQ(s.at(300, 10), 2);
    EXPECT_EQ(s.at(1, 0), 2);
    EXPECT_EQ(s.at(0, 1), 0);
}

TEST(GraphicsPaint, StartsOutsideTheViewportOrOnTheBorderDoNothing) {
    Screen s;
    // The first three starts are one pixel beyond the left, right and bottom edges, and the fourth
    // is at the limits of int, so the bounds check has to come before any pixel is read.
    s.graphics.paint({-1, 5}, 2, 1);
    s.graphics.paint({640, 5}, 2, 1);
    s.graphics.paint({5, 350}, 2, 1);
    s.graphics.paint({INT_MIN, INT_MAX}, 2, 1);
    EXPECT_EQ(s.count(2), 0);
    s.graphics.setPixel({5, 5}, 1);
    s.graphics.paint({5, 5}, 2, 1);
    EXPECT_EQ(s.count(2), 0);
    s.graphics.setViewport({100, 100}, {200, 200}, {});
    s.graphics.paint({50, 50}, 2, 1);
    EXPECT_EQ(s.count(2), 0);
    s.graphics.paint({150, 150}, 2, 1);
    // There is no border colour inside the viewport, so its edges alone stop the fill, and it
    // takes in all 101 by 101 pixels.
    EXPECT_EQ(s.count(2), 101 * 101);
}

TEST(GraphicsPaint, ColoursTheFourColourModeCannotShowAreItsTopColour) {
    Screen s(cgaProfile);
    s.graphics.fillBox({10, 10}, {30, 30}, 9);
    EXPECT_EQ(s.at(10, 10), 3);
    s.graphics.fillBox({11, 11}, {29, 29}, 0);
    // The border 7 has to be mapped to 3 before it is compared with the pixels. Compared as 7 it
    // would never match, and the fill would run over the frame and across the screen.
    s.graphics.paint({20, 20}, 14, 7); // both 3: stops at the box's edge
    EXPECT_EQ(s.count(3), 21 * 21);
    s.graphics.line({0, 100}, {319, 100}, 15);
    s.graphics.circle({200, 50}, 10, 6, {}, {}, {});
    s.graphics.setPixel({5, 190}, 12);
    EXPECT_EQ(s.at(0, 100), 3);
    EXPECT_EQ(s.at(5, 190), 3);
    // Taken over the whole buffer, so it also covers the circle, whose pixels are not checked one
    // by one.
    EXPECT_EQ(*std::max_element(s.fb.pixels.begin(), s.fb.pixels.end()), 3);
}

// ---- Images ----------------------------------------------------------------------------

TEST(GraphicsImage, PuttingAnImageTwiceByExclusiveOrRestoresTheScreen) {
    Screen s;
    s.graphics.circle({60, 60}, 30, 5, {}, {}, {});
    s.graphics.paint({60, 60}, 9, 5);
    const Image image = s.graphics.getImage({30, 30}, {90, 90});
    EXPECT_EQ(image.width, 61);
    EXPECT_EQ(image.height, 61);
    s.graphics.fillBox({300, 100}, {400, 200}, 6);
    const std::vector<std::uint8_t> before = s.fb.pixels;
    // One position overlaps the box, two hang over opposite corners of the screen, and one sits at
    // the origin. Clipping must drop the same pixels both times, or the second put would not undo
    // the first.
    for (Point at : {Point{320, 120}, Point{-20, -20}, Point{600, 320}, Point{0, 0}}) {
        s.graphics.putImageXor(at, image);
        // Without this check, a put that drew nothing would pass the restore test.
        EXPECT_NE(s.fb.pixels, before);
        s.graphics.putImageXor(at, image);
        EXPECT_EQ(s.fb.pixels, before);
    }
    // Adding the image's size to a position at the limits of int would overflow, so these must be
    // rejected or clipped without that sum.
    s.graphics.putImageXor({INT_MAX, INT_MIN}, image);
    s.graphics.putImageXor({INT_MIN, INT_MAX}, image);
    EXPECT_EQ(s.fb.pixels, before);
}

TEST(GraphicsImage, ExclusiveOrCombinesAttributesAndRespectsTheViewport) {
    Screen s;
    s.graphics.fillBox({0, 0}, {9, 9}, 9);
    const Image image = s.graphics.getImage({0, 0}, {9, 9});
    s.graphics.fillBox({100, 100}, {109, 109}, 2);
    s.graphics.setViewport({100, 100}, {104, 109}, {});
    s.graphics.putImageXor({100, 100}, image);
    // 9 ^ 2 is 1001 ^ 0010 = 1011, or 11, so the viewport kept its contents when it was set with
    // an empty colour. Column 105 is inside the image but just outside the viewport and keeps its
    // 2.
    EXPECT_EQ(s.at(100, 100), 9 ^ 2);
    EXPECT_EQ(s.at(105, 100), 2);
}

TEST(GraphicsImage, CapturingBeyondTheScreenReadsBlack) {
    Screen s;
    s.graphics.fillBox({0, 0}, {639, 349}, 7);
    const Image image = s.graphics.getImage({635, 345}, {644, 354});
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.pixels[0], 7);
    // Pixels are stored row by row, at row * width + column. Row 4, column 4 is screen pixel
    // (639,349), the last visible one; the next row and the next column already lie beyond the
    // screen and read 0.
    EXPECT_EQ(image.pixels[4 * 10 + 4], 7);
    EXPECT_EQ(image.pixels[5 * 10 + 4], 0);
    EXPECT_EQ(image.pixels[4 * 10 + 5], 0);
    const Image far = s.graphics.getImage({-1000, -1000}, {-991, -996});
    // The image keeps the size asked for even when none of it is on the screen: -1000 to -991 is
    // 10 columns and -1000 to -996 is 5 rows.
    EXPECT_EQ(far.width, 10);
    EXPECT_EQ(far.height, 5);
    EXPECT_TRUE(std::all_of(far.pixels.begin(), far.pixels.end(), [](auto p) { return p == 0; }));
    // A size this large cannot be held in an int, let alone allocated, so the result is an image
    // without pixels.
    EXPECT_TRUE(s.graphics.getImage({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}).pixels.empty());
}

} // namespace
} // namespace trainer
