#pragma once

#include <initializer_list>
#include <string>

namespace trainer::testing {

// The bytes of a message file: every phrase followed by CR LF.
inline std::string fileBytes(std::initializer_list<const char*> phrases) {
    std::string bytes;
    for (const char* phrase : phrases) {
        bytes += phrase;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace trainer::testing
