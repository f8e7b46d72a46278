// Random key presses thrown at a whole edition for hours of program time, in a directory
// with odd message files. The program must never crash, never stop reading keys, never grow
// its stack, and leave every message file as it was or as a complete rewrite.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"
#include "support/Keys.h"
#include "support/TemporaryDirectory.h"
#include "trainer/Trainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace trainer::testing {
namespace {

namespace fs = std::filesystem;

// Thrown from inside the sleep callback to unwind out of a program that will not end. It is a type
// of its own so that runMonkey() can tell it from ProgramEnded, the normal way out.
struct MonkeyDone {};

// Messages a user may have copied from elsewhere.
std::map<std::string, std::string> oddMessages() {
    // Eleven phrases take the phrase numbers past one digit.
    std::string eleven;
    for (int i = 1; i <= 11; ++i) {
        eleven += "frase " + std::to_string(i) + "\r\n";
    }
    // Among them are blank lines, bytes above 0x7f, a very long line, lone CR and lone LF endings,
    // text after a 0x1A byte and a name in capitals. A hex escape takes in every hex digit that
    // follows it, so the word after \x1a must not begin with a digit or with a to f.
    return {
        {"messaggi.1", "sos\r\nciao a te\r\n"},
        {"messaggi.2", eleven},
        {"messaggi.3", "\r\n\r\nprima\r\n\r\n"},
        {"messaggi.4", "perch\x8a no\r\n\xe1\xff\x80\r\n"},
        {"messaggi.5", std::string(10000, 'e') + "\r\n"},
        {"messaggi.6", "solo\rcr\rrighe\r"},
        {"messaggi.7", "solo\nlf\n"},
        {"MESSAGGI.8", "fine\r\n\x1aspazzatura dopo"},
    };
}

// A file is whole when it is as it was, or when every line ends in CR LF as the program
// writes them.
bool wholeFile(const std::string& before, const std::string& now) {
    // This has to come first: several originals, such as the ones with only CR or only LF, would
    // fail the line check although nobody touched them.
    if (now == before) {
        return true;
    }
    std::size_t at = 0;
    // "a\r\nb" fails in the second round, because "b" has no ending: that is a rewrite cut short.
    // An empty file never enters the loop and counts as whole.
    while (at < now.size()) {
        std::size_t end = now.find("\r\n", at);
        if (end == std::string::npos) {
            return false;
        }
        // The search finds only the pair, so a lone CR or LF is still inside the line: "a\nb\r\n"
        // gives the line "a\nb" and is refused.
        if (now.substr(at, end - at).find_first_of("\r\n") != std::string::npos) {
            return false;
        }
        at = end + 2;
    }
    return true;
}

// Draws the keys and the pauses between them. The lock states live here and not in the key,
// because they hold from one key to the next and also across program starts.
class Monkey {
  public:
    Monkey(std::uint64_t seed) : rng_(seed) {}

    KeyEvent nextKey() {
        std::uniform_int_distribution<int> kind(0, 99);
        int k = kind(rng_);
        // The same draw also picks the kind of key below, so a lock changes along with a key of
        // the first group: Caps Lock in 3 of 100 draws, Num Lock in 2.
        if (k < 3) {
            caps_ = !caps_;
        } else if (k < 5) {
            num_ = !num_;
        }
        KeyEvent key;
        // Of 100 draws, 35 are menu answers, 20 keying, 15 printable characters, 8 characters
        // above 127, 12 keys with only a scan code and 10 control codes. Evenly spread keys would
        // seldom get past the menus.
        if (k < 35) {
            // The literal is split because a hex escape takes in every hex digit after it: joined,
            // \x1b would swallow the 0.
            key = typingKey(pick("12345snSN.-p\r\x1b"
                                 "0r"));
        } else if (k < 55) {
            // Dot and dash stand three times each among eight characters, so three keys in four of
            // this group are one of them.
            key = typingKey(pick(".-.-.-\r "));
        } else if (k < 70) {
            key = typingKey(static_cast<char>(std::uniform_int_distribution<int>(32, 126)(rng_)));
        } else if (k < 78) {
            key.character = std::uniform_int_distribution<int>(128, 255)(rng_);
        } else if (k < 90) {
            static constexpr std::uint8_t extended[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                                        72, 80, 75, 77, 71, 79, 73, 81, 82, 83};
            // The upper bound 19 is the last index of the twenty entries and must follow any
            // change to the table.
            key.scanCode = extended[std::uniform_int_distribution<int>(0, 19)(rng_)];
        } else {
            key = typingKey(static_cast<char>(std::uniform_int_distribution<int>(0, 31)(rng_)));
        }
        std::uniform_int_distribution<int> modifier(0, 39);
        int m = modifier(rng_);
        // One draw decides all three, so each modifier is added to one key in forty and never two
        // together. Shift is only added, since typingKey() may already have set it.
        key.shift = key.shift || m == 0;
        key.ctrl = m == 1;
        key.alt = m == 2;
        key.capsLock = caps_;
        key.numLock = num_;
        return key;
    }

    // The lower bound is above zero, so a key always falls after the present moment. The mean is
    // about 9 ticks, which at 18.2 ticks a second makes nearly 14 hours for 100 000 keys.
    PitTime nextGap() {
        // about half a second on average: 100 000 keys make more than ten hours
        return std::uniform_int_distribution<PitTime>(PitUnitsPerTick / 8,
                                                      18 * PitUnitsPerTick)(rng_);
    }

  private:
    // The set must not be empty, or size() - 1 would wrap round to a huge index.
    char pick(std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
    }

    std::mt19937_64 rng_;
    bool caps_ = false;
    bool num_ = false;
};

// Resident memory of this process, in bytes.
long residentBytes() {
    // The first number in statm is the total size, read only to get past it; the second is the
    // resident part. Both count pages, hence the multiplication.
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Memory is first measured after a fifth of the keys, so what the program sets up early does not
// count as growth. `keys` counts the random keys only, not those pressed to get out at the end.
struct MonkeyResult {
    long residentAfterFirstFifth = 0;
    long residentAtEnd = 0;
    int keys = 0;
    int programStarts = 0;
    double programHours = 0;
    std::uintptr_t stackSpread = 0;
};

// Runs programs one after the other (entry 5 ends one) until every key has been pressed;
// then presses keys that leave every screen until the program ends by itself.
MonkeyResult runMonkey(Edition edition, std::uint64_t seed, int keyCount, const fs::path& dir) {
    Monkey monkey(seed);
    MonkeyResult result;
    // Carried from one program to the next, so the hours add up over all the starts.
    PitTime clock = 0;
    // Starting at the opposite extremes lets the first sample set both ends.
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    bool recovering = false;
    int recoveryKeys = 0;
    std::string stuckScreen;
    for (;;) {
        HeadlessPlatform platform;
        platform.advance(clock);
        DeviceLayer device(profileOf(edition), platform, dir);
        Trainer trainer(device);
        ++result.programStarts;
        // The program sleeps whenever it waits, so this is where keys are fed to it. The callback
        // refers to the locals of this round, and the platform that holds it ends with them.
        platform.onSleep = [&](PitTime deadline) {
            // The address of a local shows how deep the stack is at this sleep. A screen that
            // called the next one without ever returning would push it further with each key.
            char probe;
            auto sp = reinterpret_cast<std::uintptr_t>(&probe);
            lowest = std::min(lowest, sp);
            highest = std::max(highest, sp);
            // At most one key is outstanding, so the next is drawn only once the program has taken
            // the last.
            if (platform.keysPending()) {
                return deadline;
            }
            if (!recovering && result.keys == keyCount) {
                recovering = true;
            }
            if (recovering) {
                // each answer followed by Return, so typed entries take them one by one
                static constexpr char leave[] = {'\x1b', '\r', '5', '\r', 'n', '\r',
                                                 '0',    '\r', '1', '\r', 'N', '\r'};
                if (++recoveryKeys > 20000) {
                    for (int row = 1; row <= device.profile().rows; ++row) {
                        stuckScreen += device.rowText(row) + "\n";
                    }
                    throw MonkeyDone{}; // never got out: the test below fails on it
                }
                // The index moves on before use, so the first key out is leave[1]; the keys then
                // go round the twelve entries, two ticks apart.
                platform.pressKey(typingKey(leave[recoveryKeys % std::size(leave)]),
                                  platform.now() + 2 * PitUnitsPerTick);
                return deadline;
            }
            platform.pressKey(monkey.nextKey(), platform.now() + monkey.nextGap());
            // Equal for one key only, so the baseline is taken once: at key 20 000 of 100 000.
            if (++result.keys == keyCount / 5) {
                result.residentAfterFirstFifth = residentBytes();
            }
            return deadline;
        };
        try {
            Program::run(trainer);
        } catch (const ProgramEnded&) {
        } catch (const MonkeyDone&) {
            ADD_FAILURE() << "seed " << seed << ": the program did not come back to the menu\n"
                          << stuckScreen;
            break;
        }
        clock = platform.now();
        // An end during recovery finishes the run. An earlier one only means that the random keys
        // chose to leave, and another program is started.
        if (recovering) {
            break;
        }
    }
    result.residentAtEnd = residentBytes();
    result.programHours = pitToSeconds(clock) / 3600;
    result.stackSpread = highest - lowest;
    return result;
}

class MonkeyTest : public ::testing::TestWithParam<Edition> {};

TEST_P(MonkeyTest, HundredThousandRandomKeysOverTenHours) {
    const std::uint64_t seed = GetParam() == Edition::Hi ? 20261222 : 19870401;
    TemporaryDirectory directory;
    const fs::path& dir = directory.path();
    // Kept as a copy, to compare the files with at the end.
    auto originals = oddMessages();
    for (const auto& [name, bytes] : originals) {
        writeFile(dir / name, bytes);
    }

    MonkeyResult result = runMonkey(GetParam(), seed, 100000, dir);

    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(result.keys) + " keys, " +
                 std::to_string(result.programStarts) + " program starts, " +
                 std::to_string(result.programHours) + " hours");
    EXPECT_EQ(result.keys, 100000);
    EXPECT_GE(result.programHours, 10.0);
    // The limit is 256 KiB between the shallowest and the deepest sleep, over all program starts.
    EXPECT_LT(result.stackSpread, 256u * 1024) << "the stack grew while the program ran";
#ifndef __SANITIZE_ADDRESS__ // the address checker holds freed memory back on purpose
    EXPECT_LT(result.residentAtEnd - result.residentAfterFirstFifth, 8L << 20)
        << "memory grew from " << result.residentAfterFirstFifth << " to " << result.residentAtEnd;
#endif
    // Only files still present are looked at, since the random keys may well have deleted a
    // message.
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // The listing the program writes is not a message.
        if (name == "messdir") {
            continue;
        }
        ASSERT_EQ(name.rfind("messaggi.", 0) == 0 || name.rfind("MESSAGGI.", 0) == 0, true)
            << "left behind: " << name;
        // A message the monkey added has no original; it is compared with an empty text, so every
        // line of it must end in CR LF.
        std::string before = originals.count(name) ? originals[name] : std::string();
        EXPECT_TRUE(wholeFile(before, readFile(entry.path())))
            << name << " holds " << ::testing::PrintToString(readFile(entry.path()).substr(0, 200));
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MonkeyTest, ::testing::Values(Edition::Hi, Edition::Lo),
                         [](const auto& info) { return info.param == Edition::Hi ? "Hi" : "Lo"; });

} // namespace
} // namespace trainer::testing
