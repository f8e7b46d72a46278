/*
 * Turns a line the user typed into text or a single-precision number, or into nothing when it
 * breaks the entry rules. typedNumber builds on typedText, so quotes and commas are judged first;
 * the remaining text must then match a strict number pattern before parseDecimal converts it. No
 * state is kept between calls.
 */
#include "device/TypedEntry.h"

#include "device/DecimalText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace trainer {

namespace {

std::string_view dropLeadingBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view dropTrailingBlanks(std::string_view text) {
    std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits with an optional point (at least one digit), then an optional exponent.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while a lone
    // "." fails.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && std::strchr("EeDd", text[i]) != nullptr) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over, such as the x in "12x", makes it no number.
    return i == text.size();
}

} // namespace

std::optional<std::string> typedText(std::string_view line) {
    std::string_view text = dropLeadingBlanks(line);
    if (!text.empty() && text.front() == '"') {
        std::size_t close = text.find('"', 1);
        if (close == std::string_view::npos) {
            // With no closing quote the value is the rest of the line, trailing blanks included.
            return std::string(text.substr(1));
        }
        if (!dropLeadingBlanks(text.substr(close + 1)).empty()) {
            return std::nullopt;
        }
        return std::string(text.substr(1, close - 1));
    }
    text = dropTrailingBlanks(text);
    if (text.find(',') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<float> typedNumber(std::string_view line) {
    auto text = typedText(line);
    if (!text) {
        return std::nullopt;
    }
    // Quoted text keeps its inner blanks, so they are trimmed here: " 12 " typed in quotes reads
    // as 12.
    std::string_view number = dropTrailingBlanks(dropLeadingBlanks(*text));
    if (number.empty()) {
        return 0.0f;
    }
    if (!isDecimalNumber(number)) {
        return std::nullopt;
    }
    std::string plain(number.front() == '+' ? number.substr(1) : number);
    for (char& c : plain) {
        if (c == 'D' || c == 'd') {
            c = 'E';
        }
    }
    auto [value, used, error] = parseDecimal(plain);
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero is zero; too large is no number.
        return plain.find("E-") != std::string::npos ? std::optional<float>(0.0f) : std::nullopt;
    }
    // The range is checked before the cast, because converting a value too large for float is
    // undefined: 1E39 is above the limit of about 3.4E38 and gives nothing.
    if (error != std::errc{} || used != plain.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

} // namespace trainer
