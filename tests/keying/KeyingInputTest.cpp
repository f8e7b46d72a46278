/*
 * Runs the keying routine by itself on a prepared trainer and checks the code it collects, the
 * echo, the status line and the tones. Keys and checks are queued first, and run then starts the
 * routine, which takes signs until Return and goes on to the review question. That is why the
 * scripts end by waiting for the question and answering n: FlowReturned is reached when the
 * routine comes back by itself. The collected code stays in trainer.keyedCode and is read after
 * run, while screen checks must sit between the steps.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include "keying/KeyingInput.h"
#include "trainer/HotKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

// A prepared trainer at speed 6 (character gap 2.04 s), keying the answer of a phrase.
struct Keying {
    // Expects a trainer made ready by prepare before the transmission keys are enabled on it. A
    // test changes settings after this and before run, as the routine works on the same trainer.
    explicit Keying(Edition edition = Edition::Hi, KeyingCaller caller = KeyingCaller::MeToYou)
        : s(edition), caller(caller) {
        s.prepare();
        HotKeys::enableTransmissionKeys(s.trainer);
    }
    // Runs keying to its end, answering "n" to the review question unless told otherwise.
    End run() {
        return s.runFlow([this] { KeyingInput::run(s.trainer, caller); });
    }
    // Picks the logged tones of one pitch, in order: 1000 Hz belongs to the signals, 400 and 300
    // Hz to the refusal of a key. Exact comparison works because these whole numbers have exact
    // float values.
    std::vector<ToneRecord> tonesAt(float hertz) const {
        std::vector<ToneRecord> found;
        for (const ToneRecord& tone : s.device.toneLog()) {
            if (tone.hertz == hertz) {
                found.push_back(tone);
            }
        }
        return found;
    }
    FlowSession s;
    KeyingCaller caller;
};

// Each full gap of 2.04 s without a key adds one separator, and Return adds a last one. A wait of
// 3.0 s holds one gap, 5.2 s holds two and 1.9 s none; waiting 5.0 s before the first sign already
// gives two, so the count starts with the routine and not with the first sign.
TEST(KeyingInputTest, KeyedCodeFromSignsGapsAndReturn) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, const char*>> keys; // seconds after the previous key, key
        const char* keyedCode;
    } cases[] = {
        {"Return at once", {{0, "Return"}}, "/"},
        {"waiting before the first sign", {{5.0, "."}, {0.1, "Return"}}, "//./"},
        {"three dots, a gap of 1.5 gaps, a dash",
         {{0.3, "."}, {0.2, "."}, {0.2, "."}, {3.0, "-"}, {0.2, "Return"}},
         ".../-/"},
        {"a gap of 2.5 gaps is two separators", {{0.1, "."}, {5.2, "-"}, {0.1, "Return"}}, ".//-/"},
        {"just under one gap is none", {{0.1, "-"}, {1.9, "-"}, {0.1, "Return"}}, "--/"},
    };
    for (const Case& c : cases) {
        // A new trainer for each case, so that no code or running gap is carried over from the
        // case before.
        Keying k;
        for (auto [after, key] : c.keys) {
            k.s.script({"wait " + std::to_string(after), std::string("key ") + key});
        }
        // The n is sent after the question is on the screen; sent earlier, it could reach the
        // keying as a refused key.
        k.s.script({"until Vuoi sapere", "key n"});
        EXPECT_EQ(k.run(), End::FlowReturned) << c.name;
        EXPECT_EQ(k.s.trainer.keyedCode, c.keyedCode) << c.name;
    }
}

// The 3 s wait is longer than one gap and shorter than two, hence the single separator in the
// echo. The colour checks pick single cells: column 12 is the speed figure, 18 and 22 are the
// limits 1 and 9, and 24 is the first letter after them.
TEST(KeyingInputTest, EgaDayScreenEchoAndMeToYouTones) {
    Keying k;
    k.s.script({"wait 0.2", "type .-", "wait 3"}).then([&] {
        EXPECT_EQ(k.s.row(34), "Velocita': 6 (da 1 a 9 per variare)");
        EXPECT_EQ(k.s.colourAt(34, 1), 3);
        EXPECT_EQ(k.s.colourAt(34, 12), 13);
        EXPECT_EQ(k.s.colourAt(34, 18), 2); // 1
        EXPECT_EQ(k.s.colourAt(34, 22), 2); // 9
        EXPECT_EQ(k.s.colourAt(34, 24), 3);
        EXPECT_EQ(k.s.row(28), "Batti '.' oppure '-' ('Return'  termina, 'Esc' ricomincia, 'p' "
                               "pausa)");
        EXPECT_EQ(k.s.colourAt(28, 8), 2);  // .
        EXPECT_EQ(k.s.colourAt(28, 25), 2); // Return
        EXPECT_EQ(k.s.row(29), ".-/") << "the echo starts under the legend";
    });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    const auto tones = k.tonesAt(1000);
    // The size is asserted first because the two lines below index the vector. A dot sounds for 2
    // clock ticks and a dash for 7.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].ticks, 2);
    EXPECT_EQ(tones[1].ticks, 7);
}

// Both settings affect the output alone: the code still gets its signs, one separator for the 3 s
// wait and one from Return.
TEST(KeyingInputTest, NoEchoWithTranscriptionOffAndNoToneWithSoundOff) {
    Keying k;
    k.s.trainer.settings.transcription = '0';
    k.s.trainer.settings.sound = 0;
    k.s.script({"type .-.", "wait 3"}).then([&] { EXPECT_EQ(k.s.row(29), ""); });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, ".-.//");
    EXPECT_TRUE(k.s.device.toneLog().empty());
}

// Four keys with three tones each make the 12 records: r, R, Up and x. Up counts once here,
// although it is two wrong answers at a question. None of them leaves a sign, so the code is only
// the separator from Return.
TEST(KeyingInputTest, RefusedKeysBeepThreeTimesWhateverTheSound) {
    Keying k;
    k.s.trainer.settings.sound = 0;
    k.s.script({"type rR", "key Up", "type x"});
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, "/");
    const auto& log = k.s.device.toneLog();
    ASSERT_EQ(log.size(), 12u) << "four refused keys";
    const float hertz[] = {400, 300, 400};
    // The index modulo 3 walks through 400, 300, 400 again for each refused key, so tones of two
    // keys mixed together would fail.
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].hertz, hertz[i % 3]) << i;
        EXPECT_EQ(log[i].ticks, 3) << i;
    }
}

// The 10 s spent in the pause would hold four gaps at speed 6, yet no separator may appear. The x
// that ends the pause is used up by it: it is neither keyed nor refused, though x is a refused key
// while keying.
TEST(KeyingInputTest, PauseWaitsForAKeyAndAddsNoSeparator) {
    Keying k;
    k.s.script({"wait 0.1", "type .p", "wait 0.5"}).then([&] {
        EXPECT_EQ(k.s.row(40), "Pausa.  Batti un tasto per continuare...");
    });
    k.s.script({"wait 10", "type x", "wait 0.1"}).then([&] {
        EXPECT_EQ(k.s.row(40), "") << "45 blanks over the message";
        // The cursor must be back behind the one echoed dot, at column 2, or the next sign would
        // be echoed in the wrong place.
        EXPECT_EQ(k.s.device.cursorRow(), 29);
        EXPECT_EQ(k.s.device.cursorColumn(), 2);
    });
    k.s.script({"key . Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, "../") << "the pause's key is not keyed; no gap after it";
    EXPECT_TRUE(k.tonesAt(400).empty()) << "p is no refused key";
}

// Esc drops the signs, the separator from the 3 s wait and the two dashes after it. Only the dash
// keyed afterwards and the separator from Return remain.
TEST(KeyingInputTest, EscThrowsTheKeyingAwayAndDrawsTheScreenAgain) {
    Keying k;
    k.s.script({"type .-.", "wait 3", "type --", "key Esc", "wait 0.5"}).then([&] {
        EXPECT_TRUE(rowsAre(
            k.s, {{29, "", "the echo is gone"}, {34, "Velocita': 6 (da 1 a 9 per variare)"}}));
    });
    k.s.script({"key - Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, "-/");
}

// At 1.5 s the gap of speed 6 is still running. Pressing 7 shortens it to 1.38 s, which has
// already passed, so a separator is added at once; Return adds the second one.
TEST(KeyingInputTest, DigitChangesSpeedAndTheRunningGapAtOnce) {
    Keying k;
    // 1.5 s after the dot: more than the gap of speed 7 (1.38 s), less than that of 6.
    k.s.script({"wait 0.1", "key .", "wait 1.5", "key 7", "wait 0.1"}).then([&] {
        EXPECT_EQ(k.s.trainer.settings.speed, 7);
        // The index counts from 0, so these are columns 11 to 13: the figure between its two
        // blanks.
        EXPECT_EQ(k.s.device.rowText(34).substr(10, 3), " 7 ");
        EXPECT_EQ(k.s.colourAt(34, 12), 13);
        // The figure is written in colour 13, and the colour must be set back to 3 afterwards, or
        // later text would take on the figure's colour.
        EXPECT_EQ(k.s.device.foregroundColour(), 3);
        EXPECT_EQ(k.s.row(29), "./") << "the wait ended as soon as the gap was shorter";
        EXPECT_EQ(k.s.device.cursorRow(), 29) << "the echo goes on where it was";
        EXPECT_EQ(k.s.device.cursorColumn(), 3);
    });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, ".//") << "the digit itself is never keyed";
}

TEST(KeyingInputTest, SpeedFigureRewrittenWithinOneClockStepOfTheDigit) {
    Keying k;
    double pressedAt = 0;
    // The time is taken in a step directly before the key, so the difference measures just the
    // wait for the rewritten figure.
    k.s.script({"wait 0.7"}).then([&] { pressedAt = k.s.seconds(); });
    k.s.script({"key 3", "until Velocita': 3"}).then([&] {
        // One step of the PC timer is 65536 / 1193182 s, about 55 ms. The 1e-9 allows for rounding
        // in the subtraction.
        EXPECT_LE(k.s.seconds() - pressedAt, 65536.0 / 1193182 + 1e-9);
    });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
}

// The constructor has enabled the transmission keys, so this checks that keying takes Esc and r
// itself: Esc starts over and r is refused.
TEST(KeyingInputTest, EscAndRAreOrdinaryKeysWhileKeying) {
    Keying k;
    k.s.script({"key . Esc - r Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned) << "neither ended the transmission";
    EXPECT_EQ(k.s.trainer.keyedCode, "-/");
    // A refusal holds one 300 Hz tone between two of 400 Hz, so counting the 300 Hz tones counts
    // the refused keys.
    EXPECT_EQ(k.tonesAt(300).size(), 1u) << "r refused once";
}

// Return comes 2.1 s after the dot's key, which is more than one gap, yet the single separator is
// the one from Return. The gap therefore runs from the end of the signal shown in the picture and
// not from the key.
TEST(KeyingInputTest, AmongYouScoutLineAndSignalsInThePicture) {
    Keying k(Edition::Hi, KeyingCaller::AmongYou);
    k.s.trainer.scoutNumber = 2;
    k.s.script({"key .", "wait 0.5"}).then([&] {
        EXPECT_EQ(k.s.row(28), "Scout numero 2");
        EXPECT_EQ(k.s.colourAt(28, 14), 2);
        EXPECT_EQ(k.s.row(29).substr(0, 9), "Batti '.'");
        EXPECT_EQ(k.s.row(30), ".");
    });
    k.s.script({"wait 1.6", "key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.keyedCode, "./") << "the gap is timed from the end of the signal";
    // The tone comes from the signal display, after the hold.
    const auto tones = k.tonesAt(1000);
    // Asserted before tones[0] is read. The tone's time is in timer counts and is converted to
    // seconds for the comparison.
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_GE(pitToSeconds(tones[0].requestedAt), 1.7);
}

// At night the text window starts at row 1 and the p line takes the place of the legend. F1 is
// enabled on the device beforehand, so that the routine has a working hot key to switch off.
TEST(KeyingInputTest, NightScreenNoEchoTranscriptionOffF1Off) {
    Keying k(Edition::Hi, KeyingCaller::AmongYou);
    k.s.trainer.settings.dayNight = 'N';
    k.s.device.enableHotKey(HotKeys::F1);
    k.s.script({"wait 0.1"}).then([&] {
        EXPECT_TRUE(rowsAre(k.s, {{32, "Scout # 1"},
                                  {34, "Velocita': 6"},
                                  {35, "(da 1 a 9"},
                                  {36, "per variare);"},
                                  {38, ""},
                                  {40, "p pausa"}}));
        EXPECT_EQ(k.s.colourAt(40, 1), 2);
        EXPECT_FALSE(k.s.screenHas("Batti '.'"));
        EXPECT_EQ(k.s.device.textWindowTop(), 1);
    });
    // The pause message goes over the "p pausa" line on row 40, so clearing it afterwards takes
    // both away.
    k.s.script({"type .p", "wait 8"}).then([&] {
        EXPECT_EQ(k.s.row(40), "Pausa.  Batti un tasto per continuare...");
    });
    k.s.script({"key x", "wait 0.5"}).then([&] {
        EXPECT_EQ(k.s.row(40), "") << "the p line goes too";
    });
    // If F1 still opened its card, the card's prompt would be on the screen and the dash could be
    // spent on closing it.
    k.s.script({"key F1 -", "wait 20"}).then([&] {
        EXPECT_FALSE(k.s.screenHas("Batti un tasto per continuare..."));
        EXPECT_EQ(k.s.row(28), "") << "nothing echoed";
    });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
    EXPECT_EQ(k.s.trainer.settings.transcription, "0");
    // Only the first sign and the presence of a dash are checked, as the long waits add separators
    // whose number is not the subject here.
    EXPECT_EQ(k.s.trainer.keyedCode.substr(0, 1), ".");
    EXPECT_NE(k.s.trainer.keyedCode.find('-'), std::string::npos) << "F1 was an ordinary key";
}

// The first part of the legend is exactly 40 characters long and fills row 17. The second part
// must still start on row 18, which leaves row 19 for the echo.
TEST(KeyingInputTest, CgaScreenLegendOnTwoRowsAndPauseOnRow23) {
    Keying k(Edition::Lo, KeyingCaller::AmongYou);
    k.s.trainer.settings.speed = 8;
    k.s.script({"wait 0.1"}).then([&] {
        EXPECT_TRUE(
            rowsAre(k.s, {{20, "Velocita': 8 (da 1 a 9 per variare);"}, {16, "Scout numero 1"}}));
        EXPECT_EQ(k.s.device.rowText(17), "Batti '.' oppure '-' ('Return'  termina,");
        EXPECT_EQ(k.s.row(18), "'Esc' ricomincia, 'p' pausa)") << "no empty row between";
        EXPECT_EQ(k.s.device.cursorRow(), 19);
    });
    k.s.script({"key p", "wait 0.5"}).then([&] {
        // With a single blank after "Pausa." the message is 39 characters long, one short of the
        // row, and the cursor stays on row 23.
        EXPECT_EQ(k.s.row(23), "Pausa. Batti un tasto per continuare...");
        EXPECT_EQ(k.s.device.cursorRow(), 23);
    });
    k.s.script({"key x", "wait 0.1"}).then([&] {
        EXPECT_EQ(k.s.row(23), "");
        EXPECT_EQ(k.s.device.cursorRow(), 19);
    });
    k.s.script({"key 5", "wait 0.1"}).then([&] {
        EXPECT_EQ(k.s.row(20), "Velocita': 5 (da 1 a 9 per variare);");
    });
    k.s.script({"key Return", "until Vuoi sapere", "key n"});
    EXPECT_EQ(k.run(), End::FlowReturned);
}

} // namespace
} // namespace trainer::testing
