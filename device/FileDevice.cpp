#include "device/FileDevice.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace trainer {

namespace {

constexpr char EndOfText = 26; // Ctrl-Z: text files end there
constexpr std::string_view ListingCommand = "dir messaggi.* > messdir";
constexpr std::string_view MessagePrefix = "messaggi.";

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Blanks collapsed, none around the redirection, lower case: the shell's reading of a line.
std::string normalisedCommand(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ' && out.back() != '>') {
                out.push_back(' ');
            }
        } else if (c == '>') {
            if (!out.empty() && out.back() == ' ') {
                out.pop_back();
            }
            out.push_back(' ');
            out.push_back('>');
        } else {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The message number of a name "messaggi." + digits, in any letter case.
std::optional<unsigned long long> messageNumberOf(const std::string& name) {
    std::string lower = lowerCase(name);
    if (lower.size() <= MessagePrefix.size() || !lower.starts_with(MessagePrefix)) {
        return std::nullopt;
    }
    std::string digits = lower.substr(MessagePrefix.size());
    if (digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoull(digits);
}

} // namespace

FileDevice::FileDevice(std::filesystem::path directory) : directory_(std::move(directory)) {}

FileDevice::~FileDevice() {
    closeFile();
}

bool FileDevice::acceptable(std::string_view name) {
    return !name.empty() && name != "." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path FileDevice::pathOf(std::string_view name) const {
    std::filesystem::path exact = directory_ / std::string(name);
    std::error_code error;
    if (std::filesystem::exists(exact, error)) {
        return exact;
    }
    std::string wanted = lowerCase(name);
    for (const std::string& existing : names()) {
        if (lowerCase(existing) == wanted) {
            return directory_ / existing;
        }
    }
    return exact;
}

bool FileDevice::openForReading(std::string_view name) {
    closeFile();
    if (!acceptable(name)) {
        return false;
    }
    if (unwrittenListing_ && lowerCase(name) == lowerCase(unwrittenListing_->name)) {
        readBuffer_ = unwrittenListing_->text;
    } else if (!readWholeFile(pathOf(name))) {
        readBuffer_.clear();
        return false;
    }
    readBuffer_.resize(std::min(readBuffer_.find(EndOfText), readBuffer_.size()));
    readPosition_ = 0;
    reading_ = true;
    return true;
}

// Only a regular file is read: a directory or a device under a message's name reads as
// missing. A read that fails halfway (the stream library throws then) is a failure too.
bool FileDevice::readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    try {
        readBuffer_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

bool FileDevice::openForWriting(std::string_view name) {
    closeFile();
    if (!acceptable(name)) {
        return false;
    }
    writing_ = std::fopen(pathOf(name).c_str(), "wb");
    writeFailed_ = false;
    return writing_ != nullptr;
}

bool FileDevice::atEndOfFile() const {
    return !reading_ || readPosition_ >= readBuffer_.size();
}

std::string FileDevice::readTextLine() {
    if (atEndOfFile()) {
        return {};
    }
    std::size_t end = readBuffer_.find_first_of("\r\n", readPosition_);
    if (end == std::string::npos) {
        end = readBuffer_.size();
    }
    std::string line = readBuffer_.substr(readPosition_, end - readPosition_);
    readPosition_ = end;
    if (readPosition_ < readBuffer_.size()) {
        bool crlf = readBuffer_[readPosition_] == '\r' && readPosition_ + 1 < readBuffer_.size() &&
                    readBuffer_[readPosition_ + 1] == '\n';
        readPosition_ += crlf ? 2 : 1;
    }
    return line;
}

bool FileDevice::writeTextLine(std::string_view text) {
    if (writing_ == nullptr) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), writing_) == text.size() &&
                   std::fwrite("\r\n", 1, 2, writing_) == 2;
    writeFailed_ = writeFailed_ || !written;
    return written;
}

bool FileDevice::closeFile() {
    reading_ = false;
    readBuffer_.clear();
    readPosition_ = 0;
    if (writing_ == nullptr) {
        return true;
    }
    bool fine = !writeFailed_ && std::fflush(writing_) == 0 && ::fsync(fileno(writing_)) == 0;
    fine = std::fclose(writing_) == 0 && fine;
    writing_ = nullptr;
    return fine;
}

bool FileDevice::deleteFile(std::string_view name) {
    if (!acceptable(name)) {
        return false;
    }
    std::error_code error;
    std::filesystem::path path = pathOf(name);
    return std::filesystem::is_regular_file(path, error) && std::filesystem::remove(path, error);
}

bool FileDevice::renameFile(std::string_view from, std::string_view to) {
    if (!acceptable(from) || !acceptable(to)) {
        return false;
    }
    std::error_code error;
    std::filesystem::path source = pathOf(from);
    if (!std::filesystem::is_regular_file(source, error)) {
        return false;
    }
    std::filesystem::rename(source, directory_ / std::string(to), error);
    return !error;
}

std::vector<std::string> FileDevice::names() const {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end;
         it.increment(error)) {
        found.push_back(it->path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void FileDevice::runCommand(std::string_view commandLine) {
    // No shell is ever started: the one command the program gives is carried out here.
    if (normalisedCommand(commandLine) == normalisedCommand(ListingCommand)) {
        writeMessageListing("messdir");
    }
}

// One line per message file, its name in capitals and its size, as a PC listing shows them;
// no other line names the files, so every line holding the word is one message.
void FileDevice::writeMessageListing(std::string_view listingName) {
    struct Entry {
        unsigned long long number;
        std::string name;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::error_code error;
    for (const std::string& name : names()) {
        auto number = messageNumberOf(name);
        std::filesystem::path path = directory_ / name;
        if (number && std::filesystem::is_regular_file(path, error)) {
            std::uintmax_t size = std::filesystem::file_size(path, error);
            entries.push_back({*number, upperCase(name), error ? 0 : size});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    std::string listing;
    for (const Entry& entry : entries) {
        std::string line = entry.name;
        line.resize(std::max<std::size_t>(line.size() + 1, 16), ' ');
        line += std::to_string(entry.size) + "\r\n";
        listing += line;
    }
    // When the listing cannot be stored (a read-only directory, a full disk, a directory in
    // its place), the program still reads what the listing said: a count that came out too
    // low would make the editor add its next message over an existing one.
    std::ofstream out(pathOf(listingName), std::ios::binary | std::ios::trunc);
    out << listing;
    out.close();
    if (out) {
        unwrittenListing_.reset();
    } else {
        unwrittenListing_ = Listing{std::string(listingName), std::move(listing)};
    }
}

} // namespace trainer
