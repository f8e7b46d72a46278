/*
 * Checks what a drill is made of: the characters a lesson covers, the weights given to them, and
 * the text drawn from those weights. DrillWeights::of combines the lesson's characters, the new
 * one, past counts and confusions, and DrillContent draws groups, words or single characters from
 * the result. The random source is seeded wherever it is used, so runs repeat.
 */
#include "course/DrillContent.h"
#include "course/ItalianWords.h"
#include "course/LearningOrder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace trainer {
namespace {

TEST(LearningOrderTest, LessonsOpenOneCharacterMoreAtNinetyPercent) {
    struct Case {
        OrderKind order;
        int lesson;
        std::string characters;
    };
    // Lesson n covers the first n + 1 characters of its order, so Radio lesson 4 gives the five of
    // "kmure"; 99 comes down to the last lesson.
    for (const Case& c : {Case{OrderKind::Radio, 1, "km"}, Case{OrderKind::Radio, 4, "kmure"},
                          Case{OrderKind::Radio, 5, "kmures"}, Case{OrderKind::Scout, 1, "ae"},
                          Case{OrderKind::Scout, 3, "aeio"},
                          Case{OrderKind::Radio, 99, "kmuresnaptlwijzfoyvg5q92h38b47c1d60x"}}) {
        EXPECT_EQ(LearningOrder::lessonCharacters(c.order, c.lesson), c.characters);
        EXPECT_EQ(LearningOrder::newCharacter(c.order, c.lesson), c.characters.back());
    }
    for (OrderKind order : {OrderKind::Radio, OrderKind::Scout}) {
        std::string sorted(LearningOrder::characters(order));
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "0123456789abcdefghijklmnopqrstuvwxyz"); // every character once
        EXPECT_EQ(LearningOrder::lessonCount(order), 35);
    }
    // Exactly 90 is enough to open the next lesson, and the last lesson stays where it is.
    EXPECT_EQ(LearningOrder::lessonAfter(OrderKind::Radio, 3, 89.9), 3);
    EXPECT_EQ(LearningOrder::lessonAfter(OrderKind::Radio, 3, 90), 4);
    EXPECT_EQ(LearningOrder::lessonAfter(OrderKind::Radio, 35, 100), 35);
}

TEST(DrillContentTest, GroupsOfFiveOfTheLessonWithTheNewAndWeakCharactersMoreOften) {
    RandomSource random;
    random.seed(3);
    const DrillWeights plain = DrillWeights::of("kmur", 'r', {}, {});
    EXPECT_EQ(plain.weights, (std::vector<double>{1, 1, 1, 3}));
    // u right half the times, confused with k twice.
    const DrillWeights weak =
        DrillWeights::of("kmur", 'r', {{'u', {10, 5}}, {'k', {10, 10}}}, {{{'u', 'k'}, 2}});
    // k has no misses, yet goes from 1 to 2 as half of a confused pair; u adds its own misses to
    // that, and r keeps the 3 of the new character.
    EXPECT_EQ(weak.weights, (std::vector<double>{2, 1, 3.5, 3}));
    const std::string text = DrillContent::groups(weak, 400, random);
    std::map<char, int> seen;
    // A group takes six places, five characters and a blank, so blanks stand at 5, 11, 17 and so
    // on.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % 6 == 5) {
            ASSERT_EQ(text[i], ' ') << i;
        } else {
            ASSERT_NE(std::string("kmur").find(text[i]), std::string::npos) << text[i];
            ++seen[text[i]];
        }
    }
    EXPECT_EQ(text.size(), 400u * 6 - 1);
    // With weights adding up to 9.5, 2000 characters give about 211 m, 421 k, 632 r and 737 u:
    // wide enough apart to compare, except r with u.
    EXPECT_LT(seen['m'], seen['k']);
    EXPECT_LT(seen['k'], seen['r']);
    EXPECT_LT(seen['k'], seen['u']);
}

TEST(DrillContentTest, ItalianWordsMadeOnlyOfTheCharactersLearned) {
    const std::vector<std::string_view> words = italianWordsOf("aeionrtslc");
    ASSERT_GT(words.size(), 100u);
    for (std::string_view w : words) {
        ASSERT_EQ(w.find_first_not_of("aeionrtslc"), std::string_view::npos) << w;
        ASSERT_GE(w.size(), 2u);
        ASSERT_LE(w.size(), 7u);
    }
    for (std::string_view known : {"cane", "sole", "latte", "notte"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), known), words.end()) << known;
    }
    RandomSource random;
    random.seed(1);
    const DrillWeights w = DrillWeights::of("aeionrtslc", 'c', {}, {});
    const std::string text = DrillContent::words(w, 20, random);
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 19);
    // No word can be made of k and m alone, which must give an empty text.
    EXPECT_EQ(DrillContent::words(DrillWeights::of("km", 'm', {}, {}), 5, random), "");
}

TEST(DrillContentTest, AStoredMessageAndSingleCharacters) {
    EXPECT_EQ(DrillContent::message(Message{{"ciao", "", "a tutti"}}), "ciao a tutti");
    RandomSource random;
    random.seed(9);
    const std::vector<char> singles =
        DrillContent::singleCharacters(DrillWeights::of("km", 'm', {}, {}), 50, random);
    EXPECT_EQ(singles.size(), 50u);
    EXPECT_EQ(std::count(singles.begin(), singles.end(), 'k') +
                  std::count(singles.begin(), singles.end(), 'm'),
              50);
}

} // namespace
} // namespace trainer
