// The count: whatever names stand in the directory, it equals the number of message
// numbers in use ("messaggi." and a number, in any letter case; names that differ only in
// case or by zeros before the number are one message; 0 is none) and never crashes. A number of
// more than 18 digits can never be reached by the numbering and is not a message.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "messages/MessageStore.h"
#include "support/TemporaryDirectory.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace trainer;
namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return name;
}

bool isMessageName(const std::string& name) {
    const std::string lower = lowerCase(name);
    const std::string stem = "messaggi.";
    return lower.size() > stem.size() && lower.size() - stem.size() <= 18 &&
           lower.compare(0, stem.size(), stem) == 0 &&
           std::all_of(lower.begin() + stem.size(), lower.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const testing::TemporaryDirectory directory;
    const fs::path& dir = directory.path();
    std::set<std::string> names;
    std::string name;
    for (std::size_t i = 0; i <= size; ++i) {
        char c = i < size ? static_cast<char>(data[i]) : '\n';
        if (c == '\n') {
            if (!name.empty() && name != "." && name != ".." && name != "messdir" &&
                name.size() < 200) {
                names.insert(name);
            }
            name.clear();
        } else if (c != '/' && c != '\0') {
            name.push_back(c);
        }
    }
    std::set<unsigned long long> messages;
    for (const std::string& n : names) {
        std::ofstream(dir / n) << "x\r\n";
        if (fs::exists(dir / n) && isMessageName(n)) {
            messages.insert(std::stoull(n.substr(std::string("messaggi.").size())));
        }
    }
    messages.erase(0); // the numbering starts at 1
    const int expected = static_cast<int>(messages.size());
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, dir);
    MessageStore store(device, Edition::Hi);
    const int counted = store.count().value_or(-1);
    if (counted != expected) {
        std::abort();
    }
    return 0;
}
