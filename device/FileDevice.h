#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

// The files of the current directory, one open at a time, and the one listing command the
// program gives to the command shell. Names are plain file names: no path, no "..". A name
// matches an existing file in any letter case, as on the PC. Errors never throw: they give
// false or an empty result.
class FileDevice {
  public:
    explicit FileDevice(std::filesystem::path directory);
    ~FileDevice();
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;

    bool openForReading(std::string_view name);
    bool openForWriting(std::string_view name);
    bool atEndOfFile() const;
    std::string readTextLine();
    bool writeTextLine(std::string_view text);
    bool closeFile();
    bool deleteFile(std::string_view name);
    bool renameFile(std::string_view from, std::string_view to);
    std::vector<std::string> names() const;
    const std::filesystem::path& directory() const { return directory_; }

    void runCommand(std::string_view commandLine);

  private:
    static bool acceptable(std::string_view name);
    std::filesystem::path pathOf(std::string_view name) const;
    void writeMessageListing(std::string_view listingName);
    bool readWholeFile(const std::filesystem::path& path);

    struct Listing {
        std::string name;
        std::string text;
    };

    std::filesystem::path directory_;
    std::string readBuffer_; // the whole file being read, up to a Ctrl-Z
    std::size_t readPosition_ = 0;
    bool reading_ = false;
    std::FILE* writing_ = nullptr;
    bool writeFailed_ = false;
    std::optional<Listing>
        unwrittenListing_; // the last listing, when its file could not be written
};

} // namespace trainer
