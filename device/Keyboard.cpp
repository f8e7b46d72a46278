#include "device/Keyboard.h"

namespace trainer {

void Keyboard::takeEvents() {
    while (auto press = platform_.takeKeyEvent()) {
        if (hotKeys_.trap(*press)) {
            continue;
        }
        if (press->character > 0 && press->character < 256) {
            buffer_.push_back(static_cast<std::uint8_t>(press->character));
        } else {
            buffer_.push_back(0); // extended key (or a character 0): its scan code follows
            buffer_.push_back(press->scanCode);
        }
    }
}

std::optional<std::uint8_t> Keyboard::takeByte() {
    if (buffer_.empty()) {
        return std::nullopt;
    }
    std::uint8_t byte = buffer_.front();
    buffer_.pop_front();
    return byte;
}

std::string Keyboard::takeKey() {
    auto first = takeByte();
    if (!first) {
        return {};
    }
    std::string key(1, static_cast<char>(*first));
    if (*first == 0) {
        if (auto scan = takeByte()) {
            key.push_back(static_cast<char>(*scan));
        }
    }
    return key;
}

} // namespace trainer
