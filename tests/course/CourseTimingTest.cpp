#include "course/CourseTiming.h"
#include "course/SignalTimeline.h"
#include "trainer/MorseTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace trainer {
namespace {

struct SpeedCase {
    double characterWpm;
    double effectiveWpm;
    double dotMs;
    double characterGapMs; // the whole gap between two characters
    double wordGapMs;
};

// Worked by hand from PARIS and the ARRL formula ta = (60c - 37.2s) / (s c) seconds.
constexpr SpeedCase Speeds[] = {
    {20, 20, 60, 180, 420},
    {20, 10, 60, 653.6842, 1525.2632}, // ta = 4.14 s
    {25, 4, 48, 2133.4737, 4978.1053}, // ta = 13.512 s
    {5, 5, 240, 720, 1680},
    {40, 40, 30, 90, 210},
    {40, 2, 30, 4590, 10710}, // ta = 29.07 s
};

TEST(CourseTimingTest, ParisLengthsAndFarnsworthGaps) {
    for (const SpeedCase& c : Speeds) {
        const CourseTiming t = CourseTiming::fromSpeeds(c.characterWpm, c.effectiveWpm);
        SCOPED_TRACE(::testing::Message() << c.characterWpm << "/" << c.effectiveWpm);
        EXPECT_NEAR(t.dotMs, c.dotMs, 1e-9);
        EXPECT_NEAR(t.dashMs, 3 * c.dotMs, 1e-9);
        EXPECT_NEAR(t.elementGapMs, c.dotMs, 1e-9);
        EXPECT_NEAR(t.characterGapMs, c.characterGapMs, 1e-3);
        EXPECT_NEAR(t.wordGapMs, c.wordGapMs, 1e-3);
    }
}

TEST(CourseTimingTest, SpeedsOutsideTheirRangesComeToTheNearestEnd) {
    struct Case {
        double characterWpm, effectiveWpm, expectedCharacter, expectedEffective;
    };
    for (const Case& c :
         {Case{60, 60, 40, 40}, Case{3, 1, 5, 2}, Case{15, 30, 15, 15}, Case{20, 0, 20, 2}}) {
        const CourseTiming t = CourseTiming::fromSpeeds(c.characterWpm, c.effectiveWpm);
        EXPECT_EQ(t.characterWpm, c.expectedCharacter) << c.characterWpm;
        EXPECT_EQ(t.effectiveWpm, c.expectedEffective) << c.effectiveWpm;
    }
}

// "paris " is fifty dot lengths at any one speed: at the effective speed s a word of it takes
// 60 / s seconds, so the visual rate N, N words of five letters a minute, sends 5N letters.
TEST(CourseTimingTest, VisualRateNSendsFiveNLettersAMinuteWithTheVisualMinimumDot) {
    MorseTable table;
    table.load();
    for (int rate = 1; rate <= 6; ++rate) {
        const CourseTiming t = CourseTiming::fromVisualRate(rate);
        const SignalTimeline line = SignalTimeline::of("paris paris paris", table, t);
        ASSERT_EQ(line.elements.size(), 3u * 14);
        const double wordMs = line.elements[14].startMs - line.elements[0].startMs;
        EXPECT_NEAR(wordMs, 60000.0 / rate, 1e-6) << rate;
        EXPECT_NEAR(line.elements[28].startMs - line.elements[14].startMs, wordMs, 1e-6);
        EXPECT_GE(t.dotMs, 150) << rate;
        EXPECT_GE(t.elementGapMs, 150) << rate;
    }
    EXPECT_EQ(CourseTiming::fromVisualRate(9).effectiveWpm, 6);
    EXPECT_EQ(CourseTiming::fromVisualRate(0).effectiveWpm, 1);
}

TEST(CourseTimingTest, AVisualChannelSlowsOnlyTheSpeedsTooFastToBeSeen) {
    const CourseTiming fast = CourseTiming::fromSpeeds(20, 10).forVisualChannel();
    EXPECT_EQ(fast.dotMs, 150);
    EXPECT_EQ(fast.effectiveWpm, 8);
    const CourseTiming slowEffective = CourseTiming::fromSpeeds(20, 5).forVisualChannel();
    EXPECT_EQ(slowEffective.effectiveWpm, 5); // already slow enough to read
    const CourseTiming slow = CourseTiming::fromSpeeds(6, 4);
    EXPECT_EQ(slow.forVisualChannel().dotMs, slow.dotMs);
    EXPECT_EQ(slow.forVisualChannel().characterGapMs, slow.characterGapMs);
}

// An element of "paris": how many dot lengths, character gaps and word gaps lie before it.
struct Place {
    int dots;
    int characterGaps;
    int wordGaps;
    bool dash;
};

// P .--.  A .-  R .-.  I ..  S ...  (31 dot lengths, four gaps between its letters)
const std::vector<Place> ParisWord = {
    {0, 0, 0, false},  {2, 0, 0, true},   {6, 0, 0, true},   {10, 0, 0, false}, {11, 1, 0, false},
    {13, 1, 0, true},  {16, 2, 0, false}, {18, 2, 0, true},  {22, 2, 0, false}, {23, 3, 0, false},
    {25, 3, 0, false}, {26, 4, 0, false}, {28, 4, 0, false}, {30, 4, 0, false},
};

std::vector<Place> parisTwice() {
    std::vector<Place> places = ParisWord;
    for (Place p : ParisWord) {
        places.push_back({p.dots + 31, p.characterGaps + 4, p.wordGaps + 1, p.dash});
    }
    return places;
}

TEST(SignalTimelineTest, EveryElementOfParisParisStartsWhereTheFormulasPutIt) {
    MorseTable table;
    table.load();
    const std::vector<Place> places = parisTwice();
    for (const SpeedCase& c : Speeds) {
        SCOPED_TRACE(::testing::Message() << c.characterWpm << "/" << c.effectiveWpm);
        const CourseTiming t = CourseTiming::fromSpeeds(c.characterWpm, c.effectiveWpm);
        const SignalTimeline line = SignalTimeline::of("  PARIS \t paris ", table, t);
        EXPECT_EQ(line.text, "paris paris");
        ASSERT_EQ(line.elements.size(), places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            const double start =
                p.dots * c.dotMs + p.characterGaps * c.characterGapMs + p.wordGaps * c.wordGapMs;
            EXPECT_NEAR(line.elements[i].startMs, start, 2e-3) << i;
            EXPECT_NEAR(line.elements[i].lengthMs, (p.dash ? 3 : 1) * c.dotMs, 1e-9) << i;
            EXPECT_EQ(line.elements[i].dash, p.dash) << i;
        }
        EXPECT_EQ(line.elements.back().characterIndex, 10u);
        // The text ends a character gap after its last dot, so texts can follow each other.
        EXPECT_NEAR(line.lengthMs, 62 * c.dotMs + 9 * c.characterGapMs + c.wordGapMs, 4e-3);
    }
}

TEST(SignalTimelineTest, CharactersTheTableLacksAreLeftOutAndTheElementAtAMomentIsFound) {
    MorseTable table;
    table.load();
    const CourseTiming t = CourseTiming::fromSpeed(20);
    const SignalTimeline line = SignalTimeline::of("e!?  t", table, t);
    EXPECT_EQ(line.text, "e t");
    ASSERT_EQ(line.elements.size(), 2u);
    EXPECT_EQ(line.elements[1].startMs, 60 + 420); // a dot, then one word gap
    EXPECT_EQ(line.elements[1].characterIndex, 2u);
    EXPECT_EQ(line.elementAt(0), &line.elements[0]);
    EXPECT_EQ(line.elementAt(59.9), &line.elements[0]);
    EXPECT_EQ(line.elementAt(60), nullptr);
    EXPECT_EQ(line.elementAt(480), &line.elements[1]);
    EXPECT_EQ(line.elementAt(660), nullptr);
    EXPECT_TRUE(SignalTimeline::of("  ", table, t).elements.empty());
    // Code page 437: an accented letter is sent as its plain one.
    EXPECT_EQ(SignalTimeline::of("Perch\x82 \x8A cos\x8D, \x80"
                                 "A\x97",
                                 table, t)
                  .text,
              "perche e cosi cau");
    EXPECT_EQ(SignalTimeline::of("", table, t).lengthMs, 0);
}

} // namespace
} // namespace trainer
