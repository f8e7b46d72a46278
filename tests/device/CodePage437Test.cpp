/*
 * Checks the conversion between code page 437 and UTF-8 in both directions.
 */
#include "device/CodePage437.h"

#include <gtest/gtest.h>

namespace trainer {
namespace {

TEST(CodePage437Test, RoundTripsEveryPrintableByte) {
    for (int byte = 32; byte < 256; ++byte) {
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(utf8ToCodePage437(codePage437ToUtf8(one)), one) << byte;
    }
}

TEST(CodePage437Test, ConvertsItalianTextAndDropsWhatTheCodePageLacks) {
    EXPECT_EQ(utf8ToCodePage437("Ora \xc3\xa8"), "Ora \x8a"); // è
    // The b stands in a literal of its own because it is a hex digit and would extend the escape
    // \xac.
    EXPECT_EQ(utf8ToCodePage437("a\xe2\x82\xac"
                                "b"),
              "ab");                            // € is not in it
    EXPECT_EQ(utf8ToCodePage437("x\xc3"), "x"); // truncated sequence
    EXPECT_EQ(utf8ToCodePage437("\xff"
                                "z"),
              "z");                                                   // malformed byte
    // Two bytes become five: è takes two in UTF-8, the box line three.
    EXPECT_EQ(codePage437ToUtf8("\x8a\xb3"), "\xc3\xa8\xe2\x94\x82"); // è │
}

} // namespace
} // namespace trainer
