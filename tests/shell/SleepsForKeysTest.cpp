// A wait that only a key can end tells the platform so, and every wait that time ends sleeps
// to a deadline: the web page sleeps through the ticks of the first kind without a timer, so
// a timed wait told as a key wait would stall there until a key came.
#include "support/FlowSession.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace trainer::testing {
namespace {

using Sleep = HeadlessPlatform::Sleep;

std::string named(Sleep sleep) {
    return sleep == Sleep::ForKey ? "for a key" : "to a deadline";
}

struct Place {
    std::vector<std::string_view> lines; // the script that leads there from the place before
    const char* what;
    Sleep sleep;
};

// One walk through the program, each place after the one before it.
const std::vector<Place> Walk = {
    {{"wait 1"}, "the title page's dashes", Sleep::ToDeadline},
    {{"key x", "until Termine trasmissioni", "wait 2"}, "the main menu", Sleep::ForKey},
    {{"key 3", "until Suono:"}, "a one-key option", Sleep::ForKey},
    {{"key Return Return", "until Velocita", "key Return", "until diurna", "key Return",
      "until Termine trasmissioni", "key 4", "until Torna al Menu"},
     "the editor's menu",
     Sleep::ForKey},
    {{"key 3", "until Quale vuoi vedere"}, "a typed number", Sleep::ForKey},
    {{"type 1", "key Return", "until continuare", "key x", "until Torna al Menu", "key 5",
      "until Termine trasmissioni", "key 1", "until Vuoi scegliere"},
     "a one-key answer",
     Sleep::ForKey},
    {{"key s", "until Quale vuoi", "type 1", "key Return", "until Pronto a trasmettere"},
     "the key that starts the phrase",
     Sleep::ForKey},
    {{"key Space", "wait 0.5"}, "a signal held", Sleep::ToDeadline},
    {{"wait 1.5"}, "the gap after a signal", Sleep::ToDeadline},
    {{"until rispondere"}, "the key that starts the answer", Sleep::ForKey},
    {{"key Space", "key .", "wait 0.2"}, "keying, within a character gap", Sleep::ToDeadline},
};

TEST(SleepsForKeys, OnlyTheWaitsThatAKeyEndsSleepForAKey) {
    FlowSession s(Edition::Hi);
    s.directory.write("messaggi.1", "e\r\n");
    for (const Place& place : Walk) {
        for (std::string_view line : place.lines) {
            s.script({line});
        }
        s.then([&s, &place] {
            EXPECT_EQ(named(s.platform.lastSleep()), named(place.sleep)) << place.what << "\n"
                                                                         << s.screen();
        });
    }
    s.script({"key Return"});
    EXPECT_EQ(s.runProgram(), FlowSession::End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

} // namespace
} // namespace trainer::testing
