// The scene's pixels, drawn on a bare Graphics: fills that stay inside their outlines, the flag
// image, the arm poses and the rest pose, for both editions.
#include "picture/SceneDrawing.h"
#include "device/Graphics.h"
#include "device/ScreenProfiles.h"
#include "picture/SceneLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace trainer {
namespace {

// All four edges belong to the box, so one with left equal to right still holds a column of
// pixels.
struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A black screen in memory with the drawing classes on top, so tests can read back what was
// painted. Member order matters: framebuffer() runs while graphics is being constructed and needs
// profile and fb, and scene is given graphics, layout and flag, which therefore stand before it.
class Canvas {
  public:
    explicit Canvas(Edition edition)
        : profile(profileOf(edition)), layout(sceneLayoutOf(edition)),
          graphics(framebuffer(), profile), scene(graphics, layout, flag) {}

    int at(int x, int y) const { return fb.at(x, y); }
    std::vector<std::uint8_t> pixels() const { return fb.pixels; }
    // Text rows count from 1 and are 8 pixels high: a window top of 28 leaves 27 * 8 = 216 pixel
    // rows.
    int pictureHeight() const { return (profile.windowTop - 1) * 8; } // above the text window

    const ScreenProfile& profile;
    const SceneLayout& layout;
    Framebuffer fb;
    Graphics graphics;
    Image flag;
    SceneDrawing<Graphics> scene;

    // The start-up order: flag, scene (text colour still the initial one), rest pose.
    void startUp() {
        // The flag comes first because the arms of the rest pose carry its image, and because the
        // screen is used to prepare it and is left black afterwards.
        scene.prepareFlag();
        scene.drawScene(profile.initialColour);
        scene.putFigureAtRest();
    }

  private:
    Framebuffer& framebuffer() {
        fb.width = profile.width;
        fb.height = profile.height;
        fb.pixels.assign(static_cast<std::size_t>(fb.width) * fb.height, 0);
        return fb;
    }
};

class PictureInBothEditions : public ::testing::TestWithParam<Edition> {};
INSTANTIATE_TEST_SUITE_P(Picture, PictureInBothEditions,
                         ::testing::Values(Edition::Hi, Edition::Lo), [](const auto& info) {
                             return info.param == Edition::Hi ? "EGA" : "CGA";
                         });

// ---- Flag image ------------------------------------------------------------------------

struct FlagShape {
    // Expected geometry of the flag in one edition. The corners are offsets within the image, and
    // the top corner on the screen is putAt plus top: 195 + 50 = 245 and 128 + 2 = 130 for the
    // larger flag, 98 + 24 = 122 and 73 + 1 = 74 for the smaller.
    int width, height;
    Point top, left, right, bottom; // corners, as image offsets
    int checkColour;                // upper-left and lower-right triangles
    Point putAt, topCornerOnScreen;
};
FlagShape flagShapeOf(Edition edition) {
    if (edition == Edition::Hi) {
        return {101, 87, {50, 2}, {2, 42}, {98, 42}, {50, 82}, 9, {195, 128}, {245, 130}};
    }
    return {51, 50, {24, 1}, {0, 24}, {48, 24}, {24, 47}, 3, {98, 73}, {122, 74}};
}

TEST_P(PictureInBothEditions, PreparingTheFlagLeavesTheScreenBlackAndKeepsTheCheckeredFlag) {
    Canvas c(GetParam());
    const FlagShape shape = flagShapeOf(GetParam());
    c.scene.prepareFlag();
    EXPECT_TRUE(std::all_of(c.fb.pixels.begin(), c.fb.pixels.end(), [](auto p) { return p == 0; }));

    const Image& flag = c.flag;
    ASSERT_EQ(flag.width, shape.width);
    ASSERT_EQ(flag.height, shape.height);
    auto pixel = [&](int x, int y) {
        return flag.pixels[static_cast<std::size_t>(y) * flag.width + x];
    };
    for (Point corner : {shape.top, shape.left, shape.right, shape.bottom}) {
        EXPECT_EQ(pixel(corner.x, corner.y), 2) << corner.x << "," << corner.y;
    }
    // Halfway between the centre and the middle of each side: one point in each triangle.
    const Point centre{shape.top.x, shape.left.y};
    auto quarter = [&](Point a, Point b) {
        // Averages the centre with the midpoint of the side from a to b. For the upper left side
        // of the larger flag that is x = (100 + 50 + 2) / 4 = 38 and y = (84 + 2 + 42) / 4 = 32,
        // well away from the lines.
        return Point{(2 * centre.x + a.x + b.x) / 4, (2 * centre.y + a.y + b.y) / 4};
    };
    const Point upperLeft = quarter(shape.top, shape.left);
    const Point upperRight = quarter(shape.top, shape.right);
    const Point lowerLeft = quarter(shape.bottom, shape.left);
    const Point lowerRight = quarter(shape.bottom, shape.right);
    EXPECT_EQ(pixel(upperLeft.x, upperLeft.y), shape.checkColour);
    EXPECT_EQ(pixel(lowerRight.x, lowerRight.y), shape.checkColour);
    EXPECT_EQ(pixel(upperRight.x, upperRight.y), 2);
    EXPECT_EQ(pixel(lowerLeft.x, lowerLeft.y), 2);
    for (Point outside : {Point{0, 0}, Point{shape.width - 1, 0}, Point{0, shape.height - 1},
                          Point{shape.width - 1, shape.height - 1}}) {
        EXPECT_EQ(pixel(outside.x, outside.y), 0);
    }
    // The flag holds nothing but its four triangles and its lines.
    const int coloured = static_cast<int>(
        std::count_if(flag.pixels.begin(), flag.pixels.end(), [](auto p) { return p != 0; }));
    // The area of a diamond is half the product of its diagonals: 96 * 80 / 2 = 3840 for the
    // larger flag, 48 * 46 / 2 = 1104 for the smaller. The tenth allowed either way leaves room
    // for pixels along the edges.
    const int diamond = (shape.right.x - shape.left.x) * (shape.bottom.y - shape.top.y) / 2;
    EXPECT_NEAR(coloured, diamond, diamond / 10);
}

TEST_P(PictureInBothEditions, TheFlagPutOnBlackHangsFromItsTopCornerAndTwiceRemovesIt) {
    Canvas c(GetParam());
    const FlagShape shape = flagShapeOf(GetParam());
    c.scene.prepareFlag();
    // XOR onto black gives the image's own colours, since 0 ^ p is p. The same call again at the
    // same place gives p ^ p, which is 0, so the second put clears the flag.
    c.graphics.putImageXor(shape.putAt, c.flag);
    const Point top = shape.topCornerOnScreen;
    EXPECT_EQ(c.at(top.x, top.y), 2);
    for (int x = 0; x < c.fb.width; ++x) {
        for (int y = 0; y < top.y; ++y) {
            ASSERT_EQ(c.at(x, y), 0) << x << "," << y;
        }
    }
    c.graphics.putImageXor(shape.putAt, c.flag);
    EXPECT_TRUE(std::all_of(c.fb.pixels.begin(), c.fb.pixels.end(), [](auto p) { return p == 0; }));
}

// ---- Fills stay inside their outlines ----------------------------------------------------

// Plays the strokes one by one; every fill may change only pixels inside the box of the
// outline drawn since the fill before it (fills that follow each other share that outline).
void expectFillsStayInsideTheirOutlines(Canvas& c, std::span<const Stroke> strokes,
                                        bool everyFillPaints) {
    // Starts as an empty box that holds no pixel; through min and max the first changed pixel
    // becomes both of its corners.
    Box outline{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool afterFill = true;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& s = strokes[i];
        const std::vector<std::uint8_t> before = c.pixels();
        drawStrokes(c.graphics, strokes.subspan(i, 1), c.profile.initialColour);
        if (s.kind != StrokeKind::Fill) {
            // A new outline begins with the first stroke after a fill that is not a fill itself.
            // Resetting at the fill would leave the second of two neighbouring fills without a box
            // to be held in.
            if (afterFill) {
                outline = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            }
            afterFill = false;
        } else {
            afterFill = true;
        }
        int changed = 0;
        for (int y = 0; y < c.fb.height; ++y) {
            for (int x = 0; x < c.fb.width; ++x) {
                if (c.fb.at(x, y) == before[static_cast<std::size_t>(y) * c.fb.width + x]) {
                    continue;
                }
                ++changed;
                if (s.kind == StrokeKind::Fill) {
                    ASSERT_TRUE(outline.holds(x, y))
                        << "fill " << i << " from (" << s.a.x << "," << s.a.y << ") reached (" << x
                        << "," << y << ")";
                } else {
                    outline = {std::min(outline.left, x), std::min(outline.top, y),
                               std::max(outline.right, x), std::max(outline.bottom, y)};
                }
            }
        }
        // A fill whose start pixel already has the border colour is exempt: it has no area to
        // spread into, so an unchanged screen is no failure there.
        const int startColour = before[static_cast<std::size_t>(s.a.y) * c.fb.width + s.a.x];
        if (s.kind == StrokeKind::Fill && everyFillPaints && startColour != s.border) {
            EXPECT_GT(changed, 0) << "fill " << i << " from (" << s.a.x << "," << s.a.y << ")";
        }
    }
}

TEST_P(PictureInBothEditions, NoFillOfTheFlagOrTheSceneLeaks) {
    Canvas c(GetParam());
    expectFillsStayInsideTheirOutlines(c, c.layout.flagDrawing, true);
    // The flag's strokes were drawn on the same screen; left there, they could stop the scene's
    // fills early or blur what a stroke changes.
    c.graphics.clearViewport();
    expectFillsStayInsideTheirOutlines(c, c.layout.scene, true);
}

// Every fill of the EGA scene starts inside its shape, the neckerchief's two halves included.
TEST(ScenePixels, EveryFillOfTheEgaSceneStartsOffItsOutline) {
    Canvas c(Edition::Hi);
    for (std::size_t i = 0; i < c.layout.scene.size(); ++i) {
        const Stroke& s = c.layout.scene[i];
        if (s.kind == StrokeKind::Fill) {
            // This has to look before the stroke is drawn, because afterwards the start pixel
            // holds the fill's own colour.
            EXPECT_NE(c.at(s.a.x, s.a.y), s.border) << "fill " << i;
        }
        drawStrokes(c.graphics, c.layout.scene.subspan(i, 1), c.profile.initialColour);
    }
}

// The parts of the figure, by the pixels they may cover.
std::vector<Box> figureOf(Edition edition) {
    // The boxes hold, in order, head and hat, body, left arm with flag, right arm with flag, and
    // the row of Morse signs. They overlap where parts meet. The arm boxes end with the lowered
    // flags: an image 101 wide and 87 high put at (195, 128) reaches x = 295 and y = 214.
    if (edition == Edition::Hi) {
        return {{245, 0, 395, 94},
                {245, 86, 395, 200},
                {195, 86, 295, 214},
                {345, 86, 445, 214},
                {10, 260, 580, 270}};
    }
    return {{117, 0, 203, 54},
            {122, 49, 198, 114},
            {98, 49, 148, 122},
            {172, 49, 222, 122},
            {5, 126, 290, 132}};
}

TEST_P(PictureInBothEditions, AfterTheSceneAndTheRestPoseNothingOutsideTheFigureIsColoured) {
    Canvas c(GetParam());
    c.startUp();
    const std::vector<Box> figure = figureOf(GetParam());
    int outside = 0;
    for (int y = 0; y < c.fb.height; ++y) {
        for (int x = 0; x < c.fb.width; ++x) {
            const bool inFigure = std::any_of(figure.begin(), figure.end(),
                                              [&](const Box& b) { return b.holds(x, y); });
            outside += !inFigure && c.at(x, y) != 0;
        }
    }
    EXPECT_EQ(outside, 0);
    const int maxColour = *std::max_element(c.fb.pixels.begin(), c.fb.pixels.end());
    EXPECT_LT(maxColour, c.profile.colourCount);
}

TEST(ScenePixels, TheEgaFigureHasItsColoursWhereItsPartsAre) {
    Canvas c(Edition::Hi);
    c.startUp();
    // Sides are named in two ways: the eyes as the figure's own, so the left eye lies right of the
    // middle at x = 334, and the arms and flags as seen on the screen, with the left arm at x =
    // 250.
    const struct {
        const char* part;
        Point at;
        int colour;
    } cases[] = {
        {"body", {320, 125}, 3},
        {"head", {320, 57}, 8},
        {"hat", {320, 33}, 1},
        {"left eye", {334, 54}, 1},
        {"right eye", {306, 54}, 1},
        {"badge centre", {348, 122}, 9},
        {"badge", {350, 124}, 5},
        {"woggle", {320, 98}, 10},
        {"neckerchief left", {317, 110}, 4},
        {"neckerchief right", {322, 110}, 7},
        {"left flag, upper left", {235, 160}, 9},
        {"left flag, upper right", {255, 160}, 2},
        {"right flag, upper left", {385, 160}, 9},
        {"right flag, upper right", {405, 160}, 2},
        {"left arm", {250, 100}, 3},
        {"right arm", {390, 100}, 3},
        {"hat band", {320, 41}, 6},
        {"Morse dash", {35, 265}, 9},
        {"Morse dot", {575, 265}, 9},
        {"beside the head", {200, 40}, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c.at(k.at.x, k.at.y), k.colour) << k.part;
    }
    // Both halves of the neckerchief are filled, not just outlined.
    int left = 0, right = 0;
    for (int y = 96; y <= 130; ++y) {
        for (int x = 310; x <= 330; ++x) {
            left += c.at(x, y) == 4;
            right += c.at(x, y) == 7;
        }
    }
    EXPECT_GT(left, 80);
    EXPECT_GT(right, 80);
    // With the text window cleared, most of the picture area is still black.
    int black = 0;
    for (int y = 0; y < c.pictureHeight(); ++y) {
        for (int x = 0; x < c.fb.width; ++x) {
            black += c.at(x, y) == 0;
        }
    }
    EXPECT_EQ(c.pictureHeight() * c.fb.width, 138240);
    // Counts from 112500 to 117500 pass, so small changes to the drawing are tolerated, while a
    // fill that spreads over the background is not.
    EXPECT_NEAR(black, 115000, 2500);
}

TEST(ScenePixels, TheCgaFigureDrawsEgaColoursSixToNineAsWhite) {
    Canvas c(Edition::Lo);
    c.startUp();
    const struct {
        const char* part;
        Point at;
        int colour;
    } cases[] = {
        {"body", {160, 71}, 1},
        {"head", {160, 33}, 3},
        {"hat", {160, 19}, 1},
        {"left eye", {167, 31}, 1},
        {"right eye", {153, 31}, 1},
        {"badge pixel", {174, 70}, 3},
        {"badge pixel", {173, 69}, 3},
        {"badge", {174, 72}, 2},
        {"hat band", {160, 24}, 3},
        {"Morse dash", {20, 129}, 3},
        {"Morse dot", {287, 129}, 3},
        {"left pocket", {142, 64}, 0},
        {"left flag, upper left", {117, 88}, 3},
        {"left flag, upper right", {127, 88}, 2},
        {"left arm", {125, 57}, 1},
        {"right arm", {195, 57}, 1},
        {"beside the head", {100, 20}, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c.at(k.at.x, k.at.y), k.colour) << k.part;
    }
}

// ---- Arms --------------------------------------------------------------------------------

struct Sides {
    // The separator's x at row y, from its two end points.
    static double separatorX(const Segment& s, int y) {
        // Linear interpolation along the segment, so its ends must differ in y. One factor is
        // turned into double, otherwise whole-number division would drop the fraction: from (0, 0)
        // to (10, 20) the result at y = 5 is 2.5. Rows beyond the ends continue the same line.
        return s.from.x + (s.to.x - s.from.x) * double(y - s.from.y) / (s.to.y - s.from.y);
    }
};

// One full signal with the left arm, from lowered through raised and back. It starts from the arm
// being down, and both erasing calls name the pose that was drawn last.
void dot(SceneDrawing<Graphics>& scene) {
    scene.eraseArm(ArmSide::Left, ArmPose::Down);
    scene.drawArm(ArmSide::Left, ArmPose::Up);
    scene.eraseArm(ArmSide::Left, ArmPose::Up);
    scene.drawArm(ArmSide::Left, ArmPose::Down);
}

// Starts from both arms down and erases both before either is raised. Followed by lowerBoth it
// makes a complete dash.
void raiseBoth(SceneDrawing<Graphics>& scene) {
    scene.eraseArm(ArmSide::Left, ArmPose::Down);
    scene.eraseArm(ArmSide::Right, ArmPose::Down);
    scene.drawArm(ArmSide::Left, ArmPose::Up);
    scene.drawArm(ArmSide::Right, ArmPose::Up);
}

void lowerBoth(SceneDrawing<Graphics>& scene) {
    scene.eraseArm(ArmSide::Left, ArmPose::Up);
    scene.eraseArm(ArmSide::Right, ArmPose::Up);
    scene.drawArm(ArmSide::Left, ArmPose::Down);
    scene.drawArm(ArmSide::Right, ArmPose::Down);
}

TEST_P(PictureInBothEditions, DotsAndDashesLeaveThePictureExactlyAsItWas) {
    Canvas c(GetParam());
    c.startUp();
    const std::vector<std::uint8_t> atRest = c.pixels();
    dot(c.scene);
    EXPECT_EQ(c.pixels(), atRest);
    raiseBoth(c.scene);
    EXPECT_NE(c.pixels(), atRest);
    lowerBoth(c.scene);
    EXPECT_EQ(c.pixels(), atRest);
    // Repetition brings out leftovers that build up slowly: the picture has to be the same after
    // 100 more rounds as after one.
    for (int i = 0; i < 100; ++i) {
        dot(c.scene);
        raiseBoth(c.scene);
        lowerBoth(c.scene);
    }
    EXPECT_EQ(c.pixels(), atRest);
}

TEST_P(PictureInBothEditions, ADotNeverTouchesTheRightArm) {
    Canvas c(GetParam());
    c.startUp();
    const std::vector<std::uint8_t> atRest = c.pixels();
    auto rightHalfUnchanged = [&] {
        for (int y = 0; y < c.fb.height; ++y) {
            for (int x = c.fb.width / 2; x < c.fb.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * c.fb.width + x;
                if (c.fb.pixels[i] != atRest[i]) {
                    return false;
                }
            }
        }
        return true;
    };
    // The right half is compared after each of the four steps, because a disturbance that a later
    // step repairs would not show at the end.
    c.scene.eraseArm(ArmSide::Left, ArmPose::Down);
    EXPECT_TRUE(rightHalfUnchanged());
    c.scene.drawArm(ArmSide::Left, ArmPose::Up);
    EXPECT_TRUE(rightHalfUnchanged());
    EXPECT_NE(c.pixels(), atRest);
    c.scene.eraseArm(ArmSide::Left, ArmPose::Up);
    EXPECT_TRUE(rightHalfUnchanged());
    c.scene.drawArm(ArmSide::Left, ArmPose::Down);
    EXPECT_TRUE(rightHalfUnchanged());
}

TEST_P(PictureInBothEditions, ASignalLeftWithAnArmUpIsMendedByTheNextCompleteOne) {
    // Each entry breaks off a signal at a different point. The complete dash that follows begins
    // by erasing both arms in the Down pose, although one or both are up or missing, and still has
    // to end in the exact rest picture.
    const std::function<void(SceneDrawing<Graphics>&)> interrupted[] = {
        [](auto& s) { // a dot left while the arm was up
            s.eraseArm(ArmSide::Left, ArmPose::Down);
            s.drawArm(ArmSide::Left, ArmPose::Up);
        },
        [](auto& s) { raiseBoth(s); },
        [](auto& s) { // a dash left half-way through lowering
            raiseBoth(s);
            s.eraseArm(ArmSide::Left, ArmPose::Up);
            s.eraseArm(ArmSide::Right, ArmPose::Up);
            s.drawArm(ArmSide::Left, ArmPose::Down);
        },
    };
    for (const auto& cut : interrupted) {
        Canvas c(GetParam());
        c.startUp();
        const std::vector<std::uint8_t> atRest = c.pixels();
        cut(c.scene);
        raiseBoth(c.scene);
        lowerBoth(c.scene);
        EXPECT_EQ(c.pixels(), atRest);
    }
}

TEST_P(PictureInBothEditions, TheRestPoseIsTheSameFromArmsUpArmsDownOrNoArms) {
    Canvas c(GetParam());
    c.startUp();
    const std::vector<std::uint8_t> atRest = c.pixels();
    c.scene.putFigureAtRest();
    EXPECT_EQ(c.pixels(), atRest);
    raiseBoth(c.scene);
    c.scene.putFigureAtRest();
    EXPECT_EQ(c.pixels(), atRest);
    c.scene.eraseArm(ArmSide::Left, ArmPose::Up); // right up, left gone
    c.scene.putFigureAtRest();
    EXPECT_EQ(c.pixels(), atRest);

    Canvas fresh(GetParam());
    fresh.scene.prepareFlag();
    fresh.scene.drawScene(fresh.profile.initialColour);
    fresh.scene.putFigureAtRest();
    EXPECT_EQ(fresh.pixels(), atRest);
}

TEST_P(PictureInBothEditions, ErasingAnArmTakesOnlyWhatLiesBeyondItsSeparator) {
    for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
        for (ArmPose pose : {ArmPose::Down, ArmPose::Up}) {
            Canvas c(GetParam());
            c.startUp();
            // The figure rests with its arms down, so the raised pose has to be drawn before it
            // can be erased. The other arm stays down.
            if (pose == ArmPose::Up) {
                c.scene.eraseArm(side, ArmPose::Down);
                c.scene.drawArm(side, ArmPose::Up);
            }
            const std::vector<std::uint8_t> before = c.pixels();
            c.scene.eraseArm(side, pose);
            const Segment& separator = c.layout.separator(side);
            int erased = 0;
            for (int y = 0; y < c.fb.height; ++y) {
                for (int x = 0; x < c.fb.width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * c.fb.width + x;
                    if (c.fb.pixels[i] == before[i]) {
                        continue;
                    }
                    ++erased;
                    EXPECT_EQ(c.fb.pixels[i], 0);
                    // Rows above the start of the separator count as the arm's side across the
                    // whole width. From there down a pixel has to be on the arm's side of the
                    // line, with half a pixel allowed because the line's x is fractional while
                    // pixels are whole.
                    const bool onArmSide =
                        y < separator.from.y ||
                        (side == ArmSide::Left ? x <= Sides::separatorX(separator, y) + 0.5
                                               : x >= Sides::separatorX(separator, y) - 0.5);
                    ASSERT_TRUE(onArmSide) << x << "," << y;
                }
            }
            // The arm and its flag are gone: only the black separator line stays of it.
            EXPECT_GT(erased, 300);
        }
    }
}

TEST(ScenePixels, ErasingAnEgaArmLeavesBodyPocketsAndNeckerchiefAlone) {
    Canvas c(Edition::Hi);
    c.startUp();
    // Two pockets, the neckerchief and the core of the body. The pockets mirror each other about x
    // = 320: 285 + 355 and 299 + 341 both give 640. The last box overlaps the others, but the
    // third reaches higher, taking in rows 83 to 86.
    const Box untouched[] = {
        {285, 112, 299, 125}, {341, 112, 355, 125}, {300, 83, 340, 130}, {280, 87, 360, 140}};
    const std::vector<std::uint8_t> before = c.pixels();
    c.scene.eraseArm(ArmSide::Left, ArmPose::Down);
    c.scene.eraseArm(ArmSide::Right, ArmPose::Down);
    for (const Box& b : untouched) {
        for (int y = b.top; y <= b.bottom; ++y) {
            for (int x = b.left; x <= b.right; ++x) {
                ASSERT_EQ(c.fb.pixels[static_cast<std::size_t>(y) * c.fb.width + x],
                          before[static_cast<std::size_t>(y) * c.fb.width + x])
                    << x << "," << y;
            }
        }
    }
}

// ---- The CGA tables are the EGA drawing scaled ------------------------------------------

int halved(int x) {
    // In the default rounding mode nearbyint takes a tie to the even neighbour, where std::round
    // would go away from zero and make 245 into 123. Dividing by 2.0f keeps the half that
    // whole-number division would lose.
    return static_cast<int>(std::nearbyint(x / 2.0f));
}
int scaledY(float y) {
    // Heights shrink by 4/7: the flag's top corner at y = 130 gives about 74.29 and so 74. The
    // cast brings the product to single precision before it is rounded.
    const float verticalScale = 4.0f / 7.0f;
    return static_cast<int>(std::nearbyint(static_cast<float>(y * verticalScale)));
}
Point scaled(Point p) {
    return {halved(p.x), scaledY(static_cast<float>(p.y))};
}

TEST(CgaLayout, HalvesGoToTheEvenPixel) {
    EXPECT_EQ(halved(245), 122); // 122.5
    EXPECT_EQ(halved(195), 98);  // 97.5
    EXPECT_EQ(layout::cgaScene.arm(ArmSide::Left, ArmPose::Down).outline[0].x, 122);
    EXPECT_EQ(layout::cgaScene.arm(ArmSide::Left, ArmPose::Down).flagAt.x, 98);
}

TEST(CgaLayout, ArmPointsAndSeparatorsAreTheScaledEgaOnesSaveOneFillPoint) {
    for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
        for (ArmPose pose : {ArmPose::Down, ArmPose::Up}) {
            const ArmLayout& ega = layout::egaScene.arm(side, pose);
            const ArmLayout& cga = layout::cgaScene.arm(side, pose);
            EXPECT_EQ(cga.flagAt, scaled(ega.flagAt));
            EXPECT_EQ(cga.erasePoint, scaled(ega.erasePoint));
            EXPECT_EQ(cga.outline[0], scaled(ega.outline[0]));
            // The fill point of the lowered left arm is the one exception. Comparing the equality
            // with !tuned checks both directions: the other three must match the scaled point, and
            // this one must differ.
            const bool tuned = side == ArmSide::Left && pose == ArmPose::Down;
            EXPECT_EQ(cga.fillPoint == scaled(ega.fillPoint), !tuned);
        }
        EXPECT_EQ(layout::cgaScene.separator(side).to, scaled(layout::egaScene.separator(side).to));
    }
    EXPECT_EQ(layout::cgaScene.arm(ArmSide::Left, ArmPose::Down).fillPoint, (Point{124, 54}));
}

int cgaColourOf(int egaColour) {
    // The table takes EGA colours 0 to 10 to the four CGA ones: 3 becomes 1, 5 becomes 2, 6 to 9
    // become 3 and 10 becomes 0. CurrentColour is tested first so that it is not used as an index.
    constexpr int map[] = {0, 1, 2, 1, 2, 2, 3, 3, 3, 3, 0};
    return egaColour == CurrentColour ? 0 : map[egaColour];
}

// Head, eyes, mouth, hat and body come first in both tables, stroke for stroke.
TEST(CgaLayout, TheFigureUpToTheBodyIsTheScaledEgaFigureSaveTheHatDents) {
    // Index of the stroke that fills the body, so the loop compares 22 strokes. The assertion
    // after it stops the test if the table is reordered and another kind of stroke stands there.
    const std::size_t bodyFill = 21;
    ASSERT_EQ(layout::egaSceneStrokes[bodyFill].kind, StrokeKind::Fill);
    for (std::size_t i = 0; i <= bodyFill; ++i) {
        const Stroke& ega = layout::egaSceneStrokes[i];
        const Stroke& cga = layout::cgaSceneStrokes[i];
        ASSERT_EQ(cga.kind, ega.kind) << i;
        EXPECT_EQ(cga.a, scaled(ega.a)) << i;
        if (ega.kind == StrokeKind::Line) {
            EXPECT_EQ(cga.b, scaled(ega.b)) << i;
        }
        EXPECT_EQ(cga.colour, cgaColourOf(ega.colour)) << i;
        EXPECT_EQ(cga.aspect, ega.aspect) << i;
        // The dents are the arcs centred at y = 3. Their radius must differ from the scaled one,
        // and their start and end are not compared. Other radii follow the vertical scale, so 35
        // would become 20.
        const bool dent = ega.kind == StrokeKind::Arc && ega.a.y == 3;
        EXPECT_EQ(cga.radius == static_cast<float>(scaledY(ega.radius)), !dent) << i;
        if (!dent) {
            EXPECT_EQ(cga.start, ega.start) << i;
            EXPECT_EQ(cga.end, ega.end) << i;
        }
    }
}

} // namespace
} // namespace trainer
