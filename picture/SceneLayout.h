#pragma once

#include "device/Geometry.h"
#include "device/ScreenProfile.h"
#include "picture/ScenePicture.h"
#include "picture/Stroke.h"

#include <array>
#include <span>

namespace trainer {

// One pose of one arm: a filled outline that closes against the body, with the flag at the
// hand. The erase point lies inside the arm of this pose only.
struct ArmLayout {
    std::array<Point, 4> outline; // drawn as three joined lines
    Point fillPoint;
    Point flagAt; // top-left corner of the flag image
    Point erasePoint;
};

struct Segment {
    Point from;
    Point to;
};

// Everything an edition's picture is drawn from.
struct SceneLayout {
    std::span<const Stroke> flagDrawing; // the flag, drawn once to be captured
    Point flagCorner1;                   // captured rectangle; its top-left corner
    Point flagCorner2;
    std::span<const Stroke> scene; // the figure and the title page's Morse row
    int armColour;
    std::array<std::array<ArmLayout, 2>, 2> arms; // [side][pose]
    std::array<Segment, 2> separators;            // [side], drawn in colour 0

    const ArmLayout& arm(ArmSide side, ArmPose pose) const {
        return arms[static_cast<int>(side)][static_cast<int>(pose)];
    }
    const Segment& separator(ArmSide side) const { return separators[static_cast<int>(side)]; }
};

namespace layout {

using namespace strokes;

// Angles of the drawing, in radians as single-precision values.
inline constexpr float A0 = 0.0f;
inline constexpr float A20 = 0.349066f;
inline constexpr float A30 = 0.523599f;
inline constexpr float A45 = 0.785398f;
inline constexpr float A60 = 1.047198f;
inline constexpr float A90 = 1.570796f;
inline constexpr float A120 = 2.094395f;
inline constexpr float A135 = 2.356195f;
inline constexpr float A150 = 2.617994f;
inline constexpr float A160 = 2.792527f;
inline constexpr float A180 = 3.141593f;
inline constexpr float A202 = 3.534292f; // 202.5 degrees
inline constexpr float A213 = 3.730642f; // 213.75
inline constexpr float A247 = 4.319690f; // 247.5
inline constexpr float A258 = 4.516040f; // 258.75
inline constexpr float A270 = 4.712389f;
inline constexpr float A281 = 4.908739f; // 281.25
inline constexpr float A292 = 5.105089f; // 292.5
inline constexpr float A323 = 5.652062f; // 323.84
inline constexpr float A337 = 5.890487f; // 337.5

// ---- The EGA picture, 640 x 350 --------------------------------------------------------

inline constexpr std::array egaFlagDrawing{
    line({245, 220}, {245, 180}, 2), lineTo({197, 220}, 2), lineTo({293, 220}, 2),
    lineTo({245, 260}, 2),           lineTo({245, 180}, 2), lineTo({293, 220}, 2),
    lineTo({197, 220}, 2),           lineTo({245, 260}, 2), fill({240, 215}, 9, 2),
    fill({250, 225}, 9, 2),          fill({250, 215}, 2),   fill({240, 225}, 2),
};

inline constexpr std::array egaSceneStrokes{
    // head
    circle({320, 59}, 35, 8),
    fill({320, 57}, 8),
    // eyes
    circle({334, 54}, 4, 1),
    fill({334, 54}, 1),
    circle({306, 54}, 4, 1),
    fill({306, 54}, 1),
    // mouth
    arc({320, 65}, 20, A202, A337, 0.5f, 2),
    arc({320, 65}, 21, A202, A337, 0.53f, 2),
    arc({320, 65}, 21, A202, A337, 0.55f, 2),
    // hat: brim, the two dents of the crown, its sides, one fill for all of it, the band
    arc({320, 43}, 75, A90, A60, 0.07f, 1),
    arc({280, 3}, 43, A270, A337, 0.5f, 1),
    arc({360, 3}, 43, A202, A270, 0.5f, 1),
    line({280, 25}, {280, 40}, 1),
    line({360, 25}, {360, 40}, 1),
    fill({320, 33}, 1),
    arc({320, 40}, 40, A180, A0, 0.06f, 6),
    arc({320, 39}, 40, A180, A0, 0.06f, 6),
    arc({320, 38}, 40, A180, A0, 0.06f, 6),
    // body
    line({245, 86}, {395, 86}, 3),
    lineTo({320, 200}, 3),
    lineTo({245, 86}, 3),
    fill({320, 125}, 3),
    // left pocket: its first line in a fixed colour, the rest in the text colour
    line({285, 112}, {285, 125}, 1),
    lineTo({299, 125}, CurrentColour),
    lineTo({299, 112}, CurrentColour),
    lineTo({285, 112}, CurrentColour),
    line({299, 115}, {293, 118}, CurrentColour),
    lineTo({285, 114}, CurrentColour),
    // right pocket
    line({355, 112}, {355, 125}, CurrentColour),
    lineTo({341, 125}, CurrentColour),
    lineTo({341, 112}, CurrentColour),
    lineTo({355, 112}, CurrentColour),
    line({341, 114}, {349, 118}, CurrentColour),
    lineTo({355, 115}, CurrentColour),
    // badge
    circle({348, 122}, 4, 5),
    fill({348, 122}, 5),
    pixel({348, 122}, 9),
    pixel({347, 121}, 9),
    pixel({349, 121}, 9),
    pixel({348, 123}, 9),
    // neckerchief, left half; its lower arc ends two pixels short of the inner line that
    // starts beside it at y 100, and the short line along y 100 closes the gap for the fill
    arc({320, 86}, 8, A160, A247, 0.7f, 4),
    arc({320, 86}, 13, A160, A247, 0.7f, 4),
    arc({310, 100}, 12, A0, A60, 1.1f, 4),
    arc({300, 112}, 25, A30, A45, 1.2f, 4),
    line({320, 96}, {318, 130}, 4),
    line({316, 100}, {317, 128}, 4),
    line({318, 100}, {316, 100}, 4),
    arc({320, 59}, 36, A247, A258, 4),
    fill({318, 98}, 4),
    // neckerchief, right half, closed the same way
    arc({320, 86}, 8, A292, A20, 0.7f, 7),
    arc({320, 86}, 13, A292, A20, 0.7f, 7),
    arc({330, 100}, 12, A120, A180, 1.1f, 7),
    arc({340, 112}, 25, A135, A150, 1.2f, 7),
    line({319, 96}, {322, 130}, 7),
    line({324, 100}, {323, 128}, 7),
    line({322, 100}, {324, 100}, 7),
    arc({320, 59}, 36, A281, A292, 7),
    fill({320, 98}, 7),
    // woggle
    arc({320, 94}, 14, A247, A292, 0.4f, 10),
    arc({320, 90}, 14, A247, A292, 0.4f, 10),
    line({315, 96}, {315, 99}, 10),
    line({325, 96}, {325, 99}, 10),
    fill({320, 98}, 10),
    // the title page's Morse row
    box({10, 260}, {60, 270}, 9),
    box({70, 260}, {120, 270}, 9),
    box({170, 260}, {220, 270}, 9),
    box({230, 260}, {280, 270}, 9),
    box({290, 260}, {340, 270}, 9),
    circle({385, 265}, 5, 9),
    fill({385, 265}, 9),
    box({395, 260}, {445, 270}, 9),
    circle({455, 265}, 5, 9),
    fill({455, 265}, 9),
    circle({500, 265}, 5, 9),
    fill({500, 265}, 9),
    circle({515, 265}, 5, 9),
    fill({515, 265}, 9),
    circle({530, 265}, 5, 9),
    fill({530, 265}, 9),
    circle({575, 265}, 5, 9),
    fill({575, 265}, 9),
};

inline constexpr SceneLayout egaScene{
    .flagDrawing = egaFlagDrawing,
    .flagCorner1 = {195, 178},
    .flagCorner2 = {295, 264},
    .scene = egaSceneStrokes,
    .armColour = 3,
    .arms = {{
        {{
            {{{{245, 86}, {245, 129}, {255, 137}, {265, 86}}}, {247, 90}, {195, 128}, {247, 100}},
            {{{{245, 86}, {204, 86}, {194, 94}, {280, 100}}}, {240, 90}, {105, 44}, {240, 90}},
        }},
        {{
            {{{{395, 86}, {395, 129}, {385, 137}, {375, 86}}}, {394, 90}, {345, 128}, {393, 100}},
            {{{{395, 86}, {436, 86}, {446, 94}, {360, 100}}}, {400, 90}, {435, 44}, {400, 90}},
        }},
    }},
    .separators = {{{{244, 86}, {319, 200}}, {{396, 86}, {321, 200}}}},
};

// ---- The CGA picture, 320 x 200: the EGA drawing with x halved and y and radii times 4/7,
// rounded half to even, in four colours (EGA 0 to 10 become 0 1 2 1 2 2 3 3 3 3 0, the text
// colour 0), with values of its own where the scaled drawing did not hold together: the hat's
// dents, one fill point, the badge's pixels, the neckerchief's extra arcs and line, and the
// Morse row moved up onto the text window.

inline constexpr std::array cgaFlagDrawing{
    line({122, 126}, {122, 103}, 2),
    lineTo({98, 126}, 2),
    lineTo({146, 126}, 2),
    lineTo({122, 149}, 2),
    lineTo({122, 103}, 2),
    lineTo({146, 126}, 2),
    lineTo({98, 126}, 2),
    lineTo({122, 149}, 2),
    fill({120, 123}, 3, 2),
    fill({125, 129}, 3, 2),
    fill({125, 123}, 2),
    fill({120, 129}, 2),
};

inline constexpr std::array cgaSceneStrokes{
    // head
    circle({160, 34}, 20, 3),
    fill({160, 33}, 3),
    // eyes
    circle({167, 31}, 2, 1),
    fill({167, 31}, 1),
    circle({153, 31}, 2, 1),
    fill({153, 31}, 1),
    // mouth
    arc({160, 37}, 11, A202, A337, 0.5f, 2),
    arc({160, 37}, 12, A202, A337, 0.53f, 2),
    arc({160, 37}, 12, A202, A337, 0.55f, 2),
    // hat; the dents are shorter and smaller than scaled, so that they meet
    arc({160, 25}, 43, A90, A60, 0.07f, 1),
    arc({140, 2}, 24, A270, A323, 0.5f, 1),
    arc({180, 2}, 24, A213, A270, 0.5f, 1),
    line({140, 14}, {140, 23}, 1),
    line({180, 14}, {180, 23}, 1),
    fill({160, 19}, 1),
    arc({160, 23}, 23, A180, A0, 0.06f, 3),
    arc({160, 22}, 23, A180, A0, 0.06f, 3),
    arc({160, 22}, 23, A180, A0, 0.06f, 3),
    // body
    line({122, 49}, {198, 49}, 1),
    lineTo({160, 114}, 1),
    lineTo({122, 49}, 1),
    fill({160, 71}, 1),
    // left pocket
    line({142, 64}, {142, 71}, 0),
    line({142, 71}, {150, 71}, 0),
    lineTo({150, 64}, 0),
    lineTo({142, 64}, 0),
    line({150, 66}, {146, 67}, 0),
    lineTo({142, 65}, 0),
    // right pocket
    line({178, 64}, {178, 71}, 0),
    lineTo({170, 71}, 0),
    lineTo({170, 64}, 0),
    lineTo({178, 64}, 0),
    line({170, 65}, {174, 67}, 0),
    lineTo({178, 66}, 0),
    // badge
    circle({174, 70}, 2, 2),
    fill({174, 70}, 2),
    pixel({174, 70}, 3),
    pixel({173, 69}, 3),
    pixel({175, 69}, 3),
    pixel({174, 70}, 3),
    // neckerchief, left half: a middle arc and a second line more than scaled
    arc({160, 49}, 5, A160, A247, 0.7f, 2),
    arc({160, 49}, 6, A160, A247, 0.7f, 2),
    arc({160, 49}, 7, A160, A247, 0.7f, 2),
    arc({155, 57}, 7, A0, A60, 1.1f, 2),
    arc({150, 64}, 14, A30, A45, 1.2f, 2),
    line({160, 55}, {159, 74}, 2),
    line({159, 56}, {159, 74}, 2),
    line({158, 57}, {158, 73}, 2),
    arc({160, 34}, 21, A247, A258, 2),
    fill({159, 56}, 2),
    // neckerchief, right half
    arc({160, 49}, 5, A292, A20, 0.7f, 3),
    arc({160, 49}, 6, A292, A20, 0.7f, 3),
    arc({160, 49}, 7, A292, A20, 0.7f, 3),
    arc({165, 57}, 7, A120, A180, 1.1f, 3),
    arc({170, 64}, 14, A135, A150, 1.2f, 3),
    line({160, 55}, {161, 74}, 3),
    line({162, 57}, {162, 73}, 3),
    arc({160, 34}, 21, A281, A292, 3),
    fill({160, 56}, 3),
    // woggle
    arc({160, 54}, 8, A247, A292, 0.4f, 0),
    arc({160, 51}, 8, A247, A292, 0.4f, 0),
    line({158, 55}, {158, 57}, 0),
    line({162, 55}, {162, 57}, 0),
    fill({160, 56}, 0),
    // the title page's Morse row, over text rows 16 and 17
    box({5, 126}, {30, 132}, 3),
    box({35, 126}, {60, 132}, 3),
    box({85, 126}, {110, 132}, 3),
    box({115, 126}, {140, 132}, 3),
    box({145, 126}, {170, 132}, 3),
    circle({192, 129}, 3, 3),
    fill({192, 129}, 3),
    box({197, 126}, {222, 132}, 3),
    circle({227, 129}, 3, 3),
    fill({227, 129}, 3),
    circle({249, 129}, 3, 3),
    fill({249, 129}, 3),
    circle({257, 129}, 3, 3),
    fill({257, 129}, 3),
    circle({265, 129}, 3, 3),
    fill({265, 129}, 3),
    circle({287, 129}, 3, 3),
    fill({287, 129}, 3),
};

inline constexpr SceneLayout cgaScene{
    .flagDrawing = cgaFlagDrawing,
    .flagCorner1 = {98, 102},
    .flagCorner2 = {148, 151},
    .scene = cgaSceneStrokes,
    .armColour = 1,
    .arms = {{
        {{
            {{{{122, 49}, {122, 74}, {127, 79}, {132, 49}}}, {124, 54}, {98, 73}, {124, 57}},
            {{{{122, 49}, {101, 49}, {96, 54}, {140, 57}}}, {120, 51}, {52, 25}, {120, 51}},
        }},
        {{
            {{{{198, 49}, {198, 74}, {193, 79}, {188, 49}}}, {197, 51}, {172, 73}, {196, 57}},
            {{{{198, 49}, {218, 49}, {223, 54}, {180, 57}}}, {200, 51}, {218, 25}, {200, 51}},
        }},
    }},
    .separators = {{{{122, 49}, {160, 114}}, {{198, 49}, {160, 114}}}},
};

} // namespace layout

inline const SceneLayout& sceneLayoutOf(Edition edition) {
    return edition == Edition::Hi ? layout::egaScene : layout::cgaScene;
}

} // namespace trainer
