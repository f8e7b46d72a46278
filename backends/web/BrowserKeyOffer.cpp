#include "backends/web/BrowserKeyOffer.h"

#include "backends/web/DomScanCodes.h"
#include "device/ScanCodes.h"

#include <string_view>

namespace trainer {
namespace {

// The browser's name of a physical key; of a key the PC has twice, the one off the keypad.
std::optional<std::string_view> domCodeOf(std::uint8_t scanCode) {
    std::optional<std::string_view> found;
    for (const DomScanCode& pair : DomScanCodes) {
        if (pair.pc == scanCode && (!found || found->starts_with("Numpad"))) {
            found = pair.code;
        }
    }
    return found;
}

const KeyCap* capOf(std::uint8_t scanCode) {
    for (const KeyCap& cap : PcKeyboard) {
        if (cap.scanCode == scanCode) {
            return &cap;
        }
    }
    return nullptr;
}

// Space types its character; the other named keys go by their names, which the browser
// gives them as their code as well.
std::string domKeyOf(const KeyCap& cap, std::string_view code) {
    if (cap.character == ' ' || cap.name.empty()) {
        return std::string(1, static_cast<char>(cap.character));
    }
    return std::string(code);
}

} // namespace

std::optional<BrowserKeyName> browserKeyOf(std::uint8_t scanCode) {
    const KeyCap* cap = capOf(scanCode);
    std::optional<std::string_view> code = domCodeOf(scanCode);
    if (cap == nullptr || !code) {
        return std::nullopt;
    }
    return BrowserKeyName{std::string(*code), domKeyOf(*cap, *code)};
}

std::string browserOfferText(const KeyOffer& offer) {
    std::string text;
    for (std::uint8_t scanCode : offer.scanCodes()) {
        if (auto key = browserKeyOf(scanCode)) {
            text += key->code + '\t' + key->key + '\n';
        }
    }
    return text;
}

} // namespace trainer
