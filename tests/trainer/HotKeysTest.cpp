/*
 * Checks the hot keys of a transmission: r starts the phrase again, Esc leaves for the menu,
 * digits 1 to 9 set the speed, and F1 opens the card. The device takes such a key out of the input
 * when it arrives, but its action runs at a later pollHotKeys. Restart and leaving reach the flow
 * as the exceptions RestartPhrase and JumpTo, so the tests call the device inside a try block and
 * note which one came out.
 */
#include "support/FlowSession.h"

#include "trainer/FlowJump.h"
#include "trainer/HotKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

const std::string CardPrompt = "Batti un tasto per continuare...";

// Reads keys with every transmission key on; what reaches the read is an ordinary key, what
// the device takes runs its action after the read.
struct TrappedRun {
    std::string read;
    // Where a JumpTo led; empty when none was thrown.
    std::optional<EntryPoint> jumped;
    bool restarted = false;
    float speed = 0;
};

// Presses the given keys and then q, so that the read has an ordinary key to end on when the first
// one is trapped. A read of "q" therefore means the device took the key under test, and other text
// means that key came through.
TrappedRun readWithTransmissionKeysOn(std::string_view pressed) {
    FlowSession s(Edition::Hi);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    TrappedRun run;
    s.script({pressed, "key q"});
    s.runFlow([&] {
        try {
            run.read += s.device.readKey();
            // The action of a trapped key runs here and may throw; the text read is stored by
            // then, so it survives the exception.
            s.device.pollHotKeys();
        } catch (const JumpTo& jump) {
            run.jumped = jump.target;
        } catch (const RestartPhrase&) {
            run.restarted = true;
        }
    });
    run.speed = s.trainer.settings.speed;
    return run;
}

// For example, a plain 7 is trapped: the read gets q and the speed goes from 6 to 7. With Num Lock
// on, the same key reaches the read as "7" and the speed stays 6.
TEST(HotKeysTest, TrappedOnlyUnshiftedAndWithoutLocksExceptF1) {
    struct Case {
        const char* name;
        std::string_view pressed; // script lines
        std::string reaches;      // what the read gets first
        bool restarts;
        bool ends;
        float speed;
    } cases[] = {
        {"r", "key r", "q", true, false, 6},
        {"r with Caps Lock", "caps on\nkey r\ncaps off", "R", false, false, 6},
        {"R with Shift", "key R", "R", false, false, 6},
        {"Esc", "key Esc", "q", false, true, 6},
        {"digit 7", "key 7", "q", false, false, 7},
        {"digit 9", "key 9", "q", false, false, 9},
        {"digit 1", "key 1", "q", false, false, 1},
        {"digit 7 with Num Lock", "num on\nkey 7\nnum off", "7", false, false, 6},
        {"digit 0 is no hot key", "key 0", "0", false, false, 6},
    };
    for (const Case& c : cases) {
        const TrappedRun run = readWithTransmissionKeysOn(c.pressed);
        EXPECT_EQ(run.read, c.reaches) << c.name;
        EXPECT_EQ(run.restarted, c.restarts) << c.name;
        EXPECT_EQ(run.jumped.has_value(), c.ends) << c.name;
        EXPECT_EQ(run.speed, c.speed) << c.name;
    }
}

TEST(HotKeysTest, F1CountsWithShiftAndLocks) {
    FlowSession s(Edition::Hi);
    s.prepare();
    s.device.enableHotKey(HotKeys::F1);
    // The locks go off again before a is pressed, as Caps Lock would turn it into A.
    s.script({"caps on", "num on", "key Shift+F1", "caps off", "num off", "key a", "wait 1"})
        .then([&] { EXPECT_TRUE(s.screenHas(CardPrompt)); });
    s.script({"key b"});
    std::string read;
    s.runFlow([&] {
        read += s.device.readKey();
        s.device.pollHotKeys();
        // Nothing is left for this read: a ended the first one and b closed the card. The run
        // stops while it waits, so the text stays "a".
        read += s.device.readKey();
    });
    EXPECT_EQ(read, "a") << "F1 and the key that closed the card never reach the reads";
}

// Leaving by Esc must clear the flow's text, set the menu's window, switch digits and r off and F1
// on. The style decides the target: by day the menu as it stands, by night a redraw first.
TEST(HotKeysTest, EscEndsTheTransmissionBackToTheMenuByDayAndRedrawnByNight) {
    for (const char* dayNight : {"d", "n"}) {
        FlowSession s(Edition::Hi);
        s.prepare();
        s.trainer.settings.dayNight = dayNight;
        HotKeys::enableTransmissionKeys(s.trainer);
        // F1 is switched off and the window changed beforehand, so that the checks after the jump
        // pass only if Esc itself sets them.
        s.device.disableHotKey(HotKeys::F1);
        s.device.setTextWindow();
        std::optional<EntryPoint> target;
        std::string afterwards;
        s.script({"key Esc", "wait 0.5", "type 7r", "wait 0.5", "key F1", "wait 0.5"});
        s.then([&] { EXPECT_TRUE(s.screenHas(CardPrompt)) << "F1 is on again"; });
        s.script({"key q", "wait 0.5"});
        s.runFlow([&] {
            try {
                s.device.locate(30, 1);
                s.device.printText("keying", false);
                for (;;) {
                    s.device.pollHotKeys();
                    s.device.idle();
                }
            } catch (const JumpTo& jump) {
                target = jump.target;
            }
            EXPECT_EQ(s.device.textWindowTop(), 28);
            EXPECT_EQ(s.device.textWindowBottom(), 43);
            EXPECT_FALSE(s.screenHas("keying"));
            afterwards += s.device.readKey();
            afterwards += s.device.readKey();
            // The loop has no exit of its own: it polls so that F1 can open the card, and the run
            // ends it once the script is used up.
            for (;;) {
                s.device.pollHotKeys();
                s.device.idle();
            }
        });
        EXPECT_EQ(target, dayNight[0] == 'd' ? EntryPoint::MainMenu : EntryPoint::RedrawAndShow);
        EXPECT_EQ(afterwards, "7r") << "digits and r are off";
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.stepsLeft(), 0);
    }
}

// Unlike the Hi edition, Esc here does not switch F1 on, so an F1 that was off comes through to
// the reads like an ordinary key.
TEST(HotKeysTest, CgaEscLeavesTheWindowAndF1AsTheyAre) {
    FlowSession s(Edition::Lo);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    std::optional<EntryPoint> target;
    std::string afterwards;
    s.script({"key Esc", "wait 0.5", "key F1 5"});
    s.runFlow([&] {
        try {
            for (;;) {
                s.device.pollHotKeys();
                s.device.idle();
            }
        } catch (const JumpTo& jump) {
            target = jump.target;
        }
        afterwards += s.device.readKey();
        afterwards += s.device.readKey();
        afterwards += s.device.readKey();
    });
    EXPECT_EQ(target, EntryPoint::MainMenu);
    // An untrapped F1 arrives as a zero byte and a semicolon. The length 3 is needed because a
    // string made from the bare literal would end at the zero byte.
    EXPECT_EQ(afterwards, std::string("\0;5", 3)) << "F1 was off and stays off; 5 is off";
    EXPECT_EQ(s.device.textWindowTop(), 16);
}

TEST(HotKeysTest, RestartPhraseClearsTheWindowAndLeavesTheFlow) {
    FlowSession s(Edition::Hi);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    bool restarted = false;
    bool cameBack = false;
    s.script({"key r"});
    s.runFlow([&] {
        try {
            s.device.printText("sending", false);
            // The count is bounded so that the test ends, with cameBack set, even if r does not
            // throw.
            for (int i = 0; i < 100; ++i) {
                s.device.pollHotKeys();
                s.device.idle();
            }
            cameBack = true;
        } catch (const RestartPhrase&) {
            restarted = true;
        }
    });
    EXPECT_TRUE(restarted);
    EXPECT_FALSE(cameBack);
    EXPECT_FALSE(s.screenHas("sending"));
}

} // namespace
} // namespace trainer::testing
