// The message-file reader: any bytes in a message file read back as phrases without a
// crash, and writing those phrases back and reading them again gives the same phrases.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "messages/MessageStore.h"
#include "support/TemporaryDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace trainer;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing::TemporaryDirectory directory;
    const fs::path& dir = directory.path();
    {
        std::ofstream out(dir / "messaggi.1", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HeadlessPlatform platform;
    DeviceLayer device(egaProfile, platform, dir);
    MessageStore store(device, Edition::Hi);
    Message first = store.readMessage(1);
    for (const std::string& phrase : first.phrases) {
        if (phrase.find_first_of("\r\n\x1a") != std::string::npos) {
            std::abort(); // a line end or end-of-file mark leaked into a phrase
        }
    }
    if (!store.writeMessage(1, first) || store.readMessage(1) != first) {
        std::abort();
    }
    return 0;
}
