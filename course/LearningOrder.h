#pragma once

#include <optional>
#include <string_view>

namespace trainer {

// The order in which the course teaches the characters: lesson 1 has the first two, each
// lesson after it one more, which is that lesson's new character. docs/course-record.md says
// where each order comes from and why.
enum class OrderKind { Radio, Scout };

struct LearningOrder {
    static constexpr int FirstLessonCharacters = 2;
    static constexpr double PassPercent = 90; // the score that opens the next lesson

    static std::string_view characters(OrderKind order); // the whole order, 36 characters
    static int lessonCount(OrderKind order);
    // The characters of a lesson (1 to lessonCount), in order; the last is the new one.
    static std::string_view lessonCharacters(OrderKind order, int lesson);
    static char newCharacter(OrderKind order, int lesson);
    // The lesson a learner goes on with after scoring `percent` on `lesson`.
    static int lessonAfter(OrderKind order, int lesson, double percent);

    static std::string_view name(OrderKind order); // "radio", "scout"
    static std::optional<OrderKind> named(std::string_view name);
};

} // namespace trainer
