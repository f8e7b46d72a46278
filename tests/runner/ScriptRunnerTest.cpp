#include "runner/ScriptRunner.h"

#include "runner/ScriptReports.h"

#include "device/DeviceLayer.h"
#include "support/PngReader.h"
#include "support/RunnerSession.h"
#include "support/TemporaryDirectory.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

// Leans on the defaults of ScriptOptions being the hi edition, whose screen the tests below expect
// as 43 rows of 80 columns.
ScriptOptions hiOptions() {
    return ScriptOptions{};
}

// The lo edition, expected below as 25 rows of 40 columns.
ScriptOptions loOptions() {
    ScriptOptions options;
    options.edition = Edition::Lo;
    return options;
}

// A blank row prints as a bare newline, because the screen report drops trailing blanks.
std::string blankRows(int count) {
    return std::string(static_cast<std::size_t>(count), '\n');
}

TEST(ScriptRunner, ScreenPrintsEveryRowInUtf8WithoutTrailingBlanks) {
    auto program = [](Trainer& trainer) {
        trainer.device.locate(1, 1);
        trainer.device.printText("Velocit\x8a  ", false);
        trainer.device.locate(3, 4);
        trainer.device.printText("x", false);
        trainer.device.locate(43, 80);
        trainer.device.printText("z", false);
        pollForEver(trainer.device);
    };
    ScriptResult result = runScript("screen\n", hiOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    // Row 1 loses its two trailing blanks and row 2 is empty; row 3 has its x in column 4. Rows 4
    // to 42 make the 39 blank ones, and the z in the last cell keeps the 79 blanks before it.
    EXPECT_EQ(result.output, "screen at 0.00\nVelocit\xc3\xa8\n\n   x\n" + blankRows(39) +
                                 std::string(79, ' ') + "z\n");
}

TEST(ScriptRunner, ColorsPrintsEachCellsForegroundOrAPointForABlank) {
    auto program = [](Trainer& trainer) {
        trainer.device.locate(1, 1);
        trainer.device.setColor(3);
        trainer.device.printText("ab", false);
        trainer.device.locate(2, 2);
        trainer.device.setColor(2);
        trainer.device.printText("c d", false);
        pollForEver(trainer.device);
    };
    ScriptResult result = runScript("colors\n", loOptions(), program);
    std::string dots(40, '.');
    // Two cells of colour 3 and 38 points fill the 40 columns of row 1. On row 2 the text starts
    // in column 2, and the blank inside "c d" gives a point although it was printed in colour 2.
    std::string expected = "colors at 0.00\n33" + dots.substr(2) + "\n.2.2" + dots.substr(4) + "\n";
    for (int row = 3; row <= 25; ++row) {
        expected += dots + "\n";
    }
    EXPECT_EQ(result.output, expected);
}

TEST(ScriptRunner, KeysReachTheProgramInOrderBeforeTheNextCommandAndWithoutTimePassing) {
    std::vector<std::string> keys;
    auto program = [&](Trainer& trainer) {
        pollForEver(trainer.device, [&](const std::string& key) {
            keys.push_back(key);
            // One star per key, each in the next column, so the screen report shows how many keys
            // had been handled by the time it ran.
            trainer.device.locate(1, static_cast<int>(keys.size()));
            trainer.device.printText("*", false);
        });
    };
    ScriptResult result = runScript("key a Shift+b F1 Return 5\n"
                                    "caps on\n"
                                    "type x\xc3\xa8\n"
                                    "screen\n",
                                    loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    // F1 arrives as two bytes, a zero and its scan code 0x3B, which is ';'. The explicit length is
    // needed because a string built from the bare literal would end at the zero. The x stays small
    // under Caps Lock because type keeps its characters.
    const std::vector<std::string> expected = {"a", "B",   std::string("\0;", 2), "\r", "5",
                                               "x", "\x8a"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(result.output, "screen at 0.00\n*******\n" + blankRows(24));
}

// A straight key: each hold goes down when its line runs and comes up its seconds later; the
// script goes on after the release.
TEST(ScriptRunner, HoldPressesAKeyAndLetsItGoThatLongAfter) {
    std::vector<std::string> transitions;
    auto program = [&](Trainer& trainer) {
        DeviceLayer& device = trainer.device;
        device.watchKeyTransitions(true);
        for (;;) {
            // Takes all the transitions queued so far before idling again.
            while (auto t = device.takeKeyTransition()) {
                transitions.push_back((t->down ? "down " : "up ") + std::to_string(t->scanCode) +
                                      " " + formatSeconds(t->at));
            }
            device.idle();
        }
    };
    ScriptResult result = runScript("wait 1\nhold Space 0.06\nwait 0.18\nhold Space 0.18\n"
                                    "hold a 0.5\n",
                                    hiOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    // Scan code 57 is Space (0x39) and 30 is a (0x1E). The second hold begins at 1.06 + 0.18 =
    // 1.24 and ends 0.18 later at 1.42, the moment the third begins.
    EXPECT_EQ(transitions, (std::vector<std::string>{"down 57 1.00", "up 57 1.06", "down 57 1.24",
                                                     "up 57 1.42", "down 30 1.42", "up 30 1.92"}));
}

TEST(ScriptRunner, UntilWaitsForTheTextAndGoesOnAtOnce) {
    auto program = [](Trainer& trainer) {
        while (trainer.device.clockSeconds() < 2) {
            trainer.device.idle();
        }
        trainer.device.locate(5, 3);
        trainer.device.printText("Pronto a trasmettere.", false);
        pollForEver(trainer.device);
    };
    // The text sought is only part of what the row shows, so a match inside a row is enough.
    ScriptResult result = runScript("until Pronto a\nscreen\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    // The first clock tick at or after 2 s is tick 37.
    EXPECT_EQ(result.output, "screen at 2.03\n\n\n\n\n  Pronto a trasmettere.\n" + blankRows(20));
}

TEST(ScriptRunner, AFailedUntilPrintsTheScreenAndStopsWithStatusOne) {
    bool ranOn = false;
    auto program = [&](Trainer& trainer) {
        trainer.device.locate(1, 1);
        trainer.device.printText("Menu", false);
        pollForEver(trainer.device, [&](const std::string&) { ranOn = true; });
    };
    ScriptResult result =
        runScript("until Nessuno within 1.5\nkey a\nsettings\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "line 1: \"Nessuno\" did not appear within 1.50 s\n"
                             "screen at 1.50\nMenu\n" +
                                 blankRows(24));
    EXPECT_FALSE(ranOn);
}

TEST(ScriptRunner, TheProgramEndingByItselfIsReportedAndEndsTheRun) {
    auto program = [](Trainer& trainer) {
        pollForEver(trainer.device, [&](const std::string& key) {
            if (key == "5") {
                trainer.device.endProgram();
            }
        });
    };
    // Key 4 is read and ignored, key 5 ends the program. The screen command after it prints
    // nothing, and the end still counts as status 0.
    ScriptResult result = runScript("wait 1.25\nkey 4 5\nscreen\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "ended at 1.25\n");
}

TEST(ScriptRunner, TheEndOfTheScriptStopsTheProgramWhereItIs) {
    bool pastTheLoop = false;
    double clockAtStop = -1;
    auto program = [&](Trainer& trainer) {
        while (trainer.device.clockSeconds() < 100) {
            // Noted before each idle, so it holds the last clock reading the program took before
            // it was stopped.
            clockAtStop = trainer.device.clockSeconds();
            trainer.device.idle();
        }
        pastTheLoop = true;
    };
    ScriptResult result = runScript("wait 2\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(pastTheLoop);
    // The clock moves in ticks of about 0.055 s, so the last reading may lie up to one tick from
    // 2; 0.06 allows for that.
    EXPECT_NEAR(clockAtStop, 2, 0.06);
}

TEST(ScriptRunner, KeysTheProgramDoesNotReadDoNotHoldTheScriptUp) {
    auto program = [](Trainer& trainer) {
        for (;;) {
            trainer.device.idle();
        }
    };
    ScriptResult result = runScript("key a b\nwait 1\nsettings\n", loOptions(), program);
    // The program sets nothing, so these are the settings a Trainer starts with here; the
    // transcription prints as empty.
    EXPECT_EQ(result.output, "settings sound=0 transcription= speed=8\n");
}

TEST(ScriptRunner, TonesListsTheTonesAskedForSinceTheLastTime) {
    auto program = [](Trainer& trainer) {
        pollForEver(trainer.device, [&](const std::string& key) {
            trainer.device.tone(key == "t" ? 1000.0f : 37.5f, 9);
        });
    };
    ScriptResult result =
        runScript("key t u\ntones\nwait 1\nkey t\ntones\ntones\n", loOptions(), program);
    // Each line tells when the tone was asked for and when it starts. Both keys come at 0.00, but
    // the second tone waits for the nine ticks of the first, about 9 / 18.2 = 0.49 s. The third
    // tone belongs to the second report, and the last report has nothing new to print.
    EXPECT_EQ(result.output, "tone at 0.00 start 0.00 hz 1000 ticks 9\n"
                             "tone at 0.00 start 0.49 hz 37.5 ticks 9\n"
                             "tone at 1.00 start 1.00 hz 1000 ticks 9\n");
}

TEST(ScriptRunner, SettingsShowsTheTrainersSettingsAndDayNightOnlyWhereItExists) {
    auto program = [](Trainer& trainer) {
        trainer.settings.sound = 1;
        trainer.settings.transcription = '1';
        trainer.settings.speed = 2.5f;
        // Set in both runs; only the hi edition reports it.
        trainer.settings.dayNight = 'n';
        pollForEver(trainer.device);
    };
    EXPECT_EQ(runScript("settings\n", hiOptions(), program).output,
              "settings sound=1 transcription=1 speed=2.5 dayNight=n\n");
    EXPECT_EQ(runScript("settings\n", loOptions(), program).output,
              "settings sound=1 transcription=1 speed=2.5\n");
}

TEST(ScriptRunner, FilesListsTheMessageFilesOfTheDirectorySortedWithTheirSizes) {
    const TemporaryDirectory directory;
    // A directory whose name fits the pattern, which must not be listed.
    std::filesystem::create_directories(directory / "messaggi.dir");
    auto write = [&](const char* name, std::size_t size) {
        // The stream is a temporary, so the file is written out and closed at the end of the
        // statement, before the script looks at its size.
        std::ofstream(directory / name, std::ios::binary) << std::string(size, 'x');
    };
    write("messaggi.1", 10);
    write("MESSAGGI.12", 3);
    write("Messaggi.3", 0);
    write("messdir", 50);
    write("messaggi", 5);
    write("xmessaggi.2", 5);
    ScriptOptions options = loOptions();
    options.directory = directory.path();
    auto program = [](Trainer& trainer) { pollForEver(trainer.device); };
    // The case of the name does not matter, but the dot after it does, so "messaggi" is left out
    // along with "xmessaggi.2" and "messdir". The order is by byte value, capitals before small
    // letters, and an empty file is listed with 0.
    EXPECT_EQ(runScript("files\n", options, program).output,
              "MESSAGGI.12 3\nMessaggi.3 0\nmessaggi.1 10\n");
}

TEST(ScriptRunner, ShotWritesTheFramebufferAsAnIndexedPng) {
    Framebuffer drawn;
    auto program = [&](Trainer& trainer) {
        // One box in each of the 16 colours, overlapping down the diagonal, so that a wrong index
        // or a shifted row shows up in the comparison.
        for (int i = 0; i < 16; ++i) {
            trainer.device.fillBox({i * 20, i * 10}, {i * 20 + 30, i * 10 + 40}, i);
        }
        trainer.device.locate(20, 3);
        trainer.device.printText("shot", false);
        // A copy, taken once drawing is over, to compare with the file after the run.
        drawn = trainer.device.framebuffer();
        pollForEver(trainer.device);
    };
    const TemporaryDirectory directory;
    const auto file = directory / "script-shot.png";
    ScriptResult result = runScript("shot " + file.string() + "\n", hiOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    PngImage image;
    ASSERT_TRUE(readPng(file, image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 350);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.pixels, drawn.pixels);
    ASSERT_EQ(image.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.palette[i], drawn.colours[i]);
    }

    // A shot that cannot be written stops the run with the number of its line, so the screen
    // command after it prints nothing.
    ScriptResult refused =
        runScript("wait 1\nshot /nonexistent-directory/x.png\nscreen\n", hiOptions(), program);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.output, "line 2: cannot write /nonexistent-directory/x.png\n");
}

TEST(ScriptRunner, WavHoldsTheWholeRunWithTheTones) {
    auto program = [](Trainer& trainer) {
        pollForEver(trainer.device, [&](const std::string&) { trainer.device.tone(1000, 9); });
    };
    ScriptOptions options = loOptions();
    const TemporaryDirectory directory;
    options.wavFile = directory / "script-sound.wav";
    ScriptResult result = runScript("wait 0.5\nkey a\nwait 1.5\n", options, program);
    EXPECT_EQ(result.exitStatus, 0);
    std::ifstream in(*options.wavFile, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // 44 bytes of header, then two bytes for each sample: 0.5 + 1.5 = 2 seconds at 44100 a second
    // make 88200 samples. The later reads depend on this size.
    ASSERT_EQ(bytes.size(), 44u + 2 * 88200);
    auto sample = [&](double seconds) {
        // The cast cuts to a whole sample before doubling, so the offset falls on the low byte of
        // a sample: 0.5 s would be 44 + 2 * 22050 = 44144.
        auto at = 44 + 2 * static_cast<std::size_t>(seconds * 44100);
        // Low byte first. Without the unsigned casts a byte of 0x80 or more would be sign-extended
        // and spoil the other half.
        return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                         static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // The tone starts with the key at 0.5 s and lasts nine ticks, to about 0.99 s, so the three
    // samples lie before, within and after it.
    EXPECT_EQ(sample(0.4), 0);
    EXPECT_NE(sample(0.6), 0);
    EXPECT_EQ(sample(1.2), 0);
}

// The bytes the C library's allocator has handed out and not got back.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped one by one and counted apart in hblkhd, so both figures are needed.
    return info.uordblks + info.hblkhd;
}

// Where another allocator stands in (a sanitizer's), the C library does not see the heap.
bool heapIsCounted() {
    // Storing the pointer in a volatile keeps the compiler from dropping an allocation that
    // nothing else would use.
    static char* volatile kept = nullptr;
    const std::size_t before = heapInUse();
    std::vector<char> block(std::size_t{1} << 20, 1);
    kept = block.data();
    return heapInUse() >= before + block.size() && kept != nullptr;
}

// A runner that lets the program send for hours holds no more memory at the end than after
// the first hour: it keeps a tone only for a tones report still to come.
TEST(ScriptRunner, HoursOfSendingKeepItsMemoryFlat) {
    if (!heapIsCounted()) {
        GTEST_SKIP() << "the C library does not count this heap";
    }
    const PitTime hour = 3600 * PitUnitsPerSecond;
    std::size_t afterOneHour = 0;
    std::size_t afterThreeHours = 0;
    auto program = [&](Trainer& trainer) {
        for (;;) {
            // Because the call waits for the previous tone, it also moves the clock on, and the
            // loop needs no idle.
            trainer.device.tone(1000, 1); // waits for the one before: the script runs on
            const PitTime now = trainer.device.now();
            // Zero means not measured yet, so each figure is taken once, at the first tone past
            // its hour.
            if (afterOneHour == 0 && now >= hour) {
                afterOneHour = heapInUse();
            }
            if (afterThreeHours == 0 && now >= 3 * hour) {
                afterThreeHours = heapInUse();
            }
        }
    };
    // The one tones report comes first, so none is left to need the later tones. The wait of four
    // hours carries the program past the three-hour mark.
    ScriptResult result = runScript("tones\nwait 14400\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "tone at 0.00 start 0.00 hz 1000 ticks 1\n");
    ASSERT_GT(afterOneHour, 0u);
    ASSERT_GT(afterThreeHours, 0u);
    // Keeping every tone of the two hours between would take some 3 MB.
    EXPECT_LT(static_cast<double>(afterThreeHours) - static_cast<double>(afterOneHour), 256e3);
}

// Every tone since the last report, however many more than the device's log holds.
TEST(ScriptRunner, ATonesReportAfterHoursPrintsEveryToneSinceTheLastOne) {
    auto program = [](Trainer& trainer) {
        for (;;) {
            trainer.device.tone(1000, 1);
        }
    };
    ScriptResult result = runScript("wait 1\ntones\nwait 3600\ntones\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 0);
    // Both reports run together in the output, the first second's tones and then those of the
    // following hour, so the lines are counted as one sequence.
    std::istringstream lines(result.output);
    std::string line;
    std::vector<std::string> tones;
    while (std::getline(lines, line)) {
        tones.push_back(line);
    }
    // One tick each, from 0 to 3601 s.
    const auto ticks = static_cast<std::size_t>(3601 * PitUnitsPerSecond / PitUnitsPerTick);
    // Up to two more are allowed for tones at the edges of the span.
    ASSERT_GE(tones.size(), ticks);
    ASSERT_LE(tones.size(), ticks + 2);
    EXPECT_EQ(tones.front(), "tone at 0.00 start 0.00 hz 1000 ticks 1");
    EXPECT_EQ(tones.back().substr(0, 11), "tone at 360");
}

TEST(ScriptRunner, ABadScriptRunsNothingAndGivesStatusTwo) {
    bool ran = false;
    auto program = [&](Trainer& trainer) {
        ran = true;
        pollForEver(trainer.device);
    };
    // The whole script is parsed before the program starts: both faults are listed and the good
    // first line does not run.
    ScriptResult result = runScript("screen\nbogus 1\nkey Nope\n", loOptions(), program);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "line 2: unknown command 'bogus'\nline 3: unknown key 'Nope'\n");
    EXPECT_FALSE(ran);

    ScriptOptions missing = loOptions();
    // The script is good this time, so it is the directory alone that keeps the program from
    // starting.
    missing.directory = "/nonexistent-directory";
    ScriptResult noDirectory = runScript("screen\n", missing, program);
    EXPECT_EQ(noDirectory.exitStatus, 2);
    EXPECT_EQ(noDirectory.output, "no such directory: /nonexistent-directory\n");
    EXPECT_FALSE(ran);
}

TEST(ScriptRunner, OtherFailuresOfTheProgramPassThrough) {
    auto program = [](Trainer& trainer) {
        // Idling first lets the run get under way, so the exception comes from the middle of it.
        trainer.device.idle();
        throw std::runtime_error("broken");
    };
    EXPECT_THROW(runScript("wait 1\n", loOptions(), program), std::runtime_error);
}

} // namespace
} // namespace trainer::testing
