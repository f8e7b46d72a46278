/*
 * Checks what becomes of a file offered as a message: text is stored as it is, UTF-8 is converted
 * to code page 437, and other contents are refused with a reason in Italian. One table drives the
 * contents through ImportedFile::check, which yields either bytes or a refusal, and a second test
 * covers the size limit.
 */
#include "messages/ImportedFile.h"

#include "device/FileDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace trainer::testing {
namespace {

using namespace std::string_literals;

// A refusal is marked by a non-empty reason together with an empty stored text. The empty file
// also has an empty stored text but no reason, so it counts as accepted.
struct Case {
    const char* what;
    std::string file;
    std::string stored; // empty: refused
    bool converted;
    const char* reason; // a part of the refusal
};

TEST(ImportedFile, TakesTextRefusesTheRestAndConvertsUtf8) {
    // Contents with a zero byte need the s suffix, or the string would end at the zero. Literals
    // split after a hex escape keep a following letter such as B or C from being read as part of
    // the escape. Positions in the reasons count from 1: in "AB\0C" the zero is byte 3.
    const Case cases[] = {
        {"DOS file, Ctrl-Z at the end", "UNO\r\nDUE\r\n\x1a", "UNO\r\nDUE\r\n\x1a", false, ""},
        {"Ctrl-Z then NUL padding", "A\r\n\x1a\x1a\0\0"s, "A\r\n\x1a\x1a\0\0"s, false, ""},
        {"plain LF text", "CIAO\nSOS\n", "CIAO\nSOS\n", false, ""},
        {"tab is text", "A\tB", "A\tB", false, ""},
        {"empty file", "", "", false, ""},
        {"code page 437 stays", "PERCH\x8a\r\n", "PERCH\x8a\r\n", false, ""},
        {"UTF-8 accents", "Perch\xc3\xa9 citt\xc3\xa0\r\n", "Perch\x82 citt\x85\r\n", true, ""},
        {"UTF-8 è", "\xc3\xa8", "\x8a", true, ""},
        {"UTF-8 box and Greek", "\xe2\x95\x94\xce\xb1", "\xc9\xe0", true, ""},
        {"UTF-8 byte order mark dropped",
         "\xef\xbb\xbf"
         "CIAO\r\n",
         "CIAO\r\n", true, ""},
        {"UTF-8 keeps the Ctrl-Z padding", "\xc3\xa8\x1a\0"s, "\x8a\x1a\0"s, true, ""},
        {"PNG: text ends at byte 7, more after", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "", false,
         "dopo il Ctrl-Z alla posizione 7 non è un file di testo (byte 10 alla posizione 8)"},
        {"NUL inside the text", "AB\0C"s, "", false,
         "non è un file di testo (byte 0 alla posizione 3)"},
        {"escape inside the text", "A\x1b[0m", "", false, "byte 27 alla posizione 2"},
        {"text after Ctrl-Z",
         "A\x1a"
         "B",
         "", false, "byte 66 alla posizione 3"},
        {"UTF-8 character missing from the code page", "OK\r\nEuro \xe2\x82\xac", "", false,
         "il carattere \"\xe2\x82\xac\" (U+20AC) alla riga 2 non esiste nel code page 437"},
        {"UTF-8 smiley is no text byte", "\xe2\x98\xba", "", false, "U+263A"},
    };
    for (const Case& c : cases) {
        const ImportedFile file = ImportedFile::check(c.file);
        if (c.stored.empty() && *c.reason != '\0') {
            EXPECT_FALSE(file.bytes) << c.what;
            // Only a part of the refusal is compared; the full text is printed when it does not
            // match.
            EXPECT_NE(file.refusal.find(c.reason), std::string::npos)
                << c.what << ": " << file.refusal;
        } else {
            // Asserted, because the next line dereferences the optional.
            ASSERT_TRUE(file.bytes) << c.what << ": " << file.refusal;
            EXPECT_EQ(*file.bytes, c.stored) << c.what;
            EXPECT_EQ(file.convertedFromUtf8, c.converted) << c.what;
        }
    }
}

TEST(ImportedFile, TakesUpToTheReadLimitAndNoMore) {
    // A file of exactly MaxReadSize bytes is still taken; one byte more is refused.
    const std::string largest(FileDevice::MaxReadSize, 'A');
    EXPECT_TRUE(ImportedFile::check(largest).bytes);
    const ImportedFile tooLarge = ImportedFile::check(largest + "A");
    EXPECT_FALSE(tooLarge.bytes);
    EXPECT_EQ(tooLarge.refusal, "è più grande di 1 MB");
}

} // namespace
} // namespace trainer::testing
