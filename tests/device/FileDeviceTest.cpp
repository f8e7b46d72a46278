/*
 * Checks the one-file-at-a-time text device on real temporary folders: reading lines, writing
 * them, deleting, and the "dir" command that lists numbered files. A write goes from
 * openForWriting through writeTextLine to closeFile, and it is closeFile that puts the new
 * contents under the name and tells whether that worked. Most tests therefore look at the folder
 * afterwards, for the right bytes and for nothing left aside. The early tests go through
 * DeviceLayer; the later ones use FileDevice itself for conditional writes, file identities and
 * the outcome of the last operation.
 */
#include "device/FileDevice.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace trainer::testing {
namespace {

// The listing the message store asks for.
const NumberedListing MessageListing{"messaggi.", "messdir"};

// Uses EXPECT rather than ASSERT because ASSERT can only leave a function that returns void. If
// the file does not open, the device is at its end at once and the result is empty.
std::vector<std::string> readAllLines(DeviceLayer& device, std::string_view name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(device.openForReading(name));
    // The bound of 100 lines keeps a device that never reports its end from hanging the test.
    while (!device.atEndOfFile() && lines.size() < 100) {
        lines.push_back(device.readTextLine());
    }
    device.closeFile();
    return lines;
}

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Lists every entry, folders and links included, so that a stray temporary file shows up whatever
// its kind. The set makes the folder's own order irrelevant.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(FileDeviceTest, ReadsLinesEndedByCrLfLfOrCrUpToACtrlZ) {
    // A line end closes a line and does not open another, so "\r\n" is one empty line and an empty
    // file has none. In "b\r\r\n" the first CR ends b and the CR LF pair ends an empty line. A
    // Ctrl-Z hides all that follows it, but the unfinished "met" before it still counts. The last
    // case gives its length, 10, because the zero byte would otherwise end the string.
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
        writeFile(m.directory.path() / "messaggi.1", bytes);
        EXPECT_EQ(readAllLines(m.device, "messaggi.1"), lines) << ::testing::PrintToString(bytes);
    }
}

TEST(FileDeviceTest, WritesEachLineWithCrLfExactly) {
    TestMachine m;
    ASSERT_TRUE(m.device.openForWriting("messaggi.2"));
    // Covers an empty line, bytes above 127 and blanks at both ends, which must reach the file
    // untrimmed and unconverted.
    for (std::string_view line : {"uno", "", "perch\x8a, s\xec", "  spazi  "}) {
        EXPECT_TRUE(m.device.writeTextLine(line));
    }
    EXPECT_TRUE(m.device.closeFile());
    EXPECT_EQ(readFile(m.directory.path() / "messaggi.2"),
              "uno\r\n\r\nperch\x8a, s\xec\r\n  spazi  \r\n");
    // Writing again replaces the whole contents.
    ASSERT_TRUE(m.device.openForWriting("messaggi.2"));
    // Closed without a line written, which must leave an empty file rather than the old text.
    EXPECT_TRUE(m.device.closeFile());
    EXPECT_EQ(readFile(m.directory.path() / "messaggi.2"), "");
}

TEST(FileDeviceTest, OneFileAtATime) {
    TestMachine m;
    ASSERT_TRUE(m.device.openForWriting("a"));
    m.device.writeTextLine("primo");
    ASSERT_TRUE(m.device.openForReading("a")); // closes the file being written first
    EXPECT_EQ(m.device.readTextLine(), "primo");
    EXPECT_TRUE(m.device.atEndOfFile());
    // A file open for reading takes no lines.
    EXPECT_FALSE(m.device.writeTextLine("no"));
    m.device.closeAllFiles();
    // With nothing open the device counts as being at the end, and reading gives an empty line
    // instead of failing.
    EXPECT_TRUE(m.device.atEndOfFile());
    EXPECT_EQ(m.device.readTextLine(), "");
}

TEST(FileDeviceTest, BadNamesAndMissingFilesAreRefusedWithoutHarm) {
    TestMachine m;
    // Both kinds of slash are refused, as are the empty name and the dot names, so no name can
    // lead out of the device's folder.
    for (std::string_view name : {"", "a/b", "..", "../x", "..\\x", "a\\b", "/tmp/x", "."}) {
        EXPECT_FALSE(m.device.openForWriting(name)) << name;
        EXPECT_FALSE(m.device.openForReading(name)) << name;
        EXPECT_FALSE(m.device.deleteFile(name)) << name;
        EXPECT_FALSE(m.device.fileExists(name)) << name;
    }
    // None of the refused opens for writing may have created anything.
    EXPECT_TRUE(m.device.directoryNames().empty());
    EXPECT_FALSE(m.device.openForReading("messaggi.9"));
    EXPECT_TRUE(m.device.atEndOfFile());
    EXPECT_FALSE(m.device.deleteFile("messaggi.9"));
    // Closing with nothing open counts as success, so callers need not keep track.
    EXPECT_TRUE(m.device.closeFile());
}

TEST(FileDeviceTest, NamesMatchInAnyLetterCase) {
    TestMachine m;
    writeFile(m.directory.path() / "MESSAGGI.3", "tre\r\n");
    EXPECT_EQ(readAllLines(m.device, "messaggi.3"), Lines{"tre"});
    EXPECT_TRUE(m.device.fileExists("Messaggi.3"));
    // An existing file is found in any letter case and rewritten under the spelling it has.
    // Otherwise a file system that tells the cases apart would end up with two files for one
    // message.
    ASSERT_TRUE(m.device.openForWriting("messaggi.3"));
    m.device.writeTextLine("nuovo");
    ASSERT_TRUE(m.device.closeFile());
    EXPECT_EQ(m.device.directoryNames(), Lines{"MESSAGGI.3"}) << "rewritten under its own name";
    EXPECT_EQ(readFile(m.directory.path() / "MESSAGGI.3"), "nuovo\r\n");
    EXPECT_TRUE(m.device.deleteFile("Messaggi.3"));
    EXPECT_TRUE(m.device.directoryNames().empty());
}

// Whatever is under the name being written (a link to a file elsewhere, a second name of
// another message, a FIFO, a directory) is replaced or refused, never written through, and
// a file of the user's that happens to be named like a temporary file stays as it is.
TEST(FileDeviceTest, WritingReplacesWhatIsUnderTheNameAndNeverWritesThroughIt) {
    struct Case {
        const char* name;
        // Puts the obstacle in place before the write; outside is a file in another folder that
        // must never change.
        std::function<void(const fs::path& dir, const fs::path& outside)> prepare;
        // What closeFile() must return: only a folder under the name cannot be replaced.
        bool written;
    };
    const Case cases[] = {
        {"symbolic link to a file elsewhere",
         [](const fs::path& dir, const fs::path& outside) {
             fs::create_symlink(outside, dir / "messaggi.2");
         },
         true},
        {"hard link to another message",
         [](const fs::path& dir, const fs::path&) {
             // Both names share one file, so writing in place would change messaggi.1 as well.
             fs::create_hard_link(dir / "messaggi.1", dir / "messaggi.2");
         },
         true},
        {"FIFO",
         [](const fs::path& dir, const fs::path&) { ::mkfifo((dir / "messaggi.2").c_str(), 0666); },
         true},
        {"directory",
         [](const fs::path& dir, const fs::path&) { fs::create_directory(dir / "messaggi.2"); },
         false},
        {"the user's own messtemp.tmp",
         [](const fs::path& dir, const fs::path&) { writeFile(dir / "messtemp.tmp", "mio\r\n"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory elsewhere;
        const fs::path outside = elsewhere.path() / "importante";
        writeFile(outside, "fuori\r\n");
        TestMachine m;
        const fs::path& dir = m.directory.path();
        writeFile(dir / "messaggi.1", "primo\r\n");
        c.prepare(dir, outside);
        // Taken before the write, so it includes whatever prepare() made. Adding messaggi.2
        // changes nothing where the name is already there.
        std::set<std::string> expectedNames = namesIn(dir);
        expectedNames.insert("messaggi.2");

        // Opening succeeds even with a folder in the way; the failure comes at closeFile().
        ASSERT_TRUE(m.device.openForWriting("messaggi.2"));
        m.device.writeTextLine("secondo");
        EXPECT_EQ(m.device.closeFile(), c.written);

        EXPECT_EQ(readFile(outside), "fuori\r\n");
        EXPECT_EQ(readFile(dir / "messaggi.1"), "primo\r\n");
        if (c.written) {
            // symlink_status looks at the entry itself; status would follow a link left in place
            // and take its target for the regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "messaggi.2")));
            EXPECT_EQ(readFile(dir / "messaggi.2"), "secondo\r\n");
        } else {
            EXPECT_TRUE(fs::is_directory(dir / "messaggi.2"));
        }
        EXPECT_EQ(namesIn(dir), expectedNames) << "no file is left behind or taken away";
        if (fs::exists(dir / "messtemp.tmp")) {
            EXPECT_EQ(readFile(dir / "messtemp.tmp"), "mio\r\n");
        }
    }
}

// The listing is written the same way: a link or a FIFO under its name is replaced.
TEST(FileDeviceTest, ListingReplacesALinkOrAFifoUnderItsName) {
    const std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>> cases[] = {
        {"symbolic link", [](const fs::path& listing,
                             const fs::path& outside) { fs::create_symlink(outside, listing); }},
        {"FIFO", [](const fs::path& listing, const fs::path&) { ::mkfifo(listing.c_str(), 0666); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TemporaryDirectory elsewhere;
        const fs::path outside = elsewhere.path() / "importante";
        writeFile(outside, "fuori\r\n");
        TestMachine m;
        writeFile(m.directory.path() / "messaggi.1", "");
        make(m.directory.path() / "messdir", outside);
        m.device.allowListing(MessageListing);
        // Opening a FIFO with no reader would block here, so the command's return is part of the
        // test.
        m.device.runCommand("dir messaggi.* > messdir");
        EXPECT_EQ(readFile(outside), "fuori\r\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m.directory.path() / "messdir")));
        // The one line is for messaggi.1; the listing does not list itself.
        ASSERT_EQ(readAllLines(m.device, "messdir").size(), 1u);
        EXPECT_EQ(namesIn(m.directory.path()), (std::set<std::string>{"messaggi.1", "messdir"}));
    }
}

TEST(FileDeviceTest, RewritingKeepsThePermissionBits) {
    TestMachine m;
    const fs::path file = m.directory.path() / "messaggi.1";
    // A read-only file, 0444, is rewritten too, since replacing it needs rights on the folder and
    // not on the file. With 0664, the usual umask of 022 would cut the group's write bit from a
    // new file unless the mode is set again.
    for (fs::perms mode : {fs::perms(0444), fs::perms(0600), fs::perms(0664)}) {
        writeFile(file, "vecchio\r\n");
        fs::permissions(file, mode);
        ASSERT_TRUE(m.device.openForWriting("messaggi.1"));
        m.device.writeTextLine("nuovo");
        ASSERT_TRUE(m.device.closeFile());
        EXPECT_EQ(fs::status(file).permissions(), mode);
        EXPECT_EQ(readFile(file), "nuovo\r\n");
        // Makes the file writable again, since after the 0444 round writeFile() at the top of the
        // loop could not open it.
        fs::permissions(file, fs::perms(0644));
    }
}

// What is there but is no text file of a sane size cannot be read, without waiting (a FIFO
// with no writer) and without holding it in memory.
TEST(FileDeviceTest, WhatIsNoSmallRegularFileCannotBeRead) {
    // None of these may be opened or waited on, yet each is still there under its name.
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nessuno", p); }},
        {"larger than the bound",
         [](const fs::path& p) {
             writeFile(p, "");
             // One byte over the bound; with the exact size tested further down, this pins the
             // limit from both sides.
             fs::resize_file(p, FileDevice::MaxReadSize + 1);
         }},
        {"several gigabytes",
         [](const fs::path& p) {
             writeFile(p, "");
             // Resizing only sets the length, so on file systems with sparse files the 6 GiB take
             // no room. The wide type is needed because 6 << 30 does not fit in an int.
             fs::resize_file(p, std::uintmax_t{6} << 30);
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TestMachine m;
        make(m.directory.path() / "messaggi.1");
        EXPECT_FALSE(m.device.openForReading("messaggi.1"));
        EXPECT_TRUE(m.device.atEndOfFile());
        // Existing and being readable are separate questions: even a dangling link counts as
        // there, so its name is in use.
        EXPECT_TRUE(m.device.fileExists("messaggi.1"));
    }
    TestMachine m;
    writeFile(m.directory.path() / "messaggi.1", std::string(FileDevice::MaxReadSize, 'x'));
    EXPECT_TRUE(m.device.openForReading("messaggi.1")) << "a file of exactly the bound is read";
    EXPECT_FALSE(m.device.fileExists("messaggi.2"));
}

TEST(FileDeviceTest, CloseReportsDataThatCouldNotBeWrittenAndLeavesNothingBehind) {
    TestMachine m;
    const fs::path& dir = m.directory.path();
    fs::create_directory(dir / "messaggi.1");
    ASSERT_TRUE(m.device.openForWriting("messaggi.1"));
    // A long line makes the device handle a good amount of data before the close fails, and all of
    // it must be gone afterwards.
    m.device.writeTextLine(std::string(100000, 'x'));
    EXPECT_FALSE(m.device.closeFile());
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"messaggi.1"});
    EXPECT_TRUE(fs::is_directory(dir / "messaggi.1"));
}

TEST(FileDeviceTest, WriteNeverClosedLeavesTheOldFile) {
    TemporaryDirectory dir;
    writeFile(dir.path() / "messaggi.1", "vecchio\r\n");
    {
        // The inner block destroys the device with the write still open. Destruction must drop the
        // half-written text, unlike a regular end of the program, which closes the files and keeps
        // what was written.
        HeadlessPlatform platform;
        DeviceLayer device(egaProfile, platform, dir.path());
        ASSERT_TRUE(device.openForWriting("messaggi.1"));
        device.writeTextLine("mezzo");
    }
    EXPECT_EQ(readFile(dir.path() / "messaggi.1"), "vecchio\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"messaggi.1"});
}

// The listing that the message count reads: one line per numbered message file.
TEST(FileDeviceTest, ListingCommandWritesOneCapitalLinePerMessageFile) {
    TestMachine m;
    const auto& dir = m.directory.path();
    // Six of these names are not message files: a number must follow the dot, with nothing after
    // it, and 0 and 00 do not count. Capitals in the name make no difference.
    for (const char* name :
         {"messaggi.1", "messaggi.10", "MESSAGGI.3", "messaggi.2", "Messaggi.11", "messaggi.bak",
          "messaggi.", "messaggi.1a", "messaggio.4", "altro.txt", "messaggi.0", "messaggi.00"}) {
        writeFile(dir / name, "x\r\n");
    }
    std::filesystem::create_directory(dir / "messaggi.5");
    m.device.allowListing(MessageListing);
    m.device.runCommand("dir messaggi.* > messdir");
    Lines lines = readAllLines(m.device, "messdir");
    // The folder is listed too: its number is in use, and the count reaches the numbers above.
    const Lines names{"MESSAGGI.1", "MESSAGGI.2",  "MESSAGGI.3",
                      "MESSAGGI.5", "MESSAGGI.10", "MESSAGGI.11"};
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The blank after the name matters: without it MESSAGGI.1 would also match the line of
        // MESSAGGI.10.
        EXPECT_TRUE(lines[i].starts_with(names[i] + " ")) << lines[i];
    }
    // "x\r\n" is three bytes.
    EXPECT_TRUE(lines[0].ends_with(" 3")) << "the size follows the name";
    EXPECT_TRUE(std::filesystem::exists(dir / "messdir")) << "the listing stays";
}

TEST(FileDeviceTest, ListingCommandAcceptsCaseAndBlanksButNothingElse) {
    // A command is taken whole or not at all: the last one starts like a valid listing, but the
    // text after it makes the device refuse all of it.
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
        writeFile(m.directory.path() / "messaggi.1", "");
        m.device.allowListing(MessageListing);
        m.device.runCommand(command);
        EXPECT_EQ(std::filesystem::exists(m.directory.path() / "messdir"), lists) << command;
        // Two names are the message and its listing. One name means the message alone, so the
        // "del" commands deleted nothing.
        EXPECT_EQ(m.device.directoryNames().size(), lists ? 2u : 1u) << command;
    }
}

TEST(FileDeviceTest, ListingInAFolderNamedLikeTheFilesAndAnUnwritableListing) {
    TemporaryDirectory parent;
    auto folder = parent.path() / "Messaggi";
    // The folder's name matches the listed files apart from the dot and number, so a heading that
    // named it could be taken for a message.
    std::filesystem::create_directory(folder);
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, folder);
    device.allowListing(MessageListing);
    device.runCommand("dir messaggi.* > messdir");
    // readAllLines also expects the listing to open, so an empty folder gives an empty listing,
    // not a missing one.
    EXPECT_EQ(readAllLines(device, "messdir"), Lines{}); // no heading line names the folder

    std::filesystem::remove(folder / "messdir");
    // A folder under the listing's name cannot be replaced, as with any other write.
    std::filesystem::create_directory(folder / "messdir");
    writeFile(folder / "messaggi.1", "");
    device.runCommand("dir messaggi.* > messdir"); // cannot be written: nothing happens
    EXPECT_TRUE(std::filesystem::is_directory(folder / "messdir"));
}

// Puts a file of new contents under the name as another program does: written aside, then
// renamed over it.
void replaceAside(const fs::path& path, const std::string& bytes) {
    // Written in the same folder, so that the rename stays within one file system and swaps the
    // file in a single step.
    const fs::path aside = path.string() + ".aside";
    writeFile(aside, bytes);
    fs::rename(aside, path);
}

TEST(FileDeviceTest, ANewFileNeverReplacesWhatAppearedUnderItsNameMeanwhile) {
    TemporaryDirectory dir;
    FileDevice files(dir.path());
    // With onlyNew the name must still be free when the file is closed; a check at opening alone
    // would miss a file that appears while the text is being written.
    ASSERT_TRUE(files.openForWriting("messaggi.3", {.onlyNew = true}));
    files.writeTextLine("mio");
    writeFile(dir.path() / "messaggi.3", "altrui\r\n"); // another trainer was quicker
    EXPECT_FALSE(files.closeFile());
    // Taken tells a name that is already in use from a write that failed for another reason.
    EXPECT_EQ(files.lastOutcome(), FileOutcome::Taken);
    EXPECT_EQ(readFile(dir.path() / "messaggi.3"), "altrui\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"messaggi.3"});

    ASSERT_TRUE(files.openForWriting("messaggi.4", {.onlyNew = true}));
    files.writeTextLine("mio");
    EXPECT_TRUE(files.closeFile());
    EXPECT_EQ(files.lastOutcome(), FileOutcome::Done);
    EXPECT_EQ(readFile(dir.path() / "messaggi.4"), "mio\r\n");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"messaggi.3", "messaggi.4"}));
}

// A write or removal that requires the version read changes nothing once the file is
// another: replaced by another program, edited in place, removed, or put where there was none.
TEST(FileDeviceTest, AChangeRequiringTheVersionReadLeavesAChangedFileAlone) {
    struct Case {
        const char* name;
        // False covers the case where the version read was "no file"; a file that appears later is
        // then a change as well.
        bool presentBefore;
        std::function<void(const fs::path&)> change;
        std::optional<std::string> after; // what is under the name after the change
    };
    // The cases change different things: the file itself, its length, its text at the same five
    // bytes, or whether it exists at all. The same-size rewrite shows that comparing sizes is not
    // enough.
    const Case cases[] = {
        {"renamed over by another trainer", true,
         [](const fs::path& p) { replaceAside(p, "altro\r\n"); }, "altro\r\n"},
        {"a phrase appended by hand", true,
         [](const fs::path& p) { std::ofstream(p, std::ios::app) << "aggiunta\r\n"; },
         "uno\r\naggiunta\r\n"},
        {"rewritten in place, same size", true,
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "UNO\r\n"; }, "UNO\r\n"},
        {"removed", true, [](const fs::path& p) { fs::remove(p); }, std::nullopt},
        {"made where there was nothing", false,
         [](const fs::path& p) { writeFile(p, "nuovo\r\n"); }, "nuovo\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change is tried against a write and against a removal, in a fresh folder each time,
        // because the change alters the file.
        for (const bool removing : {false, true}) {
            TemporaryDirectory dir;
            const fs::path path = dir.path() / "messaggi.1";
            if (c.presentBefore) {
                writeFile(path, "uno\r\n");
            }
            FileDevice files(dir.path());
            // The result is not checked because the file may be missing on purpose; readIdentity()
            // then reports it as not present.
            files.openForReading("messaggi.1");
            const FileIdentity read = files.readIdentity();
            files.closeFile();
            EXPECT_EQ(read.present, c.presentBefore);
            EXPECT_EQ(read, files.identityOf("messaggi.1")) << "nothing changed yet";
            // File times have the kernel's coarse clock: a change right after the read could
            // keep them, as a change by hand never does.
            std::this_thread::sleep_for(20ms);
            c.change(path);
            if (removing) {
                // Even a file that is already gone gives false and Changed, since it is no longer
                // the version that was read.
                EXPECT_FALSE(files.deleteFile("messaggi.1", &read));
            } else {
                // Opening still succeeds; the version is compared when closeFile() is about to put
                // the new text in place.
                ASSERT_TRUE(files.openForWriting("messaggi.1", {.unchangedFrom = &read}));
                files.writeTextLine("stantio");
                EXPECT_FALSE(files.closeFile());
            }
            EXPECT_EQ(files.lastOutcome(), FileOutcome::Changed) << (removing ? "removing" : "");
            if (c.after) {
                EXPECT_EQ(readFile(path), *c.after);
            } else {
                EXPECT_FALSE(fs::exists(path));
            }
            // Counts the changed file alone, or nothing where it was removed, so a refused write
            // must clear away its own temporary file.
            EXPECT_EQ(namesIn(dir.path()).size(), c.after ? 1u : 0u) << "nothing left aside";
        }
    }
}

TEST(FileDeviceTest, AChangeRequiringTheVersionReadGoesAheadWhileItIsThere) {
    TemporaryDirectory dir;
    writeFile(dir.path() / "messaggi.1", "uno\r\n");
    writeFile(dir.path() / "messaggi.2", "due\r\n");
    FileDevice files(dir.path());
    files.openForReading("messaggi.1");
    const FileIdentity one = files.readIdentity();
    // Opening the second file closes the first, while the identity taken from the first stays
    // usable.
    files.openForReading("messaggi.2");
    const FileIdentity two = files.readIdentity();
    files.closeFile();
    ASSERT_TRUE(files.openForWriting("messaggi.1", {.unchangedFrom = &one}));
    files.writeTextLine("nuovo");
    EXPECT_TRUE(files.closeFile());
    EXPECT_EQ(readFile(dir.path() / "messaggi.1"), "nuovo\r\n");
    // Reading and rewriting messaggi.1 in between does not touch the identity of messaggi.2, so
    // the removal goes ahead.
    EXPECT_TRUE(files.deleteFile("messaggi.2", &two));
    EXPECT_EQ(files.lastOutcome(), FileOutcome::Done);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"messaggi.1"});
}

// Counting removes what a writer stopped in the middle left: a temporary file of the
// program's own pattern that no one holds locked and that is older than any write takes.
TEST(FileDeviceTest, CountingRemovesOnlyTheTemporaryFilesOfDeadWriters) {
    TemporaryDirectory dir;
    const fs::path& d = dir.path();
    // Five seconds past the age limit, so the files count as old without the test having to wait.
    const auto old = fs::file_time_type::clock::now() -
                     std::chrono::seconds(FileDevice::DeadTemporaryAgeSeconds + 5);
    // Only 0a1b2c3d and 33334444 are to go. 11112222 will be locked, and the endings tmp and
    // ABCDEF12 do not fit the program's pattern of eight lowercase hex digits.
    for (const char* name : {"messtemp.0a1b2c3d", "messtemp.11112222", "messtemp.33334444",
                             "messtemp.tmp", "messtemp.ABCDEF12"}) {
        writeFile(d / name, "mezzo");
        // Set after writing, because writing stamps the file with the current time.
        fs::last_write_time(d / name, old);
    }
    writeFile(d / "messtemp.55556666", "appena scritto");
    // A live writer of another program holds its file locked, however long it takes.
    const int held = ::open((d / "messtemp.11112222").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock belongs to the opened file and not to the process, so the device is kept out even
    // though the same program holds the lock. It must last until the command has run; closing the
    // descriptor releases it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Name and age both fit the pattern, but a folder is no writer's temporary file and must stay.
    fs::create_directory(d / "messtemp.77778888");
    fs::last_write_time(d / "messtemp.77778888", old);

    FileDevice files(d);
    files.allowListing(MessageListing);
    EXPECT_TRUE(files.runCommand("dir messaggi.* > messdir"));
    ::close(held);
    EXPECT_EQ(namesIn(d),
              (std::set<std::string>{"messdir", "messtemp.11112222", "messtemp.55556666",
                                     "messtemp.77778888", "messtemp.tmp", "messtemp.ABCDEF12"}));
}

// The shell carries out only the listings it has been given, each with its own names; one
// given twice still lists once.
TEST(FileDeviceTest, AListingIsCarriedOutOnlyOnceGivenAndListsItsOwnNames) {
    TestMachine m;
    const auto& dir = m.directory.path();
    // note.x has no number and must stay out of the listing.
    for (const char* name : {"messaggi.1", "note.2", "NOTE.10", "note.x"}) {
        writeFile(dir / name, "ab\r\n");
    }
    m.device.runCommand("dir note.* > elenco");
    EXPECT_FALSE(fs::exists(dir / "elenco")) << "a listing nobody gave";

    const NumberedListing notes{"note.", "elenco"};
    m.device.allowListing(notes);
    // Given twice on purpose: the two lines expected below would become four if each grant listed
    // for itself.
    m.device.allowListing(notes);
    m.device.runCommand("dir messaggi.* > messdir");
    EXPECT_FALSE(fs::exists(dir / "messdir")) << "the message listing was not given here";
    m.device.runCommand("DIR NOTE.*>ELENCO");
    const Lines lines = readAllLines(m.device, "elenco");
    ASSERT_EQ(lines.size(), 2u);
    // Again in order of number, 2 before 10, with the names in capitals whatever their case on
    // disk.
    EXPECT_TRUE(lines[0].starts_with("NOTE.2 ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("NOTE.10 ")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" 4")) << lines[1];
}

} // namespace
} // namespace trainer::testing
