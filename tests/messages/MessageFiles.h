/*
 * Gives a test its own directory on the real file system and builds the exact bytes of a message
 * file. A test puts raw files in by name, runs the code under test on path(), then compares read,
 * exists or names with what it expects.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace trainer::testing {

// A fresh directory for one test's message files, removed afterwards.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("signal-messages-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    // The error code overload is used because an exception leaving a destructor would end the
    // whole test program.
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Binary mode keeps CR, LF and Ctrl-Z exactly as given; a file already under that name is
    // replaced.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
    }
    // A missing file reads as "", just like an empty one, so only exists tells them apart.
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            result.insert(entry.path().filename().string());
        }
        return result;
    }

  private:
    std::filesystem::path path_;
};

// The bytes of a message file: every phrase followed by CR LF.
inline std::string fileBytes(std::initializer_list<const char*> phrases) {
    // The phrases "a" and "" give "a\r\n\r\n"; no phrases give no bytes.
    std::string bytes;
    for (const char* phrase : phrases) {
        bytes += phrase;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace trainer::testing
