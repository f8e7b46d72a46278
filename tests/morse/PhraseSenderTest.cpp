/*
 * Sends short phrases through PhraseSender::send on a headless device and checks what is left
 * behind: status rows, transcription, colours, window, cursor, tone log and clock. The fixture
 * prepares a trainer with known settings, and its helpers turn rows, cell colours and logged tones
 * into strings that compare with one literal. The log and the platform's time run on across the
 * sends of one test, so looping cases note the log size first. Expected tone times come from
 * SignalClock, which replays the waits against a second device.
 */
#include "morse/PhraseSender.h"

#include "backends/headless/HeadlessPlatform.h"
#include "device/ScreenProfiles.h"
#include "support/MessageFiles.h"
#include "support/RowTable.h"
#include "support/TemporaryDirectory.h"
#include "trainer/HotKeys.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <map>

namespace trainer::testing {
namespace {

// A trainer on the headless machine with the text window of the edition, sending by day at
// speed 6 with sound and transcription on, as the user's settings start.
class PhraseSenderTest : public ::testing::Test {
  protected:
    explicit PhraseSenderTest(Edition edition = Edition::Hi)
        : device(profileOf(edition), platform, dir.path()), trainer(device) {
        trainer.morseTable.load();
        HotKeys::define(trainer);
        device.setScreenMode();
        device.setTextWindow(trainer.profile.windowTop, trainer.profile.windowBottom);
        device.setColor(3, 0);
        trainer.settings.sound = 1;
        trainer.settings.transcription = '1';
        trainer.settings.speed = 6;
        trainer.settings.dayNight = 'd';
    }

    std::string row(int r) const {
        std::string text = device.rowText(r);
        // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // text is erased and the row compares equal to "".
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    // One hex digit per cell for the foreground, "." for a blank, as the runner shows them.
    std::string colours(int r, int from, int to) const {
        std::string out;
        for (int c = from; c <= to; ++c) {
            const TextCell& cell = device.cellAt(r, c);
            out += cell.character == ' ' ? '.' : "0123456789abcdef"[cell.foreground & 15];
        }
        return out;
    }
    // The signals of the tone log: "." for a dot tone, "-" for a dash tone.
    std::string signalsHeard() const {
        std::string out;
        for (const ToneRecord& tone : device.toneLog()) {
            // A tone of another length gives "?", which no expected string contains. One character
            // per tone also lets a count from the log serve as an offset into this string.
            out += tone.ticks == 2 ? '.' : tone.ticks == 7 ? '-' : '?';
        }
        return out;
    }

    // Declaration order is construction order: device needs the directory and the platform, and
    // trainer needs device. Destruction runs the other way, so the directory goes last.
    TemporaryDirectory dir;
    HeadlessPlatform platform;
    DeviceLayer device;
    Trainer trainer;
};

// With an empty phrase the status can be read alone. The speed digit has colour d, the keys 1, 9,
// r and Esc have 2, and the other text has the 3 set by the fixture.
TEST_F(PhraseSenderTest, DayStatusLineWithItsColours) {
    EXPECT_EQ(PhraseSender::send(trainer, ""), SendOutcome::Sent);
    EXPECT_EQ(row(34),
              "Velocita': 6 (da 1 a 9 per variare); r per ricominciare; Esc per terminare");
    EXPECT_EQ(row(34).size(), 74u);
    EXPECT_EQ(colours(34, 1, 74), "3333333333.d.333.2.3.2.333.333333333.2.333.3333333333333.222."
                                  "333.333333333");
    EXPECT_EQ(device.cursorRow(), 28);
    EXPECT_EQ(device.cursorColumn(), 1);
}

TEST_F(PhraseSenderTest, StatusKeepsTheColourItFinds) {
    device.setColor(9, 0); // as after a rejected phrase
    PhraseSender::send(trainer, "");
    EXPECT_EQ(colours(34, 1, 13), "9999999999.d.");
}

TEST_F(PhraseSenderTest, EmptyPhraseSendsAndWaitsNothing) {
    const PitTime before = platform.now();
    EXPECT_EQ(PhraseSender::send(trainer, ""), SendOutcome::Sent);
    EXPECT_EQ(platform.now(), before);
    EXPECT_TRUE(device.toneLog().empty());
    EXPECT_EQ(row(28), "");
}

// A letter's signals are followed by one "/" and a space adds one more, so "e  t" with two spaces
// gives "./", "//" and "-/". Upper case is sent like lower case.
TEST_F(PhraseSenderTest, TranscriptionAndSignalsOfEachPhrase) {
    struct Case {
        const char* phrase;
        const char* transcription;
        const char* signals;
    } cases[] = {
        {"ciao a te", "-.-./../.-/---//.-//-/./", "-.-....----.--."},
        {"sos", ".../---/.../", "...---..."},
        {"SOS", ".../---/.../", "...---..."},
        {"MiXeD 09", "--/../-..-/./-..//-----/----./", "--..-..-.-..---------."},
        {" e ", "/.//", "."},
        {"e  t", ".///-/", ".-"},
    };
    for (const Case& c : cases) {
        device.clearTextWindow();
        const std::size_t tonesBefore = device.toneLog().size();
        EXPECT_EQ(PhraseSender::send(trainer, c.phrase), SendOutcome::Sent) << c.phrase;
        EXPECT_EQ(row(28), c.transcription) << c.phrase;
        std::string heard = signalsHeard().substr(tonesBefore);
        EXPECT_EQ(heard, c.signals) << c.phrase;
    }
}

// Transcription is on for exactly "1"; a longer string or a leading blank switches it off. By day
// the setting itself stays as it was found.
TEST_F(PhraseSenderTest, NoTranscriptionUnlessExactlyOne) {
    for (const char* setting : {"0", "", "11", " 1"}) {
        device.clearTextWindow();
        trainer.settings.transcription = setting;
        PhraseSender::send(trainer, "e e");
        EXPECT_EQ(row(28), "") << '"' << setting << '"';
        EXPECT_EQ(trainer.settings.transcription, setting);
    }
}

// Characters are checked as they are reached, not before sending starts: in "ab,c" the tones of a
// and b are already out when the comma ends it, and c is not sent.
TEST_F(PhraseSenderTest, RejectedCharacterStopsTheSending) {
    struct Case {
        const char* phrase;
        const char* screen; // the tab's glyph is the device's business
        const char* signals;
    } cases[] = {
        {"ab,c", ".-/-.../, non e' un carattere ammesso", ".--..."},
        {",", ", non e' un carattere ammesso", ""},
        {"e\tt", nullptr, "."},
        {"sos!", ".../---/.../! non e' un carattere ammesso", "...---..."},
    };
    for (const Case& c : cases) {
        device.clearTextWindow();
        // A rejection leaves colour 9 behind, so without this reset the next case would start in
        // it.
        device.setColor(3, 0);
        const std::size_t tonesBefore = device.toneLog().size();
        EXPECT_EQ(PhraseSender::send(trainer, c.phrase), SendOutcome::Rejected) << c.phrase;
        EXPECT_EQ(signalsHeard().substr(tonesBefore), c.signals) << c.phrase;
        if (c.screen != nullptr) {
            EXPECT_EQ(row(28), c.screen);
        }
        EXPECT_EQ(device.foregroundColour(), 9) << "the colour stays 9 after " << c.phrase;
        EXPECT_EQ(device.cursorColumn(), 1) << "the rejection ends with a line end";
    }
    // The comma keeps the colour it found, the text after it is in colour 9.
    device.clearTextWindow();
    device.setColor(3, 0);
    PhraseSender::send(trainer, "e,");
    EXPECT_EQ(row(28), "./, non e' un carattere ammesso");
    // Columns 1 to 7 hold "./, non": dot, slash and comma in 3, a blank, then the message in 9.
    EXPECT_EQ(colours(28, 1, 7), "333.999");
}

TEST_F(PhraseSenderTest, AccentedLetterIsRejectedAfterTheLettersBeforeIt) {
    PhraseSender::send(trainer, "e\x8a");
    EXPECT_EQ(device.rowText(28).substr(0, 31), "./\x8a non e' un carattere ammesso");
    EXPECT_EQ(signalsHeard(), ".");
}

// By night the sender resets the transcription setting to "0", leaves the text window at rows 1 to
// 43 and spreads a shorter status text over several rows.
TEST_F(PhraseSenderTest, NightStatusNoTranscriptionAndTranscriptionForcedOff) {
    trainer.settings.dayNight = 'n';
    // The lamp covers the middle of the status rows, so the status is read before a signal.
    EXPECT_EQ(PhraseSender::send(trainer, ""), SendOutcome::Sent);
    EXPECT_EQ(trainer.settings.transcription, "0");
    EXPECT_EQ(device.textWindowTop(), 1);
    EXPECT_EQ(device.textWindowBottom(), 43);
    EXPECT_TRUE(rowsAre(device, {{34, "Velocita': 6"},
                                 {35, "(da 1 a 9"},
                                 {36, "per variare);"},
                                 {37, ""},
                                 {38, "r ricomincia"},
                                 {39, "Esc termina"},
                                 {28, ""}}));
    EXPECT_EQ(colours(34, 1, 13), "3333333333.d.");
    EXPECT_EQ(colours(35, 1, 9), "333.2.3.2");
    EXPECT_EQ(colours(38, 1, 12), "2.3333333333");
    EXPECT_EQ(colours(39, 1, 11), "222.3333333");

    trainer.settings.transcription = '1';
    EXPECT_EQ(PhraseSender::send(trainer, "e t"), SendOutcome::Sent);
    EXPECT_EQ(trainer.settings.transcription, "0");
    EXPECT_EQ(row(28), "");
    // A night dash is silent, a dot ends with its tone.
    EXPECT_EQ(signalsHeard(), ".");
}

// Expected times follow from the waits alone: each wait ends at the first clock step at
// which the clock has moved on by its length, compared in single precision. The clock's steps are
// read off a second machine, so the model does not depend on how the device rounds its hundredths.
class SignalClock {
  public:
    // Returns the reading for the tick that contains t, so two times within one tick read alike.
    // Readings are taken in rising order and kept, because the second platform has moved past the
    // earlier ticks when they are asked for again.
    double at(PitTime t) {
        const std::size_t tick = static_cast<std::size_t>(t / PitUnitsPerTick);
        while (readings_.size() <= tick) {
            platform_.sleepUntil(static_cast<PitTime>(readings_.size()) * PitUnitsPerTick);
            readings_.push_back(device_.clockSeconds());
        }
        return readings_[tick];
    }
    // Steps from tick to tick until the elapsed reading reaches length; a length of zero or less
    // returns start unchanged. From inside a tick the first step goes to the next boundary, for
    // example from 2.5 ticks to 3. The difference is narrowed before the comparison, since a value
    // just under length in double can reach it in single precision.
    PitTime waitEnd(PitTime start, float length) {
        const double startReading = at(start);
        PitTime t = start;
        while (static_cast<float>(at(t) - startReading) < length) { // single precision
            t = (t / PitUnitsPerTick + 1) * PitUnitsPerTick;
        }
        return t;
    }

  private:
    TemporaryDirectory dir_;
    HeadlessPlatform platform_;
    DeviceLayer device_{egaProfile, platform_, dir_.path()};
    std::vector<double> readings_;
};

// Time runs on from one speed to the next. A modelled wait that starts on a clock step also ends
// on one, so the next round can start there too.
TEST_F(PhraseSenderTest, ToneTimesFollowTheWaitsAtEverySpeed) {
    SignalClock clock;
    for (int speed = 1; speed <= 9; ++speed) {
        trainer.settings.speed = static_cast<float>(speed);
        device.clearTextWindow();
        const std::size_t first = device.toneLog().size();
        const PitTime start = platform.now();
        ASSERT_EQ(start % PitUnitsPerTick, 0) << "the model starts on a clock step";
        PhraseSender::send(trainer, "et e");

        auto wait = [&](PitTime from, SignalWait w) {
            return clock.waitEnd(from, SignalTiming::duration(trainer, w));
        };
        std::vector<PitTime> expected;
        PitTime t = start;
        // The tone is requested when the hold ends, and the recovery is counted from that same
        // moment, so the tone's length adds nothing to the model.
        auto dot = [&] {
            t = wait(t, SignalWait::DotHold);
            expected.push_back(t);
            t = wait(t, SignalWait::Recovery);
        };
        auto dash = [&] {
            t = wait(t, SignalWait::DashHold);
            expected.push_back(t);
            t = wait(t, SignalWait::Recovery);
        };
        dot();
        t = wait(t, SignalWait::CharacterGap);
        dash();
        t = wait(t, SignalWait::CharacterGap);
        // A space costs a word gap on top of the gap that already followed the letter.
        t = wait(t, SignalWait::WordGap);
        dot();
        t = wait(t, SignalWait::CharacterGap);

        const auto& log = device.toneLog();
        ASSERT_EQ(log.size() - first, expected.size()) << "speed " << speed;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(log[first + i].requestedAt, expected[i])
                << "speed " << speed << " tone " << i;
            EXPECT_EQ(log[first + i].hertz, 1000.0f);
        }
        EXPECT_EQ(platform.now(), t) << "speed " << speed << ": the last character gap";
    }
}

class CgaPhraseSenderTest : public PhraseSenderTest {
  protected:
    CgaPhraseSenderTest() : PhraseSenderTest(Edition::Lo) {}
};

// In this edition 'n' changes nothing: the transcription stays on and appears in row 16, where the
// window still begins.
TEST_F(CgaPhraseSenderTest, StatusOnTwoRowsAndTranscriptionFromTheWindowTop) {
    trainer.settings.dayNight = 'n'; // has no meaning in this edition
    EXPECT_EQ(PhraseSender::send(trainer, "sos"), SendOutcome::Sent);
    EXPECT_TRUE(rowsAre(device, {{20, "Velocita': 6 (da 1 a 9 per variare);"},
                                 {21, "r per ricominciare; Esc per terminare"},
                                 {16, ".../---/.../"}}));
    EXPECT_EQ(trainer.settings.transcription, "1");
    EXPECT_EQ(device.textWindowTop(), 16);
}

TEST_F(CgaPhraseSenderTest, RejectionKeepsTheOneColour) {
    const int colour = device.foregroundColour();
    EXPECT_EQ(PhraseSender::send(trainer, "e?"), SendOutcome::Rejected);
    EXPECT_EQ(row(16), "./? non e' un carattere ammesso");
    EXPECT_EQ(device.foregroundColour(), colour);
}

} // namespace
} // namespace trainer::testing
