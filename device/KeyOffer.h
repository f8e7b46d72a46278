#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace trainer {

// The keys that the program's wait of the moment takes, for a backend that has to put keys on
// the screen itself (a phone or a tablet has no keyboard). Keys are the PC keyboard's, by scan
// code, in the order they are offered. The PC never sees an offer: it changes no key press.
class KeyOffer {
  public:
    // Nothing said: any key of the keyboard may be wanted.
    static KeyOffer everyKey();
    // Keys by the character they type unshifted ("s", ".") or by name ("Return", "F1", "Esc");
    // see PcKeyboard. A name that no key has is a fault of the caller.
    static KeyOffer of(std::initializer_list<std::string_view> keys);
    // One key for each character of the text.
    static KeyOffer ofCharacters(std::string_view characters);
    // A line typed with echo up to Return: the keyboard's characters, Backspace and Return.
    static KeyOffer typedLine();

    // The keys of both offers, these first; the union is a typed line if either is.
    KeyOffer with(const KeyOffer& more) const;
    KeyOffer& add(std::uint8_t scanCode);

    bool everyKeyWanted() const { return everyKey_; }
    bool typedLineWanted() const { return typedLine_; }
    const std::vector<std::uint8_t>& scanCodes() const { return scanCodes_; }
    bool offers(std::uint8_t scanCode) const;

    bool operator==(const KeyOffer&) const = default;

  private:
    std::vector<std::uint8_t> scanCodes_;
    bool everyKey_ = false;
    bool typedLine_ = false;
};

} // namespace trainer
