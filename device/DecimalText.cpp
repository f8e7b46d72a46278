#include "device/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trainer {
namespace {

struct Digits {
    std::string digits; // no leading or trailing zeros, except "0" for zero
    int exponent = 0;   // of the first digit
};

// The fewest significant digits that read back as the value. With as few digits as that,
// the correctly rounded ones are the closest, and so the ones to show.
Digits fewestDigits(float value) {
    char text[32];
    for (int precision = 1;; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value || precision == 9) {
            break;
        }
    }
    Digits result;
    char* cursor = text;
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor != '.') {
            result.digits.push_back(*cursor);
        }
    }
    result.exponent = static_cast<int>(std::strtol(cursor + 1, nullptr, 10));
    while (result.digits.size() > 1 && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

// A whole number too long for its digits is written out exactly, as the standard library
// does, rather than padded with zeros.
std::string fixedForm(const Digits& d, float value) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        std::string text = "0.";
        text.append(static_cast<std::size_t>(-d.exponent) - 1, '0');
        return text.append(d.digits);
    }
    if (count <= d.exponent + 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    std::string text = d.digits.substr(0, d.exponent + 1);
    text += '.';
    return text.append(d.digits, static_cast<std::size_t>(d.exponent) + 1);
}

std::string scientificForm(const Digits& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1);
    }
    const int magnitude = std::abs(d.exponent);
    text += d.exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) {
        text += '0';
    }
    return text + std::to_string(magnitude);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - at;
}

// How many characters of the text make a decimal number; 0 when none does.
std::size_t numberLength(std::string_view text) {
    std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
    std::size_t whole = digitsFrom(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitsFrom(text, at + 1);
        if (whole + fraction > 0) {
            at += 1 + fraction;
        }
    }
    if (whole + fraction == 0) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-');
        std::size_t exponent = digitsFrom(text, at + 1 + sign);
        if (exponent > 0) {
            at += 1 + sign + exponent;
        }
    }
    return at;
}

} // namespace

std::string shortestDecimal(float value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == 0) {
        return sign + "0";
    }
    Digits digits = fewestDigits(std::fabs(value));
    std::string fixed = fixedForm(digits, std::fabs(value));
    std::string scientific = scientificForm(digits);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

DecimalParse parseDecimal(std::string_view text) {
    DecimalParse result;
    result.used = numberLength(text);
    if (result.used == 0) {
        result.error = std::errc::invalid_argument;
        return result;
    }
    std::string number(text.substr(0, result.used));
    errno = 0;
    result.value = std::strtod(number.c_str(), nullptr);
    // A value too small for a normal double still reads; only one lost to 0 or infinity fails.
    if (errno == ERANGE && (result.value == 0 || std::isinf(result.value))) {
        result.error = std::errc::result_out_of_range;
    }
    return result;
}

} // namespace trainer
