#pragma once

#include "device/FileIdentity.h"
#include "device/NumberedListing.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

// The files of the current directory, one open at a time, and the listing commands the
// program gives to the command shell. Names are plain file names: no path, no "..". A name
// matches an existing file in any letter case, as on the PC. Errors never throw: they give
// false or an empty result.
//
// A file is never written in place. What is written goes to a new file of a unique name,
// created exclusively, and closing renames it over the target and syncs the directory: a
// link, a FIFO or another program's file under the target's name is replaced, never written
// through, and a stop at any moment leaves either the old file or the new one. A write may
// require that nothing is under the name yet, or that what is there is still the version
// read; the directory's sync is part of every change.
//
// A writer holds an advisory lock on its temporary file until it is in place. Counting the
// messages removes the temporary files that no live writer holds and that are older than any
// write takes, so a program stopped in the middle of one leaves nothing for long.
class FileDevice {
  public:
    // Larger files are not read at all: a message is a few lines.
    static constexpr std::size_t MaxReadSize = 1 << 20;

    explicit FileDevice(std::filesystem::path directory);
    ~FileDevice();
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;

    // Temporary files no live writer can still hold are at least this old.
    static constexpr int DeadTemporaryAgeSeconds = 60;

    bool openForReading(std::string_view name);
    FileIdentity readIdentity() const { return readIdentity_; } // of the file opened last
    bool openForWriting(std::string_view name, WriteCondition condition = {});
    bool atEndOfFile() const;
    std::string readTextLine();
    bool writeTextLine(std::string_view text);
    bool closeFile(); // false when what was written did not reach its name
    bool deleteFile(std::string_view name, const FileIdentity* unchangedFrom = nullptr);
    FileOutcome lastOutcome() const { return lastOutcome_; } // of the last close or removal
    FileIdentity identityOf(std::string_view name) const;
    // Stores the bytes as they are under a name nothing has yet, in any letter case.
    bool writeNewFile(std::string_view name, std::string_view bytes);
    bool exists(std::string_view name) const; // anything under the name, even a dangling link
    std::vector<std::string> names() const;
    std::optional<std::vector<std::string>> listNames() const; // none when it cannot be listed
    const std::filesystem::path& directory() const { return directory_; }

    // The number of a name made of the prefix and digits, in any letter case.
    static std::optional<unsigned long long> numberOf(const std::string& name,
                                                      std::string_view prefix);
    // For each number from 1, the one name of the prefix that is read as it: the prefix and
    // the number itself where it is there, else the first of the names of that number, small
    // letters first.
    static std::map<unsigned long long, std::string>
    numberedNames(const std::vector<std::string>& names, std::string_view prefix);

    // The listing that the command line names is carried out when it has been allowed; no
    // other command line does anything, and no shell is ever started. False when the command
    // was a listing and the directory could not be listed.
    void allowListing(const NumberedListing& listing);
    bool runCommand(std::string_view commandLine);
    bool writeListing(const NumberedListing& listing);

  private:
    struct Listing {
        std::string name;
        std::string text;
    };
    struct Writing {
        std::filesystem::path target;
        std::filesystem::path temporary;
        int descriptor;
        bool failed;
        bool onlyNew = false;
        std::optional<FileIdentity> unchangedFrom;
    };

    static bool acceptable(std::string_view name);
    std::filesystem::path pathOf(std::string_view name) const;
    void removeDeadTemporaries(const std::vector<std::string>& names) const;
    bool readWholeFile(const std::filesystem::path& path);
    std::optional<Writing> startReplacing(const std::filesystem::path& target);
    bool finishReplacing(Writing& writing);
    FileOutcome putInPlace(const Writing& writing) const;
    bool replaceWhole(const std::filesystem::path& target, std::string_view bytes);
    bool syncDirectory() const;

    std::filesystem::path directory_;
    std::mt19937 temporaryNames_;
    std::string readBuffer_; // the whole file being read, up to a Ctrl-Z
    std::size_t readPosition_ = 0;
    bool reading_ = false;
    FileIdentity readIdentity_;
    std::optional<Writing> writing_;
    FileOutcome lastOutcome_ = FileOutcome::Done;
    std::vector<NumberedListing> allowedListings_;
    std::optional<Listing>
        unwrittenListing_; // the last listing, when its file could not be written
};

} // namespace trainer
