/*
 * Runs the review that follows a transmission: it asks whether the sender wants to see the text,
 * decodes the keyed code and waits for a key. The code is a string of signs in which a slash
 * closes each character, and the routine places its question by the cursor, so every test sets the
 * cursor before calling it. As elsewhere, the script is queued before the flow is started. The
 * tests cover the decoding, the colours and the screen rows of both editions.
 */
#include "support/FlowSession.h"
#include "support/RowTable.h"

#include "keying/MorseDecoder.h"

#include <gtest/gtest.h>

namespace trainer::testing {
namespace {

using End = FlowSession::End;

// The review of a keyed code, with the echo ending at row 29 column 5: the question stands on
// row 30 and the decoded text on row 31.
struct Review {
    explicit Review(Edition edition = Edition::Hi) : s(edition) { s.prepare(); }
    // Puts the cursor where an echo would have ended and starts the review from there. The script
    // must already be queued, since the flow runs to its end inside this call.
    End run(const std::string& keyedCode, int echoRow, int echoColumn) {
        return s.runFlow([&, keyedCode] {
            s.device.locate(echoRow, echoColumn);
            MorseDecoder::askAndReview(s.trainer, keyedCode);
        });
    }
    FlowSession s;
};

// Each slash closes the signs before it, and a slash with none before it gives a blank: "./-//./"
// reads as e, t, blank, e. Signs that are not in the table are shown as they were keyed, and the
// characters after them appear in colour 3 instead of 2.
TEST(MorseDecoderTest, DecodedTextAndItsColours) {
    struct Case {
        const char* name;
        const char* keyedCode;
        std::string shown;
        // One digit for each cell: "22222222233" is the a and eight dots in colour 2, then the a
        // and t in colour 3.
        std::string colours; // of each shown cell
    } cases[] = {
        {"nine signs are one code, not in the table", "...---.../", "...---...", "222222222"},
        {"the same with slashes", ".../---/.../", "sos", "222"},
        {"digits", "-----/.----/", "01", "22"},
        {"each further slash is a blank", "./-//./", "et e", "2222"},
        {"leading slashes are blanks", "///./", "   e", "2222"},
        {"after an unknown code, colour 3", ".-/......../.-/-/", "a........at", "22222222233"},
        {"a single slash", "/", " ", "2"},
    };
    for (const Case& c : cases) {
        Review r;
        r.s.script({"until Vuoi sapere", "key s", "until Batti un tasto"}).then([&] {
            EXPECT_EQ(r.s.row(30), "Vuoi sapere cosa hai trasmesso?") << c.name;
            const std::string row = r.s.device.rowText(31);
            EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << c.name;
            // Nothing may follow the expected text, so a surplus character fails as well as a
            // wrong one.
            EXPECT_EQ(row.find_first_not_of(' ', c.shown.size()), std::string::npos) << c.name;
            for (std::size_t i = 0; i < c.colours.size(); ++i) {
                EXPECT_EQ(r.s.colourAt(31, static_cast<int>(i) + 1), c.colours[i] - '0')
                    << c.name << " at " << i + 1;
            }
            EXPECT_EQ(r.s.row(34), "Batti un tasto per continuare...");
            EXPECT_EQ(r.s.colourAt(34, 1), 3);
            // The prompt is 32 characters long; with ten blanks behind it the cursor stands at 32
            // + 10 + 1 = 43.
            EXPECT_EQ(r.s.device.cursorColumn(), 43) << "ten blanks after the prompt";
        });
        r.s.script({"key q"});
        EXPECT_EQ(r.run(c.keyedCode, 29, 5), End::FlowReturned) << c.name;
        for (int row = 28; row <= 43; ++row) {
            EXPECT_EQ(r.s.row(row), "") << c.name << ": the window is cleared, row " << row;
        }
    }
}

// Unlike the question after a round, this one stays on row 30 however many wrong keys come.
// Capital N is accepted as no.
TEST(MorseDecoderTest, OtherKeysAskAgainInPlace) {
    Review r;
    r.s.script({"until Vuoi sapere", "type xy", "key Up", "wait 1"}).then([&] {
        EXPECT_TRUE(rowsAre(r.s, {{29, "...."},
                                  {30, "Vuoi sapere cosa hai trasmesso?"},
                                  {31, ""},
                                  {32, "", "never printed lower"}}));
        EXPECT_EQ(r.s.device.cursorRow(), 31);
    });
    r.s.script({"key N"});
    EXPECT_EQ(r.s.runFlow([&] {
        r.s.device.locate(29, 1);
        // The run helper prints no echo, so the flow is written out here: the dots are needed to
        // show that the window is cleared after a no.
        r.s.device.printText("....", false);
        MorseDecoder::askAndReview(r.s.trainer, "..../");
    }),
              End::FlowReturned);
    EXPECT_EQ(r.s.row(29), "") << "no review, window cleared";
}

// The question goes to the row below the cursor even when the cursor's own row is empty.
TEST(MorseDecoderTest, QuestionAfterAnEchoAtColumnOneLeavesAnEmptyRow) {
    Review r;
    r.s.script({"until Vuoi sapere"}).then([&] {
        EXPECT_TRUE(rowsAre(r.s, {{29, ""}, {30, "Vuoi sapere cosa hai trasmesso?"}}));
    });
    r.s.script({"key n"});
    EXPECT_EQ(r.run("/", 29, 1), End::FlowReturned);
}

TEST(MorseDecoderTest, CgaReviewBlanksItsRowAndPromptsAtTheCursor) {
    Review r(Edition::Lo);
    r.s.script({"until Vuoi sapere"}).then([&] {
        EXPECT_EQ(r.s.device.rowText(19), "Vuoi sapere cosa hai trasmesso?         ");
        EXPECT_EQ(r.s.device.cursorRow(), 20);
    });
    r.s.script({"key S", "until Batti un tasto per continuare..."}).then([&] {
        EXPECT_TRUE(rowsAre(r.s, {{20, "sos"}, {21, "Batti un tasto per continuare..."}}));
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(r.s.colourAt(20, c), 3) << "no colours";
        }
    });
    r.s.script({"key q"});
    // The row under the question held an old status line, which the 38 blanks erase.
    EXPECT_EQ(r.s.runFlow([&] {
        r.s.device.locate(20, 1);
        r.s.device.printText("Velocita': 6 (da 1 a 9 per variare);", false);
        r.s.device.locate(18, 7);
        MorseDecoder::askAndReview(r.s.trainer, ".../---/.../");
    }),
              End::FlowReturned);
}

} // namespace
} // namespace trainer::testing
