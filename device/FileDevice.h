#pragma once

#include "device/NumberedListing.h"

#include <cstddef>
#include <filesystem>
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
// through, and a stop at any moment leaves either the old file or the new one.
class FileDevice {
  public:
    // Larger files are not read at all: a message is a few lines.
    static constexpr std::size_t MaxReadSize = 1 << 20;

    explicit FileDevice(std::filesystem::path directory);
    ~FileDevice();
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;

    bool openForReading(std::string_view name);
    bool openForWriting(std::string_view name);
    bool atEndOfFile() const;
    std::string readTextLine();
    bool writeTextLine(std::string_view text);
    bool closeFile(); // false when what was written did not reach its name
    bool deleteFile(std::string_view name);
    bool exists(std::string_view name) const; // anything under the name, even a dangling link
    std::vector<std::string> names() const;
    const std::filesystem::path& directory() const { return directory_; }

    // The listing that the command line names is carried out when it has been allowed; no
    // other command line does anything, and no shell is ever started.
    void allowListing(const NumberedListing& listing);
    void runCommand(std::string_view commandLine);
    void writeListing(const NumberedListing& listing);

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
    };

    static bool acceptable(std::string_view name);
    std::filesystem::path pathOf(std::string_view name) const;
    bool readWholeFile(const std::filesystem::path& path);
    std::optional<Writing> startReplacing(const std::filesystem::path& target);
    bool finishReplacing(Writing& writing);
    bool replaceWhole(const std::filesystem::path& target, std::string_view bytes);
    bool syncDirectory() const;

    std::filesystem::path directory_;
    std::mt19937 temporaryNames_;
    std::string readBuffer_; // the whole file being read, up to a Ctrl-Z
    std::size_t readPosition_ = 0;
    bool reading_ = false;
    std::optional<Writing> writing_;
    std::vector<NumberedListing> allowedListings_;
    std::optional<Listing>
        unwrittenListing_; // the last listing, when its file could not be written
};

} // namespace trainer
