#pragma once

#include <string>

namespace trainer {

// A directory listing that the program asks the command shell for, "dir PREFIX* > FILE":
// one line for each file named the prefix and a number, in any letter case.
struct NumberedListing {
    std::string namePrefix;
    std::string listingFile;
    bool operator==(const NumberedListing&) const = default;
};

} // namespace trainer
