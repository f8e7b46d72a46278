#include "support/FlowSession.h"
#include "support/Keys.h"

#include <gtest/gtest.h>

#include <random>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

// Any key a scout may hit, except n and N, which would leave the transmission for the menu
// (and from there start other entries). Keypad + is left out too: its scan code 78 reads as
// "N" at a one-key question.
KeyEvent randomKey(std::mt19937& random) {
    static const std::string printable = [] {
        std::string all;
        for (int c = 32; c < 127; ++c) {
            if (c != 'n' && c != 'N') {
                all += static_cast<char>(c);
            }
        }
        return all + "..........----------\r\r\r\x1bpsS123456789";
    }();
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
        return namedKey("F1");
    case 1: {
        const int scanCode = std::uniform_int_distribution<int>(59, 83)(random);
        return extendedKey(static_cast<std::uint8_t>(scanCode == 78 ? 59 : scanCode));
    }
    case 2:
        return typingKey(static_cast<char>('1' + random() % 9), {.numLock = true});
    case 3:
        return typingKey('R', {.capsLock = true});
    default:
        return typingKey(printable[random() % printable.size()]);
    }
}

void throwRandomKeysAtKeying(Edition edition, bool night, unsigned seed) {
    FlowSession s(edition);
    std::mt19937 random(seed);
    s.script({"key x", "until Termine trasmissioni"});
    if (night) {
        s.script({"key 3 Return Return Return n", "until Termine trasmissioni"});
    }
    s.script({"key 2", "until Scout"});
    for (int i = 0; i < 10000; ++i) {
        const double pause = std::uniform_real_distribution<double>(0, 0.4)(random);
        s.script({"wait " + std::to_string(pause)}).press(randomKey(random));
    }
    // Whatever state the keys left: end the keying, refuse the review, close any prompt.
    for (int i = 0; i < 12; ++i) {
        s.script({"wait 15", "key Return", "wait 1", "key n", "wait 1", "key q"});
    }
    s.script({"until Termine trasmissioni within 86400"}).then([&] {
        const int top = s.trainer.profile.windowTop;
        EXPECT_EQ(s.row(top), edition == Edition::Hi ? "1. Trasmissione tra me e voi"
                                                     : "1.   Trasmissione tra me e voi");
    });
    EXPECT_EQ(s.runProgram(), End::ScriptDone) << s.screen();
    EXPECT_EQ(s.stepsLeft(), 0);
    // Most keys are refused by keying with its three tones: the keys did reach it.
    EXPECT_GT(s.device.toneLog().total(), 3000u);
}

TEST(RandomKeysTest, KeyingAndReviewSurviveTenThousandKeysAndReachTheMenu) {
    throwRandomKeysAtKeying(Edition::Hi, false, 1);
}

TEST(RandomKeysTest, ByNight) {
    throwRandomKeysAtKeying(Edition::Hi, true, 2);
}

TEST(RandomKeysTest, CgaEdition) {
    throwRandomKeysAtKeying(Edition::Lo, false, 3);
}

} // namespace
} // namespace trainer::testing
