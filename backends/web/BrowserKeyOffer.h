#pragma once

#include "device/KeyOffer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trainer {

// The keydown that a key of the PC keyboard makes in the browser on a US layout, unshifted: a
// key the page puts on the screen sends this, so the program gets from it the same press as
// from the hardware key (BrowserKeyboard::press).
struct BrowserKeyName {
    std::string code; // KeyboardEvent.code
    std::string key;  // KeyboardEvent.key
};

std::optional<BrowserKeyName> browserKeyOf(std::uint8_t scanCode);

// An offer as the page reads it: one line for each key, its code and key apart by a tab.
std::string browserOfferText(const KeyOffer& offer);

} // namespace trainer
