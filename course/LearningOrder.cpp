/*
 * Answers questions about lessons and order names from one table with a row for each order. A
 * lesson is a prefix of its row's characters, so 36 characters give 35 lessons, the first with two
 * characters and the last with all 36.
 */
#include "course/LearningOrder.h"

#include <algorithm>
#include <array>

namespace trainer {
namespace {

struct OrderRow {
    OrderKind order;
    std::string_view name;
    std::string_view characters;
};

// Where the orders come from and why: docs/course-record.md.
constexpr std::array<OrderRow, 2> Orders{{
    {OrderKind::Radio, "radio", "kmuresnaptlwijzfoyvg5q92h38b47c1d60x"},
    {OrderKind::Scout, "scout", "aeionrtslcdmpuvgbfzhqkjwxy1234567890"},
}};

// The indexes depend on the sequence of rows in Orders.
const OrderRow& rowOf(OrderKind order) {
    return order == OrderKind::Scout ? Orders[1] : Orders[0];
}

} // namespace

std::string_view LearningOrder::characters(OrderKind order) {
    return rowOf(order).characters;
}

int LearningOrder::lessonCount(OrderKind order) {
    return static_cast<int>(characters(order).size()) - FirstLessonCharacters + 1;
}

std::string_view LearningOrder::lessonCharacters(OrderKind order, int lesson) {
    // Lessons out of range are brought to the nearest valid one: 0 counts as 1, and 40 as 35.
    const int n = std::clamp(lesson, 1, lessonCount(order));
    return characters(order).substr(0, static_cast<std::size_t>(n + FirstLessonCharacters - 1));
}

char LearningOrder::newCharacter(OrderKind order, int lesson) {
    return lessonCharacters(order, lesson).back();
}

// A score of 90 moves lesson 3 to 4, while 89.9 keeps it at 3. The last lesson leads to itself.
int LearningOrder::lessonAfter(OrderKind order, int lesson, double percent) {
    const int n = std::clamp(lesson, 1, lessonCount(order));
    return percent >= PassPercent ? std::min(n + 1, lessonCount(order)) : n;
}

std::string_view LearningOrder::name(OrderKind order) {
    return rowOf(order).name;
}

std::optional<OrderKind> LearningOrder::named(std::string_view name) {
    for (const OrderRow& row : Orders) {
        if (row.name == name) {
            return row.order;
        }
    }
    return std::nullopt;
}

} // namespace trainer
