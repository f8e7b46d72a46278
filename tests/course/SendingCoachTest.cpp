/*
 * Checks how hand-keyed Morse is judged: press and gap lengths in milliseconds go to
 * SendingCoach::judge with a CourseTiming and a loaded MorseTable, and the decoded text, the
 * Italian verdict and the timeline of marks are compared with what is expected. The first test
 * builds its lengths from strings of dots and dashes, spaced as a given hand would hold the key.
 * The second writes the lengths out, so that the start and ideal length of each mark can be
 * followed by hand.
 */
#include "course/SendingCoach.h"
#include "trainer/MorseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trainer {
namespace {

// How a keyer holds and leaves the key, in milliseconds.
struct Hand {
    // The defaults keep the proportions 1:3:1:3:7 at 15 words a minute, where a dot is 1200 / 15 =
    // 80 ms, so an empty {} means faultless keying. The cases fill the fields by position, so
    // their order matters.
    double dot = 80, dash = 240, elementGap = 80, characterGap = 240, wordGap = 560;
};

// gaps[i] lies between presses[i] and presses[i + 1], so there is one gap fewer than presses; with
// nothing keyed both are empty.
struct Keyed {
    std::vector<double> presses, gaps;
};

// Codes as "." and "-", letters parted by a blank and words by " / ".
Keyed keyed(const std::string& codes, const Hand& hand) {
    Keyed k;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char c = codes[i];
        if (c != '.' && c != '-') {
            continue;
        }
        k.presses.push_back(c == '-' ? hand.dash : hand.dot);
        // What stands before the next dot or dash decides the gap: nothing means the same letter,
        // a blank the next letter, a slash the next word.
        const std::size_t next = codes.find_first_of(".-", i + 1);
        // The last press has no gap after it; adding one would break the count that pairs gaps
        // with presses.
        if (next == std::string::npos) {
            break;
        }
        const std::string between = codes.substr(i + 1, next - i - 1);
        k.gaps.push_back(between.empty()                          ? hand.elementGap
                         : between.find('/') == std::string::npos ? hand.characterGap
                                                                  : hand.wordGap);
    }
    return k;
}

struct CoachCase {
    const char* what;
    std::string codes;
    Hand hand;
    std::string decoded;
    std::string verdict;
};

TEST(SendingCoachTest, APressSequenceIsDecodedAtTheChosenSpeedAndJudged) {
    MorseTable table;
    table.load();
    const std::string paris = ".--. .- .-. .. ...";
    // The figures in the verdicts are lengths over the 80 ms dot: 168 / 80 = 2.1, and 140 / 80 =
    // 1.75 is shown as 1,8. A wrong gap can also change the text: a word gap of 320 ms, 4 dots, is
    // read as a letter gap and gives "ee", and a letter gap of 80 ms joins two e into an i.
    const CoachCase cases[] = {
        {"as it should be",
         paris + " / " + paris,
         {},
         "paris paris",
         "Bene: punti, linee e spazi giusti."},
        {"short dashes",
         paris,
         {80, 168, 80, 240, 560},
         "paris",
         "Linee troppo corte: 2,1 punti invece di 3."},
        {"long dashes",
         paris,
         {80, 336, 80, 240, 560},
         "paris",
         "Linee troppo lunghe: 4,2 punti invece di 3."},
        {"letters run together",
         paris,
         {80, 240, 80, 160, 560},
         "paris",
         "Spazi tra le lettere troppo corti: 2 punti invece di 3."},
        {"gaps inside the letters too long",
         paris,
         {80, 240, 140, 240, 560},
         "paris",
         "Spazi nei segni troppo lunghi: 1,8 punti invece di 1."},
        {"words run together",
         ". / .",
         {80, 240, 80, 240, 320},
         "ee",
         "Spazi tra le lettere troppo lunghi: 4 punti invece di 3."},
        {"words far apart",
         ". / .",
         {80, 240, 80, 240, 800},
         "e e",
         "Spazi tra le parole troppo lunghi: 10 punti invece di 7."},
        {"too fast",
         paris,
         {55, 165, 55, 165, 385},
         "paris",
         "Troppo veloce: punti di 55 ms invece di 80."},
        {"too slow",
         paris,
         {120, 360, 120, 360, 840},
         "paris",
         "Troppo lento: punti di 120 ms invece di 80."},
        {"letters too close to part",
         ". .",
         {80, 240, 80, 80, 560},
         "i",
         "Bene: punti, linee e spazi giusti."},
        {"no such letter",
         "........",
         {},
         "?",
         "Ritmo giusto, ma qualche segno non \x8A una lettera."},
        {"nothing keyed", "", {}, "", "Nessun segnale battuto."},
    };
    // The fast and slow hands keep their proportions, 165 / 55 = 3 for example, so the verdict
    // they expect names the speed alone.
    for (const CoachCase& c : cases) {
        const Keyed k = keyed(c.codes, c.hand);
        const auto result =
            SendingCoach::judge(k.presses, k.gaps, CourseTiming::fromSpeed(15), table);
        EXPECT_EQ(result.decoded, c.decoded) << c.what;
        EXPECT_EQ(result.verdict, c.verdict) << c.what;
    }
}

TEST(SendingCoachTest, TheTimelineSetsEachPressAndGapAgainstItsIdealLength) {
    MorseTable table;
    table.load();
    using R = SendingCoach::Reading;
    const std::vector<double> presses = {70, 250, 90};
    const std::vector<double> gaps = {100, 300};
    const auto result = SendingCoach::judge(presses, gaps, CourseTiming::fromSpeeds(15, 10), table);
    EXPECT_EQ(result.decoded, "ae");
    struct Expected {
        double start, length;
        R reading;
        double ideal;
    };
    const CourseTiming t = CourseTiming::fromSpeeds(15, 10);
    // Each start is the sum of all lengths before it: 70, then 70 + 100 = 170, 170 + 250 = 420 and
    // 420 + 300 = 720. The ideal letter gap comes from CourseTiming because an effective speed
    // below the character speed stretches it.
    const Expected expected[] = {{0, 70, R::Dot, 80},
                                 {70, 100, R::ElementGap, 80},
                                 {170, 250, R::Dash, 240},
                                 {420, 300, R::CharacterGap, t.characterGapMs},
                                 {720, 90, R::Dot, 80}};
    ASSERT_EQ(result.marks.size(), std::size(expected));
    for (std::size_t i = 0; i < result.marks.size(); ++i) {
        EXPECT_DOUBLE_EQ(result.marks[i].startMs, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(result.marks[i].lengthMs, expected[i].length) << i;
        EXPECT_EQ(result.marks[i].reading, expected[i].reading) << i;
        EXPECT_DOUBLE_EQ(result.marks[i].idealMs, expected[i].ideal) << i;
    }
    // The mean of the two dots, 70 and 90 ms.
    EXPECT_DOUBLE_EQ(result.dotMs, 80);
    EXPECT_DOUBLE_EQ(result.dashDots, 250.0 / 80);
    EXPECT_DOUBLE_EQ(result.elementGapDots, 100.0 / 80);
    EXPECT_DOUBLE_EQ(result.characterGapDots, 300.0 / 80);
}

} // namespace
} // namespace trainer
