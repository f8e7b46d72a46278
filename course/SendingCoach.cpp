#include "course/SendingCoach.h"

#include "trainer/MorseTable.h"

namespace trainer {

// Not written yet: the reading of the presses and the verdict.
SendingCoach::Result SendingCoach::judge(std::span<const double>, std::span<const double>,
                                         const CourseTiming&, const MorseTable&) {
    return {};
}

} // namespace trainer
