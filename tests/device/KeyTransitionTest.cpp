#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trainer::testing {
namespace {

KeyEvent released(KeyEvent key) {
    key.released = true;
    return key;
}

// "v57@100": the scan code going down (v) or up (^) at a program time in PIT units.
std::vector<std::string> transitionsSeen(TestMachine& m) {
    std::vector<std::string> seen;
    for (;;) {
        while (auto t = m.device.takeKeyTransition()) {
            std::string text(1, t->down ? 'v' : '^');
            text += std::to_string(t->scanCode);
            text += '@';
            text += std::to_string(t->at);
            seen.push_back(text);
        }
        if (!m.platform.keysPending()) {
            return seen;
        }
        m.device.idleUntil(m.now() + PitUnitsPerSecond);
    }
}

using Seen = std::vector<std::string>;

// A straight key on Space: held (the keyboard repeats it), let go, pressed again.
TEST(KeyTransitionTest, AHeldKeyGoesDownOnceAndComesUpAtItsRelease) {
    TestMachine m;
    const KeyEvent space = typingKey(' ');
    m.device.watchKeyTransitions(true);
    m.press(space, PitTime{100});
    m.press(space, PitTime{150}); // repeat while held
    m.press(released(space), PitTime{300});
    m.press(space, PitTime{400});
    m.press(released(space), PitTime{500});
    EXPECT_EQ(transitionsSeen(m), (Seen{"v57@100", "^57@300", "v57@400", "^57@500"}));
}

// A release never types: a reader of keys sees the presses alone, also while nobody watches.
TEST(KeyTransitionTest, AReleaseIsNoKeystrokeAndUnwatchedKeysLeaveNoTransitions) {
    TestMachine m;
    m.press(typingKey('a'));
    m.press(released(typingKey('a')));
    m.press(typingKey('b'));
    m.press(released(typingKey('b')));
    EXPECT_EQ(m.pollKeyAsKeysCome(), "a");
    EXPECT_EQ(m.pollKeyAsKeysCome(), "b");
    EXPECT_EQ(m.pollKeyAsKeysCome(), "");
    EXPECT_FALSE(m.device.takeKeyTransition());
}

// A release of a key that went down before the watch began is no transition: only a key seen
// going down can come up.
TEST(KeyTransitionTest, WatchingBeginsWithNoKeyHeld) {
    TestMachine m;
    m.press(typingKey(' '), PitTime{10});
    m.device.idleUntil(20);
    m.device.watchKeyTransitions(true);
    m.press(released(typingKey(' ')), PitTime{30});
    m.press(typingKey(' '), PitTime{40});
    EXPECT_EQ(transitionsSeen(m), (Seen{"v57@40"}));
}

TEST(KeyTransitionTest, IdleUntilShowsTheChangedScreenAndEndsAtItsTime) {
    TestMachine m;
    const auto presentsBefore = m.platform.presentCount();
    m.device.fillBox({0, 0}, {9, 9}, 4);
    m.device.idleUntil(12345);
    EXPECT_EQ(m.now(), 12345);
    EXPECT_EQ(m.platform.presentCount(), presentsBefore + 1);
}

} // namespace
} // namespace trainer::testing
