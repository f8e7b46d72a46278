#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace trainer::testing {
namespace {

TEST(CalendarTest, TheLocalDateAndTimeReadAsTheCalendarHasThem) {
    struct Case {
        std::int64_t seconds;
        const char* shown;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00"},
        {59, "1970-01-01 00:00"},
        {951782400, "2000-02-29 00:00"},  // a leap day of a year divisible by 400
        {4107542399, "2100-02-28 23:59"}, // 2100 is no leap year
        {1798189200, "2026-12-25 09:00"}, // the headless calendar's start
        {1798189200 + 86400 + 3600 * 5 + 60 * 7, "2026-12-26 14:07"},
        {-1, "1969-12-31 23:59"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.platform.calendarStart = c.seconds;
        EXPECT_EQ(m.device.localDateTime(), c.shown) << c.seconds;
    }
}

// The headless calendar moves with the program's clock, so "the next day" can be tested.
TEST(CalendarTest, TheHeadlessCalendarMovesWithTheProgramsClock) {
    TestMachine m;
    const std::string first = m.device.localDateTime();
    m.platform.advance(PitUnitsPerSecond * 86400);
    EXPECT_EQ(first, "2026-12-25 09:00");
    EXPECT_EQ(m.device.localDateTime(), "2026-12-26 09:00");
}

} // namespace
} // namespace trainer::testing
