#include "device/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace trainer {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Radii beyond the old integer coordinate range draw nothing rather than build huge paths.
constexpr double LargestRadius = 32767.0;

double normalisedAngle(double angle) {
    double a = std::fmod(angle, TwoPi);
    return a < 0 ? a + TwoPi : a;
}

// The first quadrant of an ellipse, x and y up, from (0, b) round to (a, 0): one pixel per
// step, horizontal or diagonal while the curve is flatter than 45 degrees, then vertical or
// diagonal. Each choice tests the implicit function at the midpoint between the two
// candidates, so the path keeps to the pixels nearest the true curve.
std::vector<Point> quadrantFromTop(double a, double b) {
    const double a2 = a * a;
    const double b2 = b * b;
    auto outside = [&](double x, double y) { return b2 * x * x + a2 * y * y - a2 * b2 >= 0; };

    int x = 0;
    int y = static_cast<int>(std::nearbyint(b));
    std::vector<Point> quadrant{{x, y}};
    while (y > 0 && b2 * (x + 1) < a2 * (y - 0.5)) {
        if (outside(x + 1, y - 0.5)) {
            --y;
        }
        ++x;
        quadrant.push_back({x, y});
    }
    while (y > 0) {
        if (!outside(x + 0.5, y - 1)) {
            ++x;
        }
        --y;
        quadrant.push_back({x, y});
    }
    const int rightmost = static_cast<int>(std::nearbyint(a));
    while (x < rightmost) {
        ++x;
        quadrant.push_back({x, 0});
    }
    return quadrant;
}

} // namespace

Graphics::Graphics(Framebuffer& screen, const ScreenProfile& profile)
    : screen_(screen), profile_(profile) {
    reset();
}

void Graphics::reset() {
    left_ = 0;
    top_ = 0;
    right_ = screen_.width - 1;
    bottom_ = screen_.height - 1;
    last_ = {screen_.width / 2, screen_.height / 2};
}

int Graphics::drawable(int colour) const {
    return std::clamp(colour, 0, profile_.colourCount - 1);
}

bool Graphics::inside(std::int64_t x, std::int64_t y) const {
    return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
}

void Graphics::plot(std::int64_t x, std::int64_t y, int colour) {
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

void Graphics::fillClipped(Point a, Point b, int colour) {
    const int x0 = std::max(std::min(a.x, b.x), left_);
    const int x1 = std::min(std::max(a.x, b.x), right_);
    const int y0 = std::max(std::min(a.y, b.y), top_);
    const int y1 = std::min(std::max(a.y, b.y), bottom_);
    for (int y = y0; y <= y1; ++y) {
        auto row = screen_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen_.width;
        for (int x = x0; x <= x1; ++x) {
            row[x] = static_cast<std::uint8_t>(colour);
        }
    }
    ++screen_.generation;
}

void Graphics::fillBox(Point a, Point b, int colour) {
    fillClipped(a, b, drawable(colour));
    last_ = b;
}

// Bresenham's line in closed form: the k-th step along the longer axis moves the shorter one
// by round(k * dMinor / dMajor), halves away from the start. Only the steps that fall inside
// the clip rectangle are visited, so far-off end points cost nothing.
void Graphics::line(Point from, Point to, int colour) {
    colour = drawable(colour);
    last_ = to;
    ++screen_.generation;
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    const std::int64_t steps = std::llabs(major);
    const int majorStep = major < 0 ? -1 : 1;
    const int minorStep = minor < 0 ? -1 : 1;
    const std::int64_t start = xMajor ? from.x : from.y;
    const std::int64_t lowClip = xMajor ? left_ : top_;
    const std::int64_t highClip = xMajor ? right_ : bottom_;

    // Steps whose major coordinate lies inside [lowClip, highClip].
    std::int64_t first = 0;
    std::int64_t last = steps;
    if (majorStep > 0) {
        first = std::max<std::int64_t>(first, lowClip - start);
        last = std::min<std::int64_t>(last, highClip - start);
    } else {
        first = std::max<std::int64_t>(first, start - highClip);
        last = std::min<std::int64_t>(last, start - lowClip);
    }
    for (std::int64_t k = first; k <= last; ++k) {
        const __int128 offset = steps == 0
                                    ? 0
                                    : (2 * static_cast<__int128>(k) * std::llabs(minor) + steps) /
                                          (2 * static_cast<__int128>(steps));
        const std::int64_t m = start + majorStep * k;
        const std::int64_t n =
            (xMajor ? from.y : from.x) + minorStep * static_cast<std::int64_t>(offset);
        if (n < (xMajor ? top_ : left_) || n > (xMajor ? bottom_ : right_)) {
            continue;
        }
        xMajor ? plot(m, n, colour) : plot(n, m, colour);
    }
}

void Graphics::lineTo(Point to, int colour) {
    line(last_, to, colour);
}

std::vector<Point> Graphics::ellipsePath(double a, double b) {
    const std::vector<Point> q = quadrantFromTop(a, b);
    const std::size_t n = q.size();
    std::vector<Point> path;
    path.reserve(4 * n);
    auto add = [&](int x, int y) {
        if (path.empty() || path.back() != Point{x, y}) {
            path.push_back({x, y});
        }
    };
    for (std::size_t i = n; i-- > 0;) { // quadrant 1: from +x up to +y
        add(q[i].x, q[i].y);
    }
    for (std::size_t i = 0; i < n; ++i) { // quadrant 2: from +y to -x
        add(-q[i].x, q[i].y);
    }
    for (std::size_t i = n; i-- > 0;) { // quadrant 3: from -x to -y
        add(-q[i].x, -q[i].y);
    }
    for (std::size_t i = 0; i < n; ++i) { // quadrant 4: from -y back to +x
        add(q[i].x, -q[i].y);
    }
    while (path.size() > 1 && path.back() == path.front()) {
        path.pop_back();
    }
    return path;
}

namespace {

// The index of the path pixel nearest the rounded point of the ellipse at this angle; of
// equally near pixels the one whose own angle is closest wins.
std::size_t nearestOnPath(const std::vector<Point>& path, double rx, double ry, double angle) {
    const double px = std::nearbyint(rx * std::cos(angle));
    const double py = std::nearbyint(ry * std::sin(angle));
    auto distance = [&](Point p) { return (p.x - px) * (p.x - px) + (p.y - py) * (p.y - py); };
    auto turn = [&](Point p) {
        const double own = std::atan2(p.y * std::max(rx, 1.0), p.x * std::max(ry, 1.0));
        const double t = std::fabs(normalisedAngle(own) - normalisedAngle(angle));
        return std::min(t, TwoPi - t);
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double d = distance(path[i]);
        const double b = distance(path[best]);
        if (d < b || (d == b && turn(path[i]) < turn(path[best]))) {
            best = i;
        }
    }
    return best;
}

} // namespace

// An arc is the stretch of the whole ellipse's path between the pixels nearest its rounded end
// points, both included, so that outlines meeting at those points leave no gap for a fill.
void Graphics::drawArc(Point centre, double rx, double ry, double start, double end, int colour) {
    const std::vector<Point> path = ellipsePath(rx, ry);
    const std::size_t n = path.size();
    const std::size_t first = nearestOnPath(path, rx, ry, start);
    const std::size_t last = nearestOnPath(path, rx, ry, end);
    // Angles that name the same direction (0 and 2 pi, as single-precision values) draw all.
    const double gap = std::fabs(normalisedAngle(start) - normalisedAngle(end));
    const bool whole = std::min(gap, TwoPi - gap) < 1e-6;
    const std::size_t count = whole ? n : (last + n - first) % n + 1;
    for (std::size_t k = 0; k < count; ++k) {
        const Point& p = path[(first + k) % n];
        plot(std::int64_t{centre.x} + p.x, std::int64_t{centre.y} - p.y, colour);
    }
}

void Graphics::circle(Point centre, float radius, int colour, std::optional<float> start,
                      std::optional<float> end, std::optional<float> aspect) {
    last_ = centre;
    ++screen_.generation;
    const double ratio = std::fabs(aspect.value_or(profile_.defaultAspect));
    const bool badAngle = std::isnan(start.value_or(0)) || std::isnan(end.value_or(0));
    if (!(radius >= 0) || radius > LargestRadius || std::isnan(ratio) || badAngle) {
        return;
    }
    // The given radius is the longer one: horizontal when the ellipse is wider than tall.
    double rx = radius;
    double ry = radius;
    if (ratio < 1) {
        ry = static_cast<double>(radius) * ratio;
    } else {
        rx = static_cast<double>(radius) / ratio;
    }
    // Whole-pixel radii, halves to even: the integer midpoint ellipse.
    drawArc(centre, std::nearbyint(rx), std::nearbyint(ry), start.value_or(0.0f),
            end.value_or(static_cast<float>(TwoPi)), drawable(colour));
}

// A 4-connected span fill. The visited stamps let a fill whose colour differs from its border
// pass over pixels it has already painted without going round in circles.
void Graphics::paint(Point start, int colour, int border) {
    last_ = start;
    colour = drawable(colour);
    border = drawable(border);
    if (!inside(start.x, start.y) || screen_.at(start.x, start.y) == border) {
        return;
    }
    const std::size_t size = static_cast<std::size_t>(screen_.width) * screen_.height;
    if (visited_.size() != size) {
        visited_.assign(size, 0);
        stamp_ = 0;
    }
    if (++stamp_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0);
        stamp_ = 1;
    }
    const int width = screen_.width;
    auto open = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        return visited_[i] != stamp_ && screen_.pixels[i] != border;
    };

    std::vector<Point> seeds{start};
    while (!seeds.empty()) {
        const Point seed = seeds.back();
        seeds.pop_back();
        if (!open(seed.x, seed.y)) {
            continue;
        }
        int x0 = seed.x;
        int x1 = seed.x;
        while (x0 > left_ && open(x0 - 1, seed.y)) {
            --x0;
        }
        while (x1 < right_ && open(x1 + 1, seed.y)) {
            ++x1;
        }
        const std::size_t row = static_cast<std::size_t>(seed.y) * width;
        for (int x = x0; x <= x1; ++x) {
            visited_[row + x] = stamp_;
            screen_.pixels[row + x] = static_cast<std::uint8_t>(colour);
        }
        for (int y : {seed.y - 1, seed.y + 1}) {
            if (y < top_ || y > bottom_) {
                continue;
            }
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool o = open(x, y);
                if (o && !inRun) {
                    seeds.push_back({x, y});
                }
                inRun = o;
            }
        }
    }
    ++screen_.generation;
}

// Pixels beyond the screen read as black. A rectangle of more pixels than the screen could
// ever hold is no picture at all and gives an empty image.
Image Graphics::getImage(Point a, Point b) const {
    const std::int64_t width = std::llabs(std::int64_t{b.x} - a.x) + 1;
    const std::int64_t height = std::llabs(std::int64_t{b.y} - a.y) + 1;
    Image image;
    const std::int64_t most = std::int64_t{16} * screen_.width * screen_.height;
    if (width > most || height > most || width * height > most) {
        return image;
    }
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::int64_t sx = std::int64_t{x0} + x;
            const std::int64_t sy = std::int64_t{y0} + y;
            if (sx >= 0 && sy >= 0 && sx < screen_.width && sy < screen_.height) {
                image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                    screen_.at(static_cast<int>(sx), static_cast<int>(sy));
            }
        }
    }
    return image;
}

void Graphics::putImageXor(Point topLeft, const Image& image) {
    const std::uint8_t mask = static_cast<std::uint8_t>(profile_.colourCount - 1);
    for (int y = 0; y < image.height; ++y) {
        const std::int64_t sy = std::int64_t{topLeft.y} + y;
        if (sy < top_ || sy > bottom_) {
            continue;
        }
        for (int x = 0; x < image.width; ++x) {
            const std::int64_t sx = std::int64_t{topLeft.x} + x;
            if (sx < left_ || sx > right_) {
                continue;
            }
            std::uint8_t& target =
                screen_.pixels[static_cast<std::size_t>(sy) * screen_.width + sx];
            target ^= image.pixels[static_cast<std::size_t>(y) * image.width + x] & mask;
        }
    }
    ++screen_.generation;
}

void Graphics::setViewport(Point a, Point b, std::optional<int> fillColour) {
    left_ = std::max(0, std::min(a.x, b.x));
    right_ = std::min(screen_.width - 1, std::max(a.x, b.x));
    top_ = std::max(0, std::min(a.y, b.y));
    bottom_ = std::min(screen_.height - 1, std::max(a.y, b.y));
    if (fillColour) {
        fillClipped({left_, top_}, {right_, bottom_}, drawable(*fillColour));
    }
}

void Graphics::resetViewport() {
    Point keep = last_;
    reset();
    last_ = keep;
}

std::array<Point, 2> Graphics::clipped(Point a, Point b) const {
    return {Point{std::max(left_, std::min(a.x, b.x)), std::max(top_, std::min(a.y, b.y))},
            Point{std::min(right_, std::max(a.x, b.x)), std::min(bottom_, std::max(a.y, b.y))}};
}

void Graphics::clearViewport() {
    fillClipped({left_, top_}, {right_, bottom_}, 0);
}

Point Graphics::lastPoint() const {
    return last_;
}

} // namespace trainer
