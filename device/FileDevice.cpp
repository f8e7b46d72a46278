#include "device/FileDevice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace trainer {

namespace {

constexpr char EndOfText = 26; // Ctrl-Z: text files end there
// New files are written under this prefix and a random suffix, then renamed to their name.
constexpr std::string_view TemporaryPrefix = "messtemp.";
constexpr int TemporaryNameAttempts = 100;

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

bool isTemporaryName(std::string_view name) {
    return name.size() == TemporaryPrefix.size() + 8 && name.starts_with(TemporaryPrefix) &&
           std::all_of(name.begin() + TemporaryPrefix.size(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityFrom(const struct stat& status) {
    return FileIdentity{true,
                        static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::int64_t>(status.st_size),
                        nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

FileIdentity identityAt(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? identityFrom(status) : FileIdentity{};
}

std::string commandLineOf(const NumberedListing& listing) {
    return "dir " + listing.namePrefix + "* > " + listing.listingFile;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<unsigned long long> FileDevice::numberOf(const std::string& name,
                                                       std::string_view prefix) {
    std::string lower = lowerCase(name);
    const std::string lowerPrefix = lowerCase(prefix);
    if (lower.size() <= lowerPrefix.size() || !lower.starts_with(lowerPrefix)) {
        return std::nullopt;
    }
    std::string digits = lower.substr(lowerPrefix.size());
    if (digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoull(digits);
}

std::map<unsigned long long, std::string>
FileDevice::numberedNames(const std::vector<std::string>& names, std::string_view prefix) {
    const auto rank = [&](const std::string& name, unsigned long long number) {
        const bool exact = name == std::string(prefix) + std::to_string(number);
        const int order = exact ? 0 : (name == lowerCase(name) ? 1 : 2);
        return std::pair(order, name);
    };
    std::map<unsigned long long, std::string> chosen;
    for (const std::string& name : names) {
        const auto number = numberOf(name, prefix);
        if (!number || *number == 0) { // the numbering starts at 1: nothing is reached as 0
            continue;
        }
        auto [at, inserted] = chosen.try_emplace(*number, name);
        if (!inserted && rank(name, *number) < rank(at->second, *number)) {
            at->second = name;
        }
    }
    return chosen;
}

FileDevice::FileDevice(std::filesystem::path directory)
    : directory_(std::move(directory)), temporaryNames_(std::random_device{}()) {}

// A write still open at the end was never finished: the file keeps its old contents.
FileDevice::~FileDevice() {
    if (writing_) {
        ::close(writing_->descriptor);
        ::unlink(writing_->temporary.c_str());
    }
}

bool FileDevice::acceptable(std::string_view name) {
    return !name.empty() && name != "." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path FileDevice::pathOf(std::string_view name) const {
    std::filesystem::path exact = directory_ / std::string(name);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, error))) {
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
        readIdentity_ = identityOf(name);
        return false;
    }
    readBuffer_.resize(std::min(readBuffer_.find(EndOfText), readBuffer_.size()));
    readPosition_ = 0;
    reading_ = true;
    return true;
}

// Only a regular file of at most MaxReadSize bytes is read: a directory, a device or a FIFO
// under a message's name (opened without waiting for a writer), or a file too large to be a
// message, cannot be read. So can't a file whose read fails halfway.
bool FileDevice::readWholeFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    bool fine = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::uintmax_t>(status.st_size) <= MaxReadSize;
    readIdentity_ = fine ? identityFrom(status) : FileIdentity{};
    readBuffer_.clear();
    char block[16384];
    while (fine) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            fine = got == 0;
            break;
        }
        readBuffer_.append(block, static_cast<std::size_t>(got));
        fine = readBuffer_.size() <= MaxReadSize; // it may have grown since fstat
    }
    ::close(descriptor);
    return fine;
}

bool FileDevice::openForWriting(std::string_view name, WriteCondition condition) {
    closeFile();
    if (!acceptable(name)) {
        return false;
    }
    writing_ = startReplacing(condition.onlyNew ? directory_ / std::string(name) : pathOf(name));
    if (writing_) {
        writing_->onlyNew = condition.onlyNew;
        if (condition.unchangedFrom != nullptr) {
            writing_->unchangedFrom = *condition.unchangedFrom;
        }
    }
    return writing_.has_value();
}

// The new file takes the permission bits of the file it will replace, or the usual ones.
std::optional<FileDevice::Writing> FileDevice::startReplacing(const std::filesystem::path& target) {
    std::uniform_int_distribution<unsigned> digit(0, 15);
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        std::string name(TemporaryPrefix);
        for (int i = 0; i < 8; ++i) {
            name.push_back("0123456789abcdef"[digit(temporaryNames_)]);
        }
        const std::filesystem::path temporary = directory_ / name;
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        ::flock(descriptor, LOCK_EX | LOCK_NB); // held until the file is in place
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            ::fchmod(descriptor, old.st_mode & 07777);
        }
        return Writing{target, temporary, descriptor, false, false, std::nullopt};
    }
    return std::nullopt;
}

bool FileDevice::finishReplacing(Writing& writing) {
    bool fine = !writing.failed && ::fsync(writing.descriptor) == 0;
    fine = ::close(writing.descriptor) == 0 && fine;
    lastOutcome_ = fine ? putInPlace(writing) : FileOutcome::Failed;
    if (lastOutcome_ != FileOutcome::Done) {
        ::unlink(writing.temporary.c_str());
        return false;
    }
    if (!syncDirectory()) {
        lastOutcome_ = FileOutcome::Failed;
    }
    return lastOutcome_ == FileOutcome::Done;
}

// A new message never replaces one that appeared since its number was chosen: the
// temporary file is renamed or linked to its name only while nothing is there. Where neither
// can refuse to replace (a file system without links), the name is checked just before.
FileOutcome FileDevice::putInPlace(const Writing& writing) const {
    const char* from = writing.temporary.c_str();
    const char* to = writing.target.c_str();
    if (writing.unchangedFrom && identityAt(writing.target) != *writing.unchangedFrom) {
        return FileOutcome::Changed;
    }
    if (!writing.onlyNew) {
        return ::rename(from, to) == 0 ? FileOutcome::Done : FileOutcome::Failed;
    }
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return FileOutcome::Done;
    }
    if (errno == EEXIST) {
        return FileOutcome::Taken;
    }
#endif
    if (::link(from, to) == 0) {
        ::unlink(from);
        return FileOutcome::Done;
    }
    if (errno == EEXIST) {
        return FileOutcome::Taken;
    }
    struct stat existing {};
    if (::lstat(to, &existing) == 0) {
        return FileOutcome::Taken;
    }
    return ::rename(from, to) == 0 ? FileOutcome::Done : FileOutcome::Failed;
}

bool FileDevice::replaceWhole(const std::filesystem::path& target, std::string_view bytes) {
    std::optional<Writing> writing = startReplacing(target);
    if (!writing) {
        return false;
    }
    writing->failed = !writeAll(writing->descriptor, bytes);
    return finishReplacing(*writing);
}

bool FileDevice::writeNewFile(std::string_view name, std::string_view bytes) {
    return acceptable(name) && !exists(name) && replaceWhole(directory_ / std::string(name), bytes);
}

// Makes a rename or a removal durable: the file's data alone may come back under its old
// name, or not at all, after a power cut.
bool FileDevice::syncDirectory() const {
    const int descriptor = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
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
    if (!writing_) {
        return false;
    }
    const bool written =
        writeAll(writing_->descriptor, text) && writeAll(writing_->descriptor, "\r\n");
    writing_->failed = writing_->failed || !written;
    return written;
}

bool FileDevice::closeFile() {
    reading_ = false;
    readBuffer_.clear();
    readPosition_ = 0;
    if (!writing_) {
        return true;
    }
    const bool fine = finishReplacing(*writing_);
    writing_.reset();
    return fine;
}

bool FileDevice::deleteFile(std::string_view name, const FileIdentity* unchangedFrom) {
    lastOutcome_ = FileOutcome::Failed;
    if (!acceptable(name)) {
        return false;
    }
    std::error_code error;
    std::filesystem::path path = pathOf(name);
    if (unchangedFrom != nullptr && identityAt(path) != *unchangedFrom) {
        lastOutcome_ = FileOutcome::Changed;
        return false;
    }
    if (!std::filesystem::is_regular_file(path, error) || !std::filesystem::remove(path, error)) {
        return false;
    }
    lastOutcome_ = syncDirectory() ? FileOutcome::Done : FileOutcome::Failed;
    return lastOutcome_ == FileOutcome::Done;
}

FileIdentity FileDevice::identityOf(std::string_view name) const {
    return acceptable(name) ? identityAt(pathOf(name)) : FileIdentity{};
}

bool FileDevice::exists(std::string_view name) const {
    std::error_code error;
    return acceptable(name) &&
           std::filesystem::exists(std::filesystem::symlink_status(pathOf(name), error));
}

std::vector<std::string> FileDevice::names() const {
    return listNames().value_or(std::vector<std::string>{});
}

std::optional<std::vector<std::string>> FileDevice::listNames() const {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end;
         it.increment(error)) {
        found.push_back(it->path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    std::sort(found.begin(), found.end());
    return found;
}

void FileDevice::allowListing(const NumberedListing& listing) {
    if (std::find(allowedListings_.begin(), allowedListings_.end(), listing) ==
        allowedListings_.end()) {
        allowedListings_.push_back(listing);
    }
}

bool FileDevice::runCommand(std::string_view commandLine) {
    // No shell is ever started: the listings the program has named are carried out here.
    const std::string command = normalisedCommand(commandLine);
    for (const NumberedListing& listing : allowedListings_) {
        if (command == normalisedCommand(commandLineOf(listing))) {
            return writeListing(listing);
        }
    }
    return true;
}

// A temporary file is surely a dead writer's when no one holds its lock and it is older than
// any write takes: the age covers the moment between a writer's creating it and locking it.
void FileDevice::removeDeadTemporaries(const std::vector<std::string>& names) const {
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        if (!isTemporaryName(name)) {
            continue;
        }
        const std::filesystem::path path = directory_ / name;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime >= DeadTemporaryAgeSeconds &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            identityAt(path) == identityFrom(status)) {
            ::unlink(path.c_str());
        }
        ::close(descriptor);
    }
}

// One line per number in use, the name read as it in capitals and its size, as a PC listing
// shows them; no other line names the files, so every line holding the prefix is one number.
// Whatever is under the name counts, a folder or a link too, so that a count reaches every
// number in use. A directory that cannot be listed gives no listing at all.
bool FileDevice::writeListing(const NumberedListing& numbered) {
    const std::string_view listingName = numbered.listingFile;
    const std::optional<std::vector<std::string>> all = listNames();
    if (!all) {
        return false;
    }
    removeDeadTemporaries(*all);
    std::string listing;
    for (const auto& [number, name] : numberedNames(*all, numbered.namePrefix)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(directory_ / name, error);
        std::string line = upperCase(name);
        line.resize(std::max<std::size_t>(line.size() + 1, 16), ' ');
        line += std::to_string(error ? 0 : size) + "\r\n";
        listing += line;
    }
    // When the listing cannot be stored (a read-only directory, a full disk, a directory in
    // its place), the program still reads what the listing said: a count that came out too
    // low would make the editor add its next message over an existing one.
    if (replaceWhole(pathOf(listingName), listing)) {
        unwrittenListing_.reset();
    } else {
        unwrittenListing_ = Listing{std::string(listingName), std::move(listing)};
    }
    return true;
}

} // namespace trainer
