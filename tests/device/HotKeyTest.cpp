/*
 * Checks how hot keys share the keyboard with ordinary reads: which presses are trapped, when
 * their actions run, and in what order. A test presses keys on the fixture's machine, some at set
 * program times. The device turns a press of an enabled hot key into a due action and leaves other
 * presses as keystrokes. A due action runs at a step boundary, such as pollHotKeys() or a screen
 * operation, and not inside a waiting read. The actions append to one shared log, so a test
 * compares that log with what the reads returned.
 */
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trainer::testing {
namespace {

// Thrown by an action to leave it without returning. It has no base class, so only a handler for
// this very type, or a catch-all, matches it.
struct Jump {};

// The numbers by which the tests name a hot key to the device; the scan code is tied to them only
// in SetUp(). They must stay distinct from each other and from the 2 that a later test gives to
// F2.
constexpr int F1Key = 1;
constexpr int EscKey = 16;
constexpr int RKey = 17;
constexpr int OneKey = 18;

// A machine with four hot keys whose actions write into a log. F1's action waits for a key
// like the alphabet card does.
class HotKeyTest : public ::testing::Test {
  protected:
    // Gives each key its scan code and action before enabling it, so no key is on without an
    // action. These calls are step boundaries too, but nothing has been pressed yet, so the log
    // starts empty.
    void SetUp() override {
        DeviceLayer& d = m.device;
        d.defineHotKey(F1Key, namedKey("F1").scanCode, HotKeyStates::Any);
        d.defineHotKey(EscKey, namedKey("Esc").scanCode, HotKeyStates::Unshifted);
        d.defineHotKey(RKey, typingKey('r').scanCode, HotKeyStates::Unshifted);
        d.defineHotKey(OneKey, typingKey('1').scanCode, HotKeyStates::Unshifted);
        // Logs once before the read and once after it, so the log shows both that the action began
        // and which key it took. A test that triggers it must also supply a key for it to read.
        d.setHotKeyAction(F1Key, [this] {
            log.push_back("F1");
            log.push_back(std::string("F1 got ") + m.device.readKey());
        });
        d.setHotKeyAction(EscKey, [this] { log.push_back("Esc"); });
        d.setHotKeyAction(RKey, [this] { log.push_back("R"); });
        d.setHotKeyAction(OneKey, [this] { log.push_back("1"); });
        for (int key : {F1Key, EscKey, RKey, OneKey}) {
            d.enableHotKey(key);
        }
    }

    // Program time n ticks after start: with start at 0, tick(3) is 3 * PitUnitsPerTick.
    PitTime tick(int n) const { return start + n * PitUnitsPerTick; }

    TestMachine m;
    std::vector<std::string> log;
    // A test with a second round moves this to m.now(), or its presses would be dated in the past.
    PitTime start = 0;
};

using Log = std::vector<std::string>;

TEST_F(HotKeyTest, AKeyThatIsOnIsTakenAwayAndActsOneThatIsOffIsAKeystroke) {
    m.press('r');
    m.press('x');
    EXPECT_EQ(m.pollKeyAsKeysCome(), "x");
    EXPECT_EQ(log, Log{"R"});
    m.device.disableHotKey(RKey);
    m.press('r');
    // With the hot key off, the same press comes through as a keystroke and the log stays as it
    // was.
    EXPECT_EQ(m.pollKeyAsKeysCome(), "r");
    EXPECT_EQ(log, Log{"R"});
    m.pressNamed("F1");
    m.press('k'); // read by the action
    EXPECT_EQ(m.pollKeyAsKeysCome(), "");
    // The parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(log, (Log{"R", "F1", "F1 got k"}));
}

// Typed while a tone plays: the wait for it takes the keys but runs no action.
TEST_F(HotKeyTest, KeysTypedAheadStayInOrder) {
    m.device.tone(1000, 2); // the next tone waits for this one
    m.press('a');
    m.pressNamed("F1");
    m.press('b');
    // This call has to wait for the first tone to end, and the three keys are gathered during that
    // wait.
    m.device.tone(1000, 1);
    EXPECT_EQ(m.device.pollKey(), "b"); // the action ran first and read the 'a' before it
    EXPECT_EQ(log, (Log{"F1", "F1 got a"}));
}

// A key defined as Unshifted is trapped only with no shift or lock state active; otherwise the
// press is an ordinary keystroke. A key defined as Any is trapped regardless.
TEST_F(HotKeyTest, CountingStates) {
    struct Case {
        const char* name;
        char character;
        KeyLocks locks;
        bool trapped;
    };
    // The shift state of a capital comes from the character itself: 'R' with no locks given is not
    // trapped, while 'r' is.
    const std::vector<Case> cases{
        {"plain r", 'r', {}, true},
        {"R with Caps Lock", 'R', {.capsLock = true}, false},
        {"R with Shift", 'R', {}, false},
        {"r with Num Lock", 'r', {.numLock = true}, false},
        {"r with Alt", 'r', {.alt = true}, false},
        {"1 with Num Lock", '1', {.numLock = true}, false},
        {"1 with Ctrl", '1', {.ctrl = true}, false},
        {"plain 1", '1', {}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        m.press(c.character, c.locks);
        std::string got = m.pollKeyAsKeysCome();
        // Trapped and typed exclude each other: a trapped key gives an empty poll and one log
        // entry, any other gives text and no entry.
        EXPECT_EQ(got.empty(), c.trapped) << c.name;
        EXPECT_EQ(log.size(), c.trapped ? 1u : 0u) << c.name;
    }
    // F1 counts in every state.
    for (KeyLocks locks : {KeyLocks{.shift = true}, KeyLocks{.ctrl = true}, KeyLocks{.alt = true},
                           KeyLocks{.capsLock = true, .numLock = true}}) {
        log.clear();
        m.pressNamed("F1", locks);
        // Food for F1's action, which takes the z, so the poll comes back empty.
        m.press('z');
        EXPECT_EQ(m.pollKeyAsKeysCome(), "");
        EXPECT_EQ(log, (Log{"F1", "F1 got z"}));
    }
}

TEST_F(HotKeyTest, ActionsWaitForTheEndOfAWaitingRead) {
    m.pressNamed("F1", {}, tick(1));
    m.press('x', {}, tick(2));
    m.press('y', {}, tick(3)); // for the card, once it runs
    EXPECT_EQ(m.device.readKey(), 'x');
    EXPECT_TRUE(log.empty());
    // F1's action starts here, after the read is over, and its own read goes on to the y at tick
    // 3.
    m.device.pollHotKeys();
    EXPECT_EQ(log, (Log{"F1", "F1 got y"}));

    log.clear();
    // The first round has moved the clock on, so the second counts its ticks from now.
    start = m.now();
    m.type("ab", tick(1));
    m.press('r', {}, tick(2));
    m.pressNamed("F1", {}, tick(3));
    m.typeLine("c", tick(4));
    // Far behind the line's last keys, so the line is finished and F1's action is what takes the
    // q.
    m.press('q', {}, tick(20));
    EXPECT_EQ(m.device.readLine("", false), "abc");
    EXPECT_TRUE(log.empty());
    m.device.printText("", false); // any operation is a step boundary
    EXPECT_EQ(log, (Log{"R", "F1", "F1 got q"}));
}

TEST_F(HotKeyTest, ExtendedKeysReadAsZeroThenScanCode) {
    // While F1 is on, the press would be trapped and never reach the reads below.
    m.device.disableHotKey(F1Key);
    m.pressNamed("F1");
    m.pressNamed("Down");
    EXPECT_EQ(m.device.readKey(), '\0');
    EXPECT_EQ(m.device.readKey(), 59);
    // readKey() hands out the two halves singly, while a poll returns both at once. The length 2
    // is needed because the string would otherwise end at its leading zero; P is character 80, the
    // scan code of Down.
    EXPECT_EQ(m.pollKeyAsKeysCome(), std::string("\0P", 2));
}

// The presses at ticks 1 and 2 arrive while the first run waits for the k, and merge into one due
// action. That second run takes the m, and the final empty poll shows that no third run or stray
// keystroke remains.
TEST_F(HotKeyTest, OwnKeyWhileRunningIsRememberedOnce) {
    m.pressNamed("F1", {}, tick(0));
    m.pressNamed("F1", {}, tick(1));
    m.pressNamed("F1", {}, tick(2));
    m.press('k', {}, tick(3));
    m.press('m', {}, tick(4));
    m.device.pollHotKeys();
    EXPECT_EQ(log, (Log{"F1", "F1 got k", "F1", "F1 got m"}));
    EXPECT_EQ(m.device.pollKey(), "");
}

// The second 1 adds nothing, and the key keeps the place of its first press. Going by key number
// would give Esc, R, 1 (16, 17, 18), so the expected 1, Esc, R proves press order.
TEST_F(HotKeyTest, OtherKeysDuringAnActionRunAfterItInPressOrder) {
    m.pressNamed("F1", {}, tick(0));
    m.press('1', {}, tick(1));
    m.pressNamed("Esc", {}, tick(2));
    m.press('1', {}, tick(3));
    m.press('r', {}, tick(4));
    m.press('k', {}, tick(5));
    m.device.pollHotKeys();
    EXPECT_EQ(log, (Log{"F1", "F1 got k", "1", "Esc", "R"}));
}

TEST_F(HotKeyTest, SwitchingOffForgetsAndSwitchingOnDoesNotBringBack) {
    m.device.setHotKeyAction(F1Key, [this] {
        log.push_back(std::string("F1 got ") + m.device.readKey());
        m.device.disableHotKey(OneKey); // forgets the press made while the card waited
        m.device.enableHotKey(OneKey);
    });
    m.pressNamed("F1", {}, tick(0));
    m.press('1', {}, tick(1));
    m.press('k', {}, tick(2));
    m.device.pollHotKeys();
    EXPECT_EQ(log, (Log{"F1 got k"}));

    log.clear();
    m.device.disableHotKey(EscKey);
    m.pressNamed("Esc");
    // Pressed while off, Esc is taken here as a plain character, so enabling it again finds
    // nothing due.
    EXPECT_EQ(m.pollKeyAsKeysCome(), "\x1b");
    m.device.enableHotKey(EscKey);
    m.device.pollHotKeys();
    EXPECT_TRUE(log.empty());
}

TEST_F(HotKeyTest, ActionsNeverNestAndAJumpOutLeavesTheKeysUsable) {
    m.device.setHotKeyAction(EscKey, [this] {
        log.push_back("Esc");
        m.device.pollHotKeys(); // the R pressed before must not run inside
        log.push_back("Esc end");
        throw Jump{};
    });
    // Both come during a read, which runs no action: both are due when Esc's action runs.
    m.pressNamed("Esc", {}, tick(1));
    m.press('r', {}, tick(1));
    m.press('x', {}, tick(2));
    EXPECT_EQ(m.device.readKey(), 'x');
    // The exception passes out through pollHotKeys(), which must still count the action as ended,
    // or the R below could not run.
    EXPECT_THROW(m.device.pollHotKeys(), Jump);
    EXPECT_EQ(log, (Log{"Esc", "Esc end"}));
    m.device.pollHotKeys(); // R is still due and runs now
    EXPECT_EQ(log, (Log{"Esc", "Esc end", "R"}));
    m.pressNamed("Esc");
    m.device.idle(); // it reaches the machine as it sleeps
    EXPECT_THROW(m.device.pollHotKeys(), Jump);
    // Three entries from before plus "Esc" and "Esc end": the key still works after being left by
    // a jump.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(HotKeyTest, EveryOperationIsAStepBoundaryButFileOperationsAreNot) {
    m.press('1');
    EXPECT_TRUE(m.device.openForWriting("x.txt"));
    m.device.writeTextLine("a");
    m.device.closeFile();
    EXPECT_TRUE(log.empty());
    m.device.setColor(3, 0);
    EXPECT_EQ(log, Log{"1"});
    m.press('1');
    m.device.idle(); // each key reaches the machine as it sleeps
    m.device.clockSeconds();
    // The log is not cleared between these steps, so the sizes count up: 2 here, 3 after the tone.
    EXPECT_EQ(log.size(), 2u);
    m.press('1');
    m.device.idle();
    m.device.tone(1000, 1);
    EXPECT_EQ(log.size(), 3u);
}

// Offering keys is no boundary: an offer ends as a flow leaves its wait by a jump, when no
// action may run.
TEST_F(HotKeyTest, OfferingKeysIsNoStepBoundary) {
    m.press('1');
    {
        // Must be a named object: the offer lasts until the end of the block, and a temporary
        // would withdraw it at once.
        const OfferedKeys digits(m.device, KeyOffer::ofCharacters("123"));
        EXPECT_FALSE(m.device.keyOffer().everyKeyWanted());
        EXPECT_TRUE(m.device.keyOffer().offers(0x04)); // the 3
    }
    EXPECT_TRUE(m.device.keyOffer().everyKeyWanted());
    EXPECT_TRUE(log.empty());
    m.device.setColor(3, 0);
    EXPECT_EQ(log, Log{"1"});
}

// Each operation that changes the PC, and each that reads the keyboard or the clock, lets a
// due hot key act first, whatever part of the PC it uses.
TEST_F(HotKeyTest, EachOperationThatChangesThePcLetsADueHotKeyActFirst) {
    DeviceLayer& d = m.device;
    // Made before the first press, and kept in locals because the operations below hold them by
    // reference.
    const Image image = d.getImage({0, 0}, {3, 3});
    const ToneRecord sine = sineTone(0, 100, 700, 5);
    // The rows run in order on one device. Those for hot key 2 build on each other: it is defined
    // first, then given an action, enabled and disabled.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"setScreenMode", [&] { d.setScreenMode(); }},
        {"setPalette", [&] { d.setPalette({}); }},
        {"printText", [&] { d.printText("a", false); }},
        {"printNumber", [&] { d.printNumber(2, true); }},
        {"printSpaces", [&] { d.printSpaces(2); }},
        {"setColor", [&] { d.setColor(2, 0); }},
        {"locate", [&] { d.locate(3, 4); }},
        {"restoreCursor", [&] { d.restoreCursor(d.saveCursor()); }},
        {"setTextWindow rows", [&] { d.setTextWindow(2, 10); }},
        {"setTextWindow whole", [&] { d.setTextWindow(); }},
        {"clearTextWindow", [&] { d.clearTextWindow(); }},
        {"clearScreen", [&] { d.clearScreen(); }},
        {"line",
         [&] {
             d.line({0, 0}, {5, 5}, 3);
         }},
        {"lineTo",
         [&] {
             d.lineTo({9, 2}, 3);
         }},
        {"fillBox",
         [&] {
             d.fillBox({0, 0}, {5, 5}, 2);
         }},
        {"setPixel",
         [&] {
             d.setPixel({1, 1}, 4);
         }},
        {"circle",
         [&] {
             d.circle({50, 50}, 10, 3);
         }},
        {"paint",
         [&] {
             d.paint({50, 50}, 5, 3);
         }},
        {"putImageXor",
         [&] {
             d.putImageXor({10, 10}, image);
         }},
        {"setGraphicsViewport",
         [&] {
             d.setGraphicsViewport({0, 0}, {99, 99}, 1);
         }},
        {"resetGraphicsViewport", [&] { d.resetGraphicsViewport(); }},
        {"setBackgroundSound", [&] { d.setBackgroundSound(); }},
        {"tone", [&] { d.tone(1000, 1); }},
        {"pollKey", [&] { d.pollKey(); }},
        {"readKey",
         [&] {
             // Pressed inside the operation so that the read can finish. A waiting read runs no
             // action, so the logged 1 shows that the hot key acted before the wait.
             m.press('a');
             EXPECT_EQ(d.readKey(), 'a');
         }},
        {"readLine",
         [&] {
             m.typeLine("x");
             EXPECT_EQ(d.readLine("", false), "x");
         }},
        {"readNumber",
         [&] {
             m.typeLine("5");
             EXPECT_EQ(d.readNumber(""), 5);
         }},
        {"defineHotKey", [&] { d.defineHotKey(2, namedKey("F2").scanCode, HotKeyStates::Any); }},
        {"setHotKeyAction", [&] { d.setHotKeyAction(2, [] {}); }},
        {"enableHotKey", [&] { d.enableHotKey(2); }},
        {"disableHotKey", [&] { d.disableHotKey(2); }},
        {"clockSeconds", [&] { d.clockSeconds(); }},
        {"now", [&] { d.now(); }},
        {"seedRandomFromClock", [&] { d.seedRandomFromClock(); }},
        {"randomUnit", [&] { d.randomUnit(); }},
        {"localDateTime", [&] { d.localDateTime(); }},
        {"scheduleTone", [&] { d.scheduleTone(sine); }},
        {"watchKeyTransitions", [&] { d.watchKeyTransitions(true); }},
        {"takeKeyTransition", [&] { d.takeKeyTransition(); }},
    };
    for (const auto& [name, operation] : operations) {
        log.clear();
        m.press('1');
        d.idle(); // the key reaches the machine as it sleeps
        // Had idle() already run the action, the check after the operation would prove nothing, so
        // the test stops here.
        ASSERT_TRUE(log.empty()) << name;
        operation();
        // Exactly one entry: the press acts once, even if an operation passes several step
        // boundaries.
        EXPECT_EQ(log, Log{"1"}) << name;
    }
}

} // namespace
} // namespace trainer::testing
