// A row that the echo or the transcription has just filled: whatever writes elsewhere in
// the meantime (the pause, a speed key, the alphabet card) and puts the cursor back, the next
// sign starts the next row instead of overwriting the last one. Both editions, through the
// script runner.

#include "support/MessageFiles.h"
#include "support/RunnerSession.h"

namespace trainer::testing {
namespace {

struct EditionCase {
    Edition edition;
    int columns;
    int echoRow;            // the first row of the answer's echo
    const char* keyingTime; // long enough for the dots, shorter than a character gap
    const char* cardKeys;   // from F1 to the closed card
};

// SIGNALHI plays its tones in the background, so its dots are echoed at once; SIGNALLO's
// wait for each other (two ticks each).
const EditionCase Editions[] = {
    {Edition::Hi, 80, 29, "wait 2\n", "until per continuare\nkey Space\n"},
    {Edition::Lo, 40, 18, "wait 6\n",
     "until vedere il resto\nkey Space\nuntil per continuare\nkey Space\n"},
};

struct Interruption {
    const char* name;
    const char* keys;
};

const Interruption Interruptions[] = {
    {"the keying pause", "key p\nwait 0.5\nkey Space\n"},
    {"a speed key", "key 1\n"},
    {"the alphabet card", nullptr}, // the edition's card keys
};

// At speed 1 a character gap is 5.34 s: the dots and the interruption all fall in one
// character, so nothing but the signs is echoed.
constexpr const char* ToTheAnswer = "key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey Space\n"
                                    "until rispondere\nkey Space\nuntil 'p' pausa\nkey 1\n"
                                    "wait 0.3\n";

std::string keyLine(const std::string& key, int count) {
    std::string line = "key";
    for (int i = 0; i < count; ++i) {
        line += " " + key;
    }
    return line + "\n";
}

TEST(FullRow, TheNextSignAfterAnInterruptionStartsTheNextRow) {
    for (const EditionCase& e : Editions) {
        for (const Interruption& i : Interruptions) {
            RunnerSession session(Edition::Lo);
            session.dir.write("messaggi.1", fileBytes({""}));
            const ScriptResult result = session.run(
                std::string(ToMainMenu) + ToTheAnswer + keyLine(".", e.columns) + e.keyingTime +
                    (i.keys != nullptr ? i.keys : std::string("key F1\n") + e.cardKeys) +
                    "wait 0.3\nkey -\nwait 1\nscreen\n",
                e.edition);
            const Screen screen = screenOf(result, -1, e.edition);
            EXPECT_EQ(screen.row(e.echoRow), std::string(e.columns, '.'))
                << i.name << ", " << e.columns << " columns";
            EXPECT_EQ(screen.row(e.echoRow + 1), "-") << i.name << ", " << e.columns << " columns";
        }
    }
}

// In a transmission the word gap's "/" goes on the next row too: each "e" is "./", so the
// first word fills the row exactly, and the speed key comes during the word gap.
TEST(FullRow, TheWordGapAfterASpeedKeyStartsTheNextRow) {
    for (const EditionCase& e : Editions) {
        const std::string word(e.columns / 2, 'e');
        std::string transcribed;
        for (int i = 0; i < e.columns / 2; ++i) {
            transcribed += "./";
        }
        RunnerSession session(Edition::Lo);
        session.dir.write("messaggi.1", fileBytes({(word + " e").c_str()}));
        // The row fills before the character gap (2.04 s at speed 6); the word gap follows.
        const ScriptResult result =
            session.run(std::string(ToMainMenu) +
                            "key 1\nuntil (s/n)?\nkey n\nuntil quando vuoi\nkey Space\nuntil " +
                            transcribed + "\nwait 3\nkey 6\nwait 6\nscreen\n",
                        e.edition);
        const Screen screen = screenOf(result, -1, e.edition);
        const int filled = profileOf(e.edition).windowTop;
        EXPECT_EQ(screen.row(filled), transcribed) << e.columns << " columns";
        EXPECT_EQ(screen.row(filled + 1), "/./") << e.columns << " columns";
    }
}

} // namespace
} // namespace trainer::testing
