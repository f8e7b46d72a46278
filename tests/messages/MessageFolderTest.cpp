/*
 * Checks how MessageFolder lists and imports numbered message files, using real files in a
 * temporary directory. Each test writes raw bytes, lets the folder work through a FileDevice on
 * that directory, and compares the entries or the resulting files.
 */
#include "messages/MessageFolder.h"

#include "device/FileDevice.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace trainer::testing {
namespace {

using namespace std::string_literals;
using Listed = std::tuple<int, std::string, std::size_t, std::string>;

// Turns entries into tuples so that one comparison covers the whole list and its order. The
// readable flag is not carried over, so a test of it must look at the entries themselves.
std::vector<Listed> listed(MessageFolder& folder) {
    std::vector<Listed> out;
    for (const MessageFolder::Entry& entry : folder.messages()) {
        out.emplace_back(entry.number, entry.name, entry.phraseCount, entry.firstPhrase);
    }
    return out;
}

class MessageFolderTest : public ::testing::Test {
  protected:
    // The order matters: each member is built from the one before, and destruction in reverse
    // removes the directory last.
    TemporaryDirectory dir;
    FileDevice files{dir.path()};
    MessageFolder folder{files};
};

TEST_F(MessageFolderTest, ListsEachNumberOnceInOrderWithItsPhrases) {
    writeFile(dir.path() / "messaggi.10", "DIECI\r\n");
    // This file and the next share number 2; only the lower-case one is expected, with its single
    // phrase.
    writeFile(dir.path() / "MESSAGGI.2", "DUE\rB\nC\r\n\x1a");
    writeFile(dir.path() / "messaggi.2", "due\r\n");
    writeFile(dir.path() / "messaggi.3", "");
    writeFile(dir.path() / "messtemp.0a1b2c3d", "X\r\n");
    writeFile(dir.path() / "messdir", "MESSAGGI 2\r\n");
    writeFile(dir.path() / "messaggi.x", "X\r\n");
    writeFile(dir.path() / "messaggi.", "X\r\n");
    // The name keeps its own spelling in the list, and CR LF and LF both end a phrase, giving
    // three.
    writeFile(dir.path() / "Messaggi.4", "UNO\r\nDUE\nTRE\r\n");
    EXPECT_EQ(listed(folder), (std::vector<Listed>{{2, "messaggi.2", 1, "due"},
                                                   {3, "messaggi.3", 0, ""},
                                                   {4, "Messaggi.4", 3, "UNO"},
                                                   {10, "messaggi.10", 1, "DIECI"}}));
}

TEST_F(MessageFolderTest, AFileThatCannotBeReadIsListedAsUnreadable) {
    // A directory under a message name cannot be read as a file, whatever rights the test runs
    // with.
    std::filesystem::create_directory(dir.path() / "messaggi.1");
    const std::vector<MessageFolder::Entry> entries = folder.messages();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_FALSE(entries[0].readable);
    EXPECT_EQ(entries[0].phraseCount, 0U);
}

TEST_F(MessageFolderTest, ImportsUnderTheLowestFreeNumberInAnyLetterCase) {
    writeFile(dir.path() / "messaggi.1", "A\r\n");
    writeFile(dir.path() / "MESSAGGI.2", "B\r\n");
    writeFile(dir.path() / "messaggi.4", "D\r\n");
    const MessageFolder::Import first = folder.importFile("CIAO\r\n\x1a");
    EXPECT_EQ(first.name, "messaggi.3");
    EXPECT_EQ(readFile(dir.path() / "messaggi.3"), "CIAO\r\n\x1a");
    // The UTF-8 pair C3 A0 becomes the single byte 85, while the LF stays as it is. Numbers 1 to 4
    // are taken by now, so the file gets 5.
    const MessageFolder::Import second = folder.importFile("Citt\xc3\xa0\n");
    EXPECT_EQ(second.name, "messaggi.5");
    EXPECT_TRUE(second.convertedFromUtf8);
    EXPECT_EQ(readFile(dir.path() / "messaggi.5"), "Citt\x85\n");
    EXPECT_EQ(readFile(dir.path() / "MESSAGGI.2"), "B\r\n");
}

TEST_F(MessageFolderTest, ARefusedFileChangesNothing) {
    writeFile(dir.path() / "messaggi.1", "A\r\n");
    // The s suffix keeps the two zero bytes; a plain literal would be cut at the first.
    const MessageFolder::Import refused = folder.importFile("\x89PNG\r\n\x1a\n\0\0"s);
    EXPECT_EQ(refused.name, "");
    EXPECT_NE(refused.refusal, "");
    EXPECT_EQ(files.names(), std::vector<std::string>{"messaggi.1"});
}

} // namespace
} // namespace trainer::testing
