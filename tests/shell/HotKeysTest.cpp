/*
 * Checks the hot keys and the alphabet card through scripted sessions, reading back rows, colours,
 * cursor and window from the device. The card tests run the whole program from start-up and open
 * the card with F1 at the menu or at a question. The hot key tests call prepare() instead and run
 * a small flow of their own, which sleeps or reads keys until a key's action throws JumpTo or
 * RestartPhrase. What the flow's reads get afterwards tells which keys were taken as hot keys and
 * which arrived as plain ones.
 */
#include "shell/FlowSession.h"

#include "shell/FlowJump.h"
#include "shell/HotKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace trainer::flowtest {
namespace {

using End = FlowSession::End;

// The expected rows end at their last sign, because row() cuts trailing blanks.
const std::string CardFirstRow =
    "a .-       b -...     c -.-.     d -..      e .        f ..-.     g --.";
const std::string CardLastRow = "5 .....    6 -....    7 --...    8 ---..    9 ----.";
const std::string CardPrompt = "Batti un tasto per continuare...";

// Looks at the first row and at the prompt below the card, so a card drawn in part does not count.
bool cardShown(FlowSession& s) {
    return s.row(36) == CardFirstRow && s.row(42) == CardPrompt;
}

TEST(AlphabetCardTest, EgaCardInItsCellsAndColoursOverTheMenu) {
    FlowSession s(Edition::Hi);
    // The x is the key that start-up waits for before it shows the menu.
    s.type("x").until("Termine trasmissioni").press(f1Key()).until(CardPrompt).then([&] {
        EXPECT_EQ(s.row(36), CardFirstRow);
        EXPECT_EQ(s.row(37),
                  "h ....     i ..       j .---     k -.-      l .-..     m --       n -.");
        EXPECT_EQ(s.row(39), "v ...-     w .--      x -..-     y -.--     z --..");
        EXPECT_EQ(s.row(40), "0 -----    1 .----    2 ..---    3 ...--    4 ....-");
        EXPECT_EQ(s.row(41), CardLastRow);
        // Letters are in colour 2 and their codes in 3. A cell is 11 columns wide: a stands in
        // column 1, its code in 3, and b in column 12.
        EXPECT_EQ(s.colourAt(36, 1), 2);
        EXPECT_EQ(s.colourAt(36, 3), 3);
        EXPECT_EQ(s.colourAt(36, 12), 2);
        EXPECT_EQ(s.colourAt(42, 1), 3);
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi") << "the menu stays visible";
        EXPECT_EQ(s.row(34), "F1 In ogni momento per vedere l'alfabeto");
    });
    // The q closes the card and is used up by it. Rows 36 to 43 are blank again, and the cursor is
    // back below the menu's last line, with window and colour as the menu had them.
    s.type("q").wait(0.5).then([&] {
        for (int r = 36; r <= 43; ++r) {
            EXPECT_EQ(s.row(r), "") << "row " << r;
        }
        EXPECT_EQ(s.row(32), "5. Termine trasmissioni");
        EXPECT_EQ(s.device.cursorRow(), 35);
        EXPECT_EQ(s.device.cursorColumn(), 1);
        EXPECT_EQ(s.device.textWindowTop(), 28);
        EXPECT_EQ(s.device.foregroundColour(), 3);
    });
    // The menu must still be reading keys after the card, or this 5 would not end the program.
    s.type("5");
    EXPECT_EQ(s.runProgram(), End::ProgramEnded) << "the menu goes on waiting after the card";
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AlphabetCardTest, F1AtAOneKeyQuestionShowsTheCardAfterTheKeyThatAnswers) {
    FlowSession s(Edition::Hi);
    s.type("x").until("Termine trasmissioni").type("3").until("Suono:");
    // The question waits for one key, and F1 is not that key: for 3 s nothing may change on the
    // screen.
    s.press(f1Key()).wait(3).then([&] {
        EXPECT_FALSE(s.screenHas(CardPrompt)) << "the question's wait is not broken by F1";
        EXPECT_EQ(s.row(29), "");
    });
    // The 0 ends the question's wait, and the pending F1 then opens the card before the program
    // acts on the 0.
    s.type("0").until(CardPrompt).then([&] {
        EXPECT_EQ(s.row(28), "Suono: SI'(1) o NO(0)? (Ora \x8a  1)");
        EXPECT_EQ(s.row(29), "") << "the card comes before the answer is judged";
    });
    // The z goes to the card. Were it taken for the answer, sound would not be 0 and the next
    // question would not follow from it.
    s.type("z").until("Trascrizione").then([&] {
        EXPECT_EQ(s.trainer.settings.sound, 0) << "the key read before the card answered";
        EXPECT_EQ(s.row(29).substr(0, 12), "Trascrizione");
        EXPECT_FALSE(s.screenHas(CardPrompt));
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AlphabetCardTest, F1PressedWhileTheCardWaitsOpensItAgain) {
    FlowSession s(Edition::Hi);
    s.type("x").until("Termine trasmissioni").press(f1Key()).until(CardPrompt);
    // This F1 comes while the card is waiting, so it is kept until the first q closes the card,
    // and then opens it once more. The second q closes it for good, which shows that one F1 is
    // worth one card.
    s.press(f1Key()).wait(1).then([&] { EXPECT_TRUE(cardShown(s)); });
    s.type("q").wait(1).then([&] { EXPECT_TRUE(cardShown(s)) << "opened again at once"; });
    s.type("q").wait(1).then([&] {
        EXPECT_FALSE(s.screenHas(CardPrompt));
        EXPECT_EQ(s.row(28), "1. Trasmissione tra me e voi");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(AlphabetCardTest, CgaCardInTwoPagesOnRows21To25) {
    FlowSession s(Edition::Lo);
    s.type("x").until("Termine trasmissioni").press(f1Key()).until("vedere il resto");
    s.then([&] {
        EXPECT_EQ(s.row(20), "5.   Termine trasmissioni") << "row 20 is not touched";
        // rowText() keeps the blanks: five cells of 8 columns fill the 40 of the row.
        EXPECT_EQ(s.device.rowText(21), "a .-    b -...  c -.-.  d -..   e .     ");
        EXPECT_EQ(s.row(24), "p .--.  q --.-  r .-.   s ...   t -");
        EXPECT_EQ(s.row(25), "Batti un tasto per vedere il resto...");
    });
    // The first key turns to the second page, which takes the same rows, and the next one closes
    // the card.
    s.type("q").until("per continuare").then([&] {
        EXPECT_EQ(s.row(21), "u ..-   v ...-  w .--   x -..-  y -.--");
        EXPECT_EQ(s.row(22), "z --..");
        EXPECT_EQ(s.row(23), "0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....-");
        EXPECT_EQ(s.row(24), "5 ..... 6 -.... 7 --... 8 ---.. 9 ----.");
        EXPECT_EQ(s.row(25), "Batti un tasto per continuare...");
    });
    s.type("q").wait(0.5).then([&] {
        for (int r = 21; r <= 25; ++r) {
            EXPECT_EQ(s.row(r), "") << "row " << r;
        }
        EXPECT_EQ(s.row(20), "5.   Termine trasmissioni");
        EXPECT_EQ(s.device.textWindowTop(), 16);
        EXPECT_EQ(s.device.textWindowBottom(), 25);
        EXPECT_EQ(s.device.cursorRow(), 23);
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// Reads keys with every transmission key on; what reaches the read is an ordinary key, what
// the device takes runs its action after the read.
struct TrappedRun {
    std::string read;
    // Empty when no jump came.
    std::optional<EntryPoint> jumped;
    bool restarted = false;
    float speed = 0;
};

// Presses the key and then q, so the first read tells the two cases apart: q if the key was taken
// as a hot key, the key itself if not.
TrappedRun readWithTransmissionKeysOn(KeyEvent pressed) {
    FlowSession s(Edition::Hi);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    TrappedRun run;
    s.press(pressed).type("q");
    s.runFlow([&] {
        try {
            // The read comes first and the poll second. For a trapped r the read still has to give
            // q, so its action must not throw before the poll.
            run.read += s.device.readKey();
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

TEST(HotKeysTest, TrappedOnlyUnshiftedAndWithoutLocksExceptF1) {
    // The row with Caps Lock builds its event by hand, since key('R') would set Shift as well and
    // hide which of the two stops the trap.
    struct Case {
        const char* name;
        KeyEvent key;
        std::string reaches; // what the read gets first
        bool restarts;
        bool ends;
        // The speed after the run: 6 from prepare(), unless a digit was taken as a hot key.
        float speed;
    } cases[] = {
        {"r", key('r'), "q", true, false, 6},
        {"r with Caps Lock", withCapsLock({'R', 19}), "R", false, false, 6},
        {"R with Shift", key('R'), "R", false, false, 6},
        {"Esc", escKey(), "q", false, true, 6},
        {"digit 7", key('7'), "q", false, false, 7},
        {"digit 9", key('9'), "q", false, false, 9},
        {"digit 1", key('1'), "q", false, false, 1},
        {"digit 7 with Num Lock", withNumLock(key('7')), "7", false, false, 6},
        {"digit 0 is no hot key", key('0'), "0", false, false, 6},
    };
    for (const Case& c : cases) {
        const TrappedRun run = readWithTransmissionKeysOn(c.key);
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
    KeyEvent shiftedF1 = withNumLock(withCapsLock(f1Key()));
    shiftedF1.shift = true;
    s.press(shiftedF1).type("a").wait(1).then([&] { EXPECT_TRUE(s.screenHas(CardPrompt)); });
    s.type("b");
    std::string read;
    s.runFlow([&] {
        read += s.device.readKey();
        s.device.pollHotKeys();
        // No key is left for this read: the script ends in its sleep and the exception leaves the
        // flow, so read stays at "a".
        read += s.device.readKey();
    });
    EXPECT_EQ(read, "a") << "F1 and the key that closed the card never reach the reads";
}

TEST(HotKeysTest, EscEndsTheTransmissionBackToTheMenuByDayAndRedrawnByNight) {
    for (const char* dayNight : {"d", "n"}) {
        FlowSession s(Edition::Hi);
        s.prepare();
        s.trainer.settings.dayNight = dayNight;
        HotKeys::enableTransmissionKeys(s.trainer);
        // F1 is switched off and the window reset beforehand, so that finding both in place later
        // shows Esc's action has set them.
        s.device.disableHotKey(HotKeys::F1);
        s.device.setTextWindow();
        std::optional<EntryPoint> target;
        std::string afterwards;
        // The 7 and the r come after Esc, when they should reach the reads as plain characters;
        // the F1 after them should open the card.
        s.press(escKey()).wait(0.5).type("7r").wait(0.5).press(f1Key()).wait(0.5);
        s.then([&] { EXPECT_TRUE(s.screenHas(CardPrompt)) << "F1 is on again"; });
        s.type("q").wait(0.5);
        s.runFlow([&] {
            try {
                s.device.locate(30, 1);
                s.device.printText("keying", false);
                for (;;) {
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
            // Sleeps on so that the F1 can be acted on; the end of the script breaks the loop.
            for (;;) {
                s.device.idle();
            }
        });
        EXPECT_EQ(target, dayNight[0] == 'd' ? EntryPoint::MainMenu : EntryPoint::RedrawAndShow);
        EXPECT_EQ(afterwards, "7r") << "digits and r are off";
        EXPECT_EQ(s.trainer.settings.speed, 6);
        EXPECT_EQ(s.stepsLeft(), 0);
    }
}

TEST(HotKeysTest, CgaEscLeavesTheWindowAndF1AsTheyAre) {
    FlowSession s(Edition::Lo);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    std::optional<EntryPoint> target;
    std::string afterwards;
    s.press(escKey()).wait(0.5).press(f1Key()).type("5");
    s.runFlow([&] {
        try {
            for (;;) {
                s.device.idle();
            }
        } catch (const JumpTo& jump) {
            target = jump.target;
        }
        // Three reads for two keys: F1 off its trap arrives as a zero and then its scan code 59,
        // which is ';', and 5 as itself.
        afterwards += s.device.readKey();
        afterwards += s.device.readKey();
        afterwards += s.device.readKey();
    });
    EXPECT_EQ(target, EntryPoint::MainMenu);
    // The length is given because the zero at the front would otherwise end the string.
    EXPECT_EQ(afterwards, std::string("\0;5", 3)) << "F1 was off and stays off; 5 is off";
    EXPECT_EQ(s.device.textWindowTop(), 16);
}

TEST(HotKeysTest, RestartPhraseClearsTheWindowAndLeavesTheFlow) {
    FlowSession s(Edition::Hi);
    s.prepare();
    HotKeys::enableTransmissionKeys(s.trainer);
    bool restarted = false;
    bool cameBack = false;
    s.type("r");
    s.runFlow([&] {
        try {
            s.device.printText("sending", false);
            // Bounded, so that the test ends even if no restart comes; cameBack is then true.
            for (int i = 0; i < 100; ++i) {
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
} // namespace trainer::flowtest
