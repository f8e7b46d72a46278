/*
 * Builds a set of scan codes in order of first mention, plus two flags for wishes that no list
 * spells out. The factories turn characters and names into codes through the keyboard table and
 * add() drops repeats. offers() consults the list alone, so callers must also ask for the flags.
 */
#include "device/KeyOffer.h"

#include "device/ScanCodes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace trainer {
namespace {

std::uint8_t scanCodeOf(std::string_view key) {
    const KeyCap* cap = nullptr;
    // A single character is looked up by what it types, any other length as a key name; an unknown
    // key throws.
    if (key.size() == 1) {
        auto found = keyTyping(static_cast<unsigned char>(key[0]));
        cap = found ? found->key : nullptr;
    } else {
        cap = keyNamed(key);
    }
    if (cap == nullptr) {
        throw std::invalid_argument("no key " + std::string(key) + " to offer");
    }
    return cap->scanCode;
}

} // namespace

KeyOffer KeyOffer::everyKey() {
    KeyOffer offer;
    offer.everyKey_ = true;
    return offer;
}

KeyOffer KeyOffer::of(std::initializer_list<std::string_view> keys) {
    KeyOffer offer;
    for (std::string_view key : keys) {
        offer.add(scanCodeOf(key));
    }
    return offer;
}

KeyOffer KeyOffer::ofCharacters(std::string_view characters) {
    KeyOffer offer;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        offer.add(scanCodeOf(characters.substr(i, 1)));
    }
    return offer;
}

KeyOffer KeyOffer::typedLine() {
    // Only these two keys are listed by code; the flag stands for the characters.
    KeyOffer offer = of({"Return", "Backspace"});
    offer.typedLine_ = true;
    return offer;
}

KeyOffer KeyOffer::with(const KeyOffer& more) const {
    KeyOffer both = *this;
    // Return, Backspace joined with Backspace, Esc gives Return, Backspace, Esc. Order matters to
    // ==, which compares the lists element by element.
    for (std::uint8_t scanCode : more.scanCodes_) {
        both.add(scanCode);
    }
    both.everyKey_ = everyKey_ || more.everyKey_;
    both.typedLine_ = typedLine_ || more.typedLine_;
    return both;
}

KeyOffer& KeyOffer::add(std::uint8_t scanCode) {
    if (!offers(scanCode)) {
        scanCodes_.push_back(scanCode);
    }
    return *this;
}

bool KeyOffer::offers(std::uint8_t scanCode) const {
    return std::find(scanCodes_.begin(), scanCodes_.end(), scanCode) != scanCodes_.end();
}

} // namespace trainer
