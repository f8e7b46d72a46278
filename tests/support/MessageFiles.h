#pragma once

#include "support/TemporaryDirectory.h"

#include <filesystem>
#include <initializer_list>
#include <map>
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

// Every message file of a folder ("messaggi." and anything), by name, with its bytes.
inline std::map<std::string, std::string> messageFilesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("messaggi.")) {
            files[name] = readFile(entry.path());
        }
    }
    return files;
}

} // namespace trainer::testing
