#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace trainer {
namespace {

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> readAllLines(DeviceLayer& device, std::string_view name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(device.openForReading(name));
    while (!device.atEndOfFile() && lines.size() < 100) {
        lines.push_back(device.readTextLine());
    }
    device.closeFile();
    return lines;
}

using Lines = std::vector<std::string>;

TEST(FileDeviceTest, ReadsLinesEndedByCrLfLfOrCrUpToACtrlZ) {
    const std::vector<std::pair<std::string, Lines>> cases{
        {"uno\r\ndue\r\n", {"uno", "due"}},
        {"uno\ndue", {"uno", "due"}},
        {"uno\rdue\r", {"uno", "due"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb\r\r\n", {"a", "", "b", ""}},
        {"\r\n", {""}},
        {"", {}},
        {"fine\r\n\x1a"
         "dopo\r\n",
         {"fine"}},
        {"met\x1a"
         "\xe0",
         {"met"}},
        {std::string("\x00\x01\t\x8a\xff, \"q\"", 10) + "\r\n",
         {std::string("\x00\x01\t\x8a\xff, \"q\"", 10)}},
    };
    for (const auto& [bytes, lines] : cases) {
        TestMachine m;
        writeBytes(m.directory.path() / "messaggi.1", bytes);
        EXPECT_EQ(readAllLines(m.device, "messaggi.1"), lines) << testing::PrintToString(bytes);
    }
}

TEST(FileDeviceTest, WritesEachLineWithCrLfExactly) {
    TestMachine m;
    ASSERT_TRUE(m.device.openForWriting("messaggi.2"));
    for (std::string_view line : {"uno", "", "perch\x8a, s\xec", "  spazi  "}) {
        EXPECT_TRUE(m.device.writeTextLine(line));
    }
    EXPECT_TRUE(m.device.closeFile());
    EXPECT_EQ(readBytes(m.directory.path() / "messaggi.2"),
              "uno\r\n\r\nperch\x8a, s\xec\r\n  spazi  \r\n");
    // Writing again replaces the whole contents.
    ASSERT_TRUE(m.device.openForWriting("messaggi.2"));
    EXPECT_TRUE(m.device.closeFile());
    EXPECT_EQ(readBytes(m.directory.path() / "messaggi.2"), "");
}

TEST(FileDeviceTest, OneFileAtATime) {
    TestMachine m;
    ASSERT_TRUE(m.device.openForWriting("a"));
    m.device.writeTextLine("primo");
    ASSERT_TRUE(m.device.openForReading("a")); // closes the file being written first
    EXPECT_EQ(m.device.readTextLine(), "primo");
    EXPECT_TRUE(m.device.atEndOfFile());
    EXPECT_FALSE(m.device.writeTextLine("no"));
    m.device.closeAllFiles();
    EXPECT_TRUE(m.device.atEndOfFile());
    EXPECT_EQ(m.device.readTextLine(), "");
}

TEST(FileDeviceTest, BadNamesAndMissingFilesAreRefusedWithoutHarm) {
    TestMachine m;
    for (std::string_view name : {"", "a/b", "..", "../x", "..\\x", "a\\b", "/tmp/x", "."}) {
        EXPECT_FALSE(m.device.openForWriting(name)) << name;
        EXPECT_FALSE(m.device.openForReading(name)) << name;
        EXPECT_FALSE(m.device.deleteFile(name)) << name;
        EXPECT_FALSE(m.device.renameFile(name, "ok")) << name;
        EXPECT_FALSE(m.device.renameFile("ok", name)) << name;
    }
    EXPECT_TRUE(m.device.directoryNames().empty());
    EXPECT_FALSE(m.device.openForReading("messaggi.9"));
    EXPECT_TRUE(m.device.atEndOfFile());
    EXPECT_FALSE(m.device.deleteFile("messaggi.9"));
    EXPECT_TRUE(m.device.closeFile());
}

TEST(FileDeviceTest, NamesMatchInAnyLetterCaseDeleteAndRename) {
    TestMachine m;
    writeBytes(m.directory.path() / "MESSAGGI.3", "tre\r\n");
    EXPECT_EQ(readAllLines(m.device, "messaggi.3"), Lines{"tre"});
    EXPECT_TRUE(m.device.renameFile("messaggi.3", "messaggi.1"));
    EXPECT_EQ(m.device.directoryNames(), Lines{"messaggi.1"});
    EXPECT_TRUE(m.device.deleteFile("Messaggi.1"));
    EXPECT_TRUE(m.device.directoryNames().empty());
}

TEST(FileDeviceTest, CloseReportsDataThatCouldNotBeWritten) {
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, "/dev");
    ASSERT_TRUE(device.openForWriting("full"));
    device.writeTextLine(std::string(100000, 'x'));
    EXPECT_FALSE(device.closeFile());
}

// The listing that the message count reads: one line per numbered message file.
TEST(FileDeviceTest, ListingCommandWritesOneCapitalLinePerMessageFile) {
    TestMachine m;
    const auto& dir = m.directory.path();
    for (const char* name :
         {"messaggi.1", "messaggi.10", "MESSAGGI.3", "messaggi.2", "Messaggi.11", "messaggi.bak",
          "messaggi.", "messaggi.1a", "messaggio.4", "altro.txt"}) {
        writeBytes(dir / name, "x\r\n");
    }
    std::filesystem::create_directory(dir / "messaggi.5");
    m.device.runCommand("dir messaggi.* > messdir");
    Lines lines = readAllLines(m.device, "messdir");
    const Lines names{"MESSAGGI.1", "MESSAGGI.2", "MESSAGGI.3", "MESSAGGI.10", "MESSAGGI.11"};
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with(names[i] + " ")) << lines[i];
    }
    EXPECT_TRUE(lines[0].ends_with(" 3")) << "the size follows the name";
    EXPECT_TRUE(std::filesystem::exists(dir / "messdir")) << "the listing stays";
}

TEST(FileDeviceTest, ListingCommandAcceptsCaseAndBlanksButNothingElse) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"dir messaggi.* > messdir", true},
        {"DIR MESSAGGI.* >MESSDIR", true},
        {"  dir   messaggi.*>messdir  ", true},
        {"dir *.* > messdir", false},
        {"dir messaggi.* > other", false},
        {"del messaggi.1", false},
        {"", false},
        {"dir messaggi.* > messdir & del *.*", false},
    };
    for (const auto& [command, lists] : cases) {
        TestMachine m;
        writeBytes(m.directory.path() / "messaggi.1", "");
        m.device.runCommand(command);
        EXPECT_EQ(std::filesystem::exists(m.directory.path() / "messdir"), lists) << command;
        EXPECT_EQ(m.device.directoryNames().size(), lists ? 2u : 1u) << command;
    }
}

TEST(FileDeviceTest, ListingInAFolderNamedLikeTheFilesAndAnUnwritableListing) {
    TestDirectory parent;
    auto folder = parent.path() / "Messaggi";
    std::filesystem::create_directory(folder);
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, folder);
    device.runCommand("dir messaggi.* > messdir");
    EXPECT_EQ(readAllLines(device, "messdir"), Lines{}); // no heading line names the folder

    std::filesystem::remove(folder / "messdir");
    std::filesystem::create_directory(folder / "messdir");
    writeBytes(folder / "messaggi.1", "");
    device.runCommand("dir messaggi.* > messdir"); // cannot be written: nothing happens
    EXPECT_TRUE(std::filesystem::is_directory(folder / "messdir"));
}

} // namespace
} // namespace trainer
