// SIGNALLO's picture as screenshots show it: the title page's Morse row, the figure at rest,
// the raised arms of a dot and a dash, and nothing drawn outside the figure.

#include "support/MessageFiles.h"
#include "support/RunnerSession.h"

#include <array>

namespace trainer::testing {
namespace {

constexpr int CgaTextTop = 120; // the text window starts at pixel line 120

struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where the figure may draw: head, hat, body and arms, and the flags in both poses.
constexpr std::array FigureAreas{
    Box{96, 0, 223, 119}, // figure, arms and flags at rest down to the text window
    Box{52, 25, 102, 74}, // left flag raised
    Box{218, 25, 268, 74},
};

// The title page's Morse row: five dashes, a dot, a dash, five dots.
constexpr std::array MorseDashes{
    Box{5, 126, 30, 132},    Box{35, 126, 60, 132},   Box{85, 126, 110, 132},
    Box{115, 126, 140, 132}, Box{145, 126, 170, 132}, Box{197, 126, 222, 132},
};
constexpr std::array MorseDotCentres{192, 227, 249, 257, 265, 287};

void expectNothingOutsideTheFigure(const Shot& p, const char* what) {
    int stray = 0;
    for (int y = 0; y < CgaTextTop; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inFigure = std::any_of(FigureAreas.begin(), FigureAreas.end(),
                                              [&](const Box& b) { return b.holds(x, y); });
            if (!inFigure && p.at(x, y) != 0) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0) << what << ": pixels drawn outside the figure";
}

// The four triangles of a flag whose image is put with its top-left corner at (x, y): the
// upper-left and lower-right ones white, the other two magenta.
void expectFlagAt(const Shot& p, int x, int y, const char* what) {
    EXPECT_EQ(p.at(x + 22, y + 21), 3) << what;
    EXPECT_EQ(p.at(x + 27, y + 21), 2) << what;
    EXPECT_EQ(p.at(x + 22, y + 27), 2) << what;
    EXPECT_EQ(p.at(x + 27, y + 27), 3) << what;
}
void expectNoFlagAt(const Shot& p, int x, int y, const char* what) {
    for (auto [dx, dy] : {std::pair{22, 21}, {27, 21}, {22, 27}, {27, 27}}) {
        EXPECT_EQ(p.at(x + dx, y + dy), 0) << what;
    }
}

TEST(CgaPicture, TheTitlePagesMorseRowIsWhiteOnRows16And17AndTheMenuClearsIt) {
    RunnerSession lo(Edition::Lo);
    lo.run("wait 0.3\nshot " + lo.shotPath("title.png") +
           "\nkey Space\nuntil Termine trasmissioni\nshot " + lo.shotPath("menu.png") + "\n");
    const Shot title = lo.picture("title.png");
    for (const Box& b : MorseDashes) {
        for (int y = b.top; y <= b.bottom; ++y) {
            for (int x = b.left; x <= b.right; ++x) {
                ASSERT_EQ(title.at(x, y), 3) << "dash at (" << x << "," << y << ")";
            }
        }
        EXPECT_EQ(title.at(b.left - 1, 129), 0);
        EXPECT_EQ(title.at(b.right + 1, 129), 0) << "dash ends at x " << b.right;
        EXPECT_EQ(title.at(b.left + 5, 125), 0);
        EXPECT_EQ(title.at(b.left + 5, 133), 0);
    }
    for (int x : MorseDotCentres) {
        EXPECT_EQ(title.at(x, 129), 3) << "dot at x " << x;
        EXPECT_EQ(title.at(x, 125), 0);
        EXPECT_EQ(title.at(x, 133), 0);
    }
    // Only the Morse row lies in the window above the title text (rows 16 to 21).
    int stray = 0;
    for (int y = 120; y < 168; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (y >= 126 && y <= 132) {
                continue;
            }
            stray += title.at(x, y) != 0;
        }
    }
    EXPECT_EQ(stray, 0);
    expectNothingOutsideTheFigure(title, "title page");

    // Row 16 of the menu ends at column 31, row 17 at column 28: the last dots are gone.
    const Shot menu = lo.picture("menu.png");
    for (int x : {249, 257, 265, 287}) {
        EXPECT_EQ(menu.at(x, 129), 0) << "dot at x " << x << " after the window was cleared";
    }
}

TEST(CgaPicture, AtRestBothFlagsHangFromTheHandsAndTheBadgeIsWhite) {
    RunnerSession lo(Edition::Lo);
    lo.fromMenu("shot " + lo.shotPath("menu.png") + "\n");
    const Shot p = lo.picture("menu.png");
    expectFlagAt(p, 98, 73, "left flag at rest");
    expectFlagAt(p, 172, 73, "right flag at rest");
    expectNoFlagAt(p, 52, 25, "left flag raised");
    expectNoFlagAt(p, 218, 25, "right flag raised");
    // The flag's top corner on the left hand, at the foot of the arm's outline: magenta put
    // by exclusive or over the cyan line gives white; the flag's edges run down from it.
    EXPECT_EQ(p.at(122, 74), 3);
    EXPECT_EQ(p.at(122, 73), 1) << "the arm's outline above the corner";
    EXPECT_EQ(p.at(121, 74), 0);
    EXPECT_EQ(p.at(121, 75), 2);
    EXPECT_EQ(p.at(120, 76), 2);
    EXPECT_NE(p.at(98, 97), 0) << "the flag's left corner";
    EXPECT_NE(p.at(146, 97), 0) << "the flag's right corner";
    EXPECT_EQ(p.at(97, 97), 0);
    EXPECT_EQ(p.at(147, 97), 0);
    // Badge pixels of EGA colour 9 come out white.
    for (auto [x, y] : {std::pair{174, 70}, {173, 69}, {175, 69}}) {
        EXPECT_EQ(p.at(x, y), 3) << "badge pixel (" << x << "," << y << ")";
    }
    // The hat band, EGA colour 6, is a white stripe across the cyan hat.
    for (int x : {140, 150, 170, 180}) {
        EXPECT_EQ(p.at(x, 23), 3) << "band at x " << x;
        EXPECT_EQ(p.at(x, 20), 1) << "crown at x " << x;
        EXPECT_EQ(p.at(x, 26), 1) << "brim at x " << x;
    }
    expectNothingOutsideTheFigure(p, "rest pose");
}

TEST(CgaPicture, ADotRaisesTheLeftArmOnlyADashBothAndEachLeavesThePictureAsBefore) {
    RunnerSession lo(Edition::Lo);
    lo.fromMenu("shot " + lo.shotPath("rest.png") + "\nkey 2\nuntil 'p' pausa\nkey .\nwait 0.5\n" +
                "shot " + lo.shotPath("dot.png") + "\nwait 4\nshot " + lo.shotPath("dotDone.png") +
                "\nkey -\nwait 0.5\nshot " + lo.shotPath("dash.png") + "\nwait 4\nshot " +
                lo.shotPath("dashDone.png") + "\n");
    const Shot rest = lo.picture("rest.png");
    const Shot dot = lo.picture("dot.png");
    expectFlagAt(dot, 52, 25, "dot: left flag raised");
    expectNoFlagAt(dot, 98, 73, "dot: left flag not at rest");
    expectFlagAt(dot, 172, 73, "dot: the right arm is not touched");
    // The raised left arm's outline (122,49)-(101,49)-(96,54)-(140,57).
    EXPECT_EQ(dot.at(110, 49), 1);
    EXPECT_EQ(dot.at(110, 48), 0);
    EXPECT_EQ(dot.at(96, 54), 1);
    for (int x = 188; x < 224; ++x) {
        for (int y = 0; y < CgaTextTop; ++y) {
            ASSERT_EQ(dot.at(x, y), rest.at(x, y)) << "right arm side at (" << x << "," << y << ")";
        }
    }
    expectNothingOutsideTheFigure(dot, "dot");

    const Shot dash = lo.picture("dash.png");
    expectFlagAt(dash, 52, 25, "dash: left flag raised");
    expectFlagAt(dash, 218, 25, "dash: right flag raised");
    expectNoFlagAt(dash, 98, 73, "dash");
    expectNoFlagAt(dash, 172, 73, "dash");
    expectNothingOutsideTheFigure(dash, "dash");

    EXPECT_EQ(lo.picture("dotDone.png").aboveText(), rest.aboveText()) << "after the dot";
    EXPECT_EQ(lo.picture("dashDone.png").aboveText(), rest.aboveText()) << "after the dash";
}

} // namespace
} // namespace trainer::testing
