/*
 * Exercises MessageStore against real files: names, counting, reading, writing, deleting and the
 * choice of a free number. Tests usually put raw bytes in a temporary directory and look at them
 * through the store, or write through the store and look at the raw bytes. Counting leaves a
 * listing called messdir in the directory, so a test that compares the full set of names must do
 * so before it counts. The last test runs two stores on one directory from two threads.
 */
#include "messages/MessageStore.h"

#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/FileDevice.h"
#include "device/ScreenProfiles.h"
#include "support/MessageFiles.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace trainer::testing {
namespace {

// Builds stores for either edition on one shared directory. Each call to storeOf adds a device
// layer that lives until the test ends, and unique_ptr keeps its address fixed when the vector
// grows, so an earlier store can still be used after a later call.
class MessageStoreTest : public ::testing::Test {
  protected:
    MessageStore storeOf(Edition edition) {
        devices_.push_back(
            std::make_unique<DeviceLayer>(profileOf(edition), platform_, dir.path()));
        return MessageStore(*devices_.back(), edition);
    }

    TemporaryDirectory dir;

  private:
    // Declared before the layers built on it, so it is destroyed after them.
    HeadlessPlatform platform_;
    std::vector<std::unique_ptr<DeviceLayer>> devices_;
};

// The number is written in plain decimal without padding, and 1000 shows that the extension may
// exceed three characters.
TEST(MessageStoreNames, FileNameIsTheNumberAsExtension) {
    EXPECT_EQ(MessageStore::fileName(1), "messaggi.1");
    EXPECT_EQ(MessageStore::fileName(7), "messaggi.7");
    EXPECT_EQ(MessageStore::fileName(12), "messaggi.12");
    EXPECT_EQ(MessageStore::fileName(1000), "messaggi.1000");
}

TEST(MessageStoreListing, LineRuleOfEachEdition) {
    // Hi accepts the word in any letter case, Lo only in capitals. It may stand anywhere in the
    // line, as XMESSAGGIX shows, but it must be complete: MESSAGG 1 counts for neither.
    struct Case {
        const char* line;
        bool hi;
        bool lo;
    } cases[] = {
        {"MESSAGGI 3             12 22-12-26  14:02", true, true},
        {"MESSAGGI.12", true, true},
        {"messaggi 3", true, false},
        {"Messaggi.3", true, false},
        {"XMESSAGGIX", true, true},
        {"MESSAGG 1", false, false},
        {"", false, false},
        {"File not found", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageStore::listingLineCounts(c.line, Edition::Hi), c.hi) << c.line;
        EXPECT_EQ(MessageStore::listingLineCounts(c.line, Edition::Lo), c.lo) << c.line;
    }
}

TEST_F(MessageStoreTest, CountsNumberedMessageFilesOnly) {
    MessageStore store = storeOf(Edition::Hi);
    // Counting an empty directory gives 0 and still creates the listing, which the next check
    // relies on.
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(dir.exists("messdir"));
    for (int n = 1; n <= 12; ++n) {
        dir.write(MessageStore::fileName(n), fileBytes({"ciao"}));
    }
    // These three names lack either the number or the right stem, so the count must stay at 12
    // with 15 such files present.
    dir.write("messaggi.bak", fileBytes({"copia"}));
    dir.write("messaggi.", "");
    dir.write("altro.1", "");
    EXPECT_EQ(store.count(), 12);
    // Lo counts only lines in capitals, yet the files have lower-case names: the listing must
    // therefore show them in capitals.
    EXPECT_EQ(storeOf(Edition::Lo).count(), 12);
    // The listing of the last count stays in the directory, one line a message.
    const std::string listing = dir.read("messdir");
    EXPECT_NE(listing.find("MESSAGGI"), std::string::npos);
    EXPECT_NE(listing.find("12"), std::string::npos);
    EXPECT_EQ(listing.find("BAK"), std::string::npos);
}

// The directory's own name contains the word that the Hi rule looks for in any case. If a listing
// line with the path were counted, the result would be 2 instead of 1.
TEST(MessageStoreDirectory, PathNamingMessagesIsNotAMessage) {
    TemporaryDirectory dir;
    const auto inner = dir.path() / "Messaggi scout";
    std::filesystem::create_directory(inner);
    // The unnamed stream closes at the end of this statement, so the bytes are on file before the
    // count.
    std::ofstream(inner / "messaggi.1", std::ios::binary) << "uno\r\n";
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, inner);
    EXPECT_EQ(MessageStore(device, Edition::Hi).count(), 1);
}

TEST_F(MessageStoreTest, NamesInCapitalsAreMessagesToo) {
    MessageStore store = storeOf(Edition::Hi);
    dir.write("messaggi.1", fileBytes({"uno"}));
    dir.write("MESSAGGI.2", fileBytes({"due"}));
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(storeOf(Edition::Lo).count(), 2);
    EXPECT_EQ(store.readMessage(2), Message{{"due"}});

    // Writing must find the existing file whatever its letter case and keep its spelling, not
    // create a second file for number 2.
    ASSERT_TRUE(store.writeMessage(2, Message{{"due bis", "tre"}}));
    EXPECT_EQ(dir.read("MESSAGGI.2"), fileBytes({"due bis", "tre"}));
    EXPECT_FALSE(dir.exists("messaggi.2"));

    ASSERT_TRUE(store.deleteFile(2));
    EXPECT_FALSE(dir.exists("MESSAGGI.2"));
    EXPECT_EQ(store.count(), 1);
}

TEST_F(MessageStoreTest, WrittenBytesAreThePhrasesWithCrLf) {
    MessageStore store = storeOf(Edition::Hi);
    // No phrases and one empty phrase are different messages: the first is a file of 0 bytes, the
    // second a lone CR LF, and each must read back as itself.
    struct Case {
        Message message;
        std::string bytes;
    } cases[] = {
        {Message{}, ""},
        {Message{{""}}, "\r\n"},
        {Message{{"ciao a te", "", "sos"}}, "ciao a te\r\n\r\nsos\r\n"},
        {Message{{"perch\x8a, \"si\"\t!"}}, "perch\x8a, \"si\"\t!\r\n"},
    };
    // All cases go to number 4, so each write replaces the last. The fourth is 16 bytes after one
    // of 18, so a write that did not shorten the file would leave two old bytes behind.
    for (const Case& c : cases) {
        ASSERT_TRUE(store.writeMessage(4, c.message));
        EXPECT_EQ(dir.read("messaggi.4"), c.bytes);
        EXPECT_EQ(store.readMessage(4), c.message);
    }
    // The temporary file of the replacement is gone once it has taken the message's place.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"messaggi.4"}));
    // This has to follow the check of the names, because counting adds messdir to the directory.
    EXPECT_EQ(store.count(), 1);
}

TEST_F(MessageStoreTest, ReadsLineEndsOfOtherEditors) {
    MessageStore store = storeOf(Edition::Hi);
    // CR LF is one line end, not two, and a line end at the close of the file starts no further
    // phrase. Ctrl-Z stops the reading, but text before it on the same line is kept: "d\x1aue"
    // gives "d".
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> phrases;
    } cases[] = {
        {"CR LF", "uno\r\ndue\r\n", {"uno", "due"}},
        {"LF only", "uno\ndue\n", {"uno", "due"}},
        {"CR only", "uno\rdue\r", {"uno", "due"}},
        {"no last line end", "uno\r\ndue", {"uno", "due"}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"Ctrl-Z ends the file", "uno\r\ndue\r\n\x1a", {"uno", "due"}},
        {"Ctrl-Z inside", "uno\r\nd\x1aue\r\n", {"uno", "d"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        dir.write("messaggi.1", c.bytes);
        EXPECT_EQ(store.readMessage(1).phrases, c.phrases) << c.what;
    }
}

TEST_F(MessageStoreTest, MissingFileReadsAsNoPhrases) {
    MessageStore store = storeOf(Edition::Hi);
    EXPECT_TRUE(store.readMessage(3).phrases.empty());
    // Reading must not create the file it looks for.
    EXPECT_FALSE(dir.exists("messaggi.3"));
}

TEST_F(MessageStoreTest, LongMessageMadeElsewhereIsKeptWhole) {
    MessageStore store = storeOf(Edition::Hi);
    Message twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve.phrases.push_back("frase " + std::to_string(i));
    }
    // All twelve phrases must survive both ways, so neither writing nor reading may stop at a
    // smaller number.
    ASSERT_TRUE(store.writeMessage(1, twelve));
    EXPECT_EQ(store.readMessage(1), twelve);
}

// No fixed name is needed to write: whatever is called messtemp.tmp is not the program's.
TEST_F(MessageStoreTest, WritingLeavesAFileOrFolderNamedMesstempAlone) {
    MessageStore store = storeOf(Edition::Hi);
    dir.write("messaggi.1", fileBytes({"vecchio"}));
    dir.write("messtemp.tmp", "mio");
    EXPECT_TRUE(store.writeMessage(1, Message{{"nuovo"}}));
    EXPECT_EQ(dir.read("messaggi.1"), fileBytes({"nuovo"}));
    EXPECT_EQ(dir.read("messtemp.tmp"), "mio");
    // The exact set also shows that the write left no temporary file of its own. The outer
    // parentheses keep the preprocessor from splitting the macro argument at the comma inside the
    // braces.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"messaggi.1", "messtemp.tmp"}));
}

TEST_F(MessageStoreTest, ReadIfReadableTellsAMissingFileFromOneThatCannotBeRead) {
    MessageStore store = storeOf(Edition::Hi);
    dir.write("messaggi.1", fileBytes({"uno"}));
    // A directory stands for a file that exists but cannot be read; number 3 is one byte over the
    // read limit. Both give nullopt, while the absent number 4 gives an empty message.
    std::filesystem::create_directory(dir.path() / "messaggi.2");
    dir.write("messaggi.3", std::string(FileDevice::MaxReadSize + 1, 'x'));
    EXPECT_EQ(store.readIfReadable(1), (Message{{"uno"}}));
    EXPECT_EQ(store.readIfReadable(2), std::nullopt);
    EXPECT_EQ(store.readIfReadable(3), std::nullopt);
    EXPECT_EQ(store.readIfReadable(4), Message{});
    EXPECT_EQ(store.readMessage(3), Message{}) << "sent and shown as a message without phrases";
}

TEST_F(MessageStoreTest, FirstFreeNumberSkipsEveryNameInUse) {
    // The lowest gap wins, not the number after the highest: 1 and 3 in use give 2. In the last
    // case capitals and mixed case occupy 1 and 2, and the bak name occupies nothing, so 3 is
    // free.
    const std::vector<std::pair<std::vector<std::string>, int>> cases{
        {{}, 1},
        {{"messaggi.1", "messaggi.2"}, 3},
        {{"messaggi.1", "messaggi.3"}, 2},
        {{"messaggi.2"}, 1},
        {{"MESSAGGI.1", "Messaggi.2", "messaggi.bak", "messaggi.01"}, 3},
    };
    for (const auto& [names, free] : cases) {
        // Each case needs an empty directory, since names left by an earlier one would occupy
        // numbers.
        TemporaryDirectory fresh;
        for (const std::string& name : names) {
            fresh.write(name, "");
        }
        HeadlessPlatform platform;
        DeviceLayer device(egaProfile, platform, fresh.path());
        EXPECT_EQ(MessageStore(device, Edition::Hi).firstFreeNumber(), free)
            << ::testing::PrintToString(names);
    }
}

// Both spellings can exist side by side only where the file system tells letter case apart.
TEST_F(MessageStoreTest, NamesDifferingOnlyInCaseCountOnceAndReadTheLowerCaseOne) {
    dir.write("messaggi.1", fileBytes({"minuscolo"}));
    dir.write("MESSAGGI.1", fileBytes({"maiuscolo"}));
    dir.write("Messaggi.2", fileBytes({"due"}));
    dir.write("MESSAGGI.2", fileBytes({"DUE"}));
    for (Edition edition : {Edition::Hi, Edition::Lo}) {
        MessageStore store = storeOf(edition);
        EXPECT_EQ(store.count(), 2);
        EXPECT_EQ(store.readMessage(1), (Message{{"minuscolo"}}));
        // Neither spelling of number 2 is all lower case, so the test only asks for one file's
        // single phrase and leaves open which file it is.
        EXPECT_EQ(store.readMessage(2).phrases.size(), 1u);
    }
}

// Two trainers adding to one folder at the same moment, each on its own device layer: each
// new message lands under a number of its own, and each says the number it landed under.
TEST(MessageStoreTwoTrainers, AddingAtOnceLosesNoMessage) {
    constexpr int AddsEach = 40;
    TemporaryDirectory dir;
    // Both threads build their stores first and then wait here for each other, so that their adds
    // overlap.
    std::barrier start(2);
    // Each thread appends only to its own element, and the main thread reads them after both
    // joins, so no lock is needed.
    std::vector<std::pair<int, std::string>> written[2];
    const auto trainer = [&](int which) {
        HeadlessPlatform platform;
        DeviceLayer device(egaProfile, platform, dir.path());
        MessageStore store(device, Edition::Hi);
        start.arrive_and_wait();
        for (int i = 0; i < AddsEach; ++i) {
            const std::string phrase =
                "allievo " + std::to_string(which) + " frase " + std::to_string(i);
            // The free number is only a proposal, since the other thread may take it before the
            // write. The number returned is the one that counts, and it may differ from the one
            // proposed.
            const std::optional<int> number =
                store.writeNewMessage(store.firstFreeNumber(), Message{{phrase}});
            if (number) {
                written[which].emplace_back(*number, phrase);
            }
        }
    };
    std::thread first(trainer, 0);
    std::thread second(trainer, 1);
    first.join();
    second.join();
    std::set<std::string> names;
    for (const auto& adds : written) {
        EXPECT_EQ(adds.size(), static_cast<std::size_t>(AddsEach)) << "every add was written";
        // Every phrase is unique to its thread and turn, so a message overwritten by the other
        // thread would show up here as different bytes.
        for (const auto& [number, phrase] : adds) {
            EXPECT_EQ(dir.read(MessageStore::fileName(number)), fileBytes({phrase.c_str()}))
                << "message " << number << " is another's";
        }
    }
    // Two threads with 40 adds each must fill exactly messaggi.1 to messaggi.80. Nothing here
    // calls count, so no messdir is expected among the names.
    for (int n = 1; n <= 2 * AddsEach; ++n) {
        names.insert(MessageStore::fileName(n));
    }
    EXPECT_EQ(dir.names(), names) << "no number twice, no gap, nothing left aside";
}

} // namespace
} // namespace trainer::testing
