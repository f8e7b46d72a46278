#pragma once

#include <cstdint>

namespace trainer {

// What tells one version of a file from another: a file replaced by rename has another inode,
// one written in place another size or change time. Nothing under the name is an identity
// too, so that a file appearing is a change.
struct FileIdentity {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// How a conditional write or removal ended.
enum class FileOutcome {
    Done,
    Taken,   // a new file's name was in use when it was to be put in place
    Changed, // the file was no longer the one read, so it was left as it is
    Failed,
};

// What a write may require of the file under its name when it is put in place.
struct WriteCondition {
    bool onlyNew = false;                        // never replace anything
    const FileIdentity* unchangedFrom = nullptr; // replace only this version
};

} // namespace trainer
