/*
 * Turns the state of the screen, the tones, the settings and the message files into plain text for
 * the script's output. The functions keep nothing between calls and change nothing they read; the
 * caller passes in the time. Numbers go through formatSeconds and formatNumber, so they look alike
 * across the reports. Screen text is converted to UTF-8 for printing, but screenShows compares it
 * in code page 437 as it stands.
 */
#include "runner/ScriptReports.h"

#include "device/CodePage437.h"
#include "device/DeviceLayer.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

namespace trainer {

std::string formatSeconds(PitTime t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pitToSeconds(t));
    return text;
}

std::string formatNumber(float value) {
    char text[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same float, and
    // the fixed format keeps 1000 from becoming 1e+03.
    auto [end, status] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (status != std::errc{}) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // to_chars writes no closing zero, so the length must come from end.
    return std::string(text, end);
}

std::string screenReport(const DeviceLayer& device, PitTime now) {
    std::string out = "screen at " + formatSeconds(now) + "\n";
    for (int row = 1; row <= device.profile().rows; ++row) {
        std::string line = codePage437ToUtf8(device.rowText(row));
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0: the whole row is
        // erased and prints as an empty line.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

std::string colorsReport(const DeviceLayer& device, PitTime now) {
    std::string out = "colors at " + formatSeconds(now) + "\n";
    for (int row = 1; row <= device.profile().rows; ++row) {
        for (int column = 1; column <= device.profile().columns; ++column) {
            const TextCell& cell = device.cellAt(row, column);
            // Character 0 counts as blank, like a space. Other cells print the low four bits of
            // their foreground as one hex digit, so 14 gives "e".
            bool blank = cell.character == ' ' || cell.character == 0;
            out += blank ? '.' : "0123456789abcdef"[cell.foreground & 0x0F];
        }
        out += "\n";
    }
    return out;
}

// A sine tone's length is its own, in milliseconds to the PIT unit's thousandth.
std::string toneReport(const ToneRecord& tone) {
    std::string line = "tone at " + formatSeconds(tone.requestedAt) + " start " +
                       formatSeconds(tone.startsAt) + " hz " + formatNumber(tone.hertz);
    if (tone.wave == ToneWave::Sine) {
        char length[48];
        // The length becomes a double before the division, so parts of a millisecond survive.
        std::snprintf(length, sizeof length, " sine ms %.3f edge %g\n",
                      static_cast<double>(tone.pitLength) * 1000.0 / PitUnitsPerSecond,
                      static_cast<double>(tone.edgeMilliseconds));
        return line + length;
    }
    return line + " ticks " + formatNumber(tone.ticks) + "\n";
}

std::string settingsReport(const Trainer& trainer) {
    const TrainerSettings& settings = trainer.settings;
    std::string out = "settings sound=" + formatNumber(settings.sound) +
                      " transcription=" + codePage437ToUtf8(settings.transcription, false) +
                      " speed=" + formatNumber(settings.speed);
    if (trainer.profile.nightSignalling) {
        out += " dayNight=" + codePage437ToUtf8(settings.dayNight, false);
    }
    return out + "\n";
}

std::string filesReport(const std::filesystem::path& directory) {
    constexpr std::string_view Prefix = "messaggi.";
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::error_code error;
    // The error code takes the place of an exception: a directory that cannot be opened gives an
    // empty report, and a failure on the way ends the list there.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        // The lower-case copy serves the comparison only, so "MESSAGGI.001" is found and printed
        // in its own case.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        std::error_code sizeError;
        if (lower.starts_with(Prefix) && it->is_regular_file(sizeError)) {
            std::uintmax_t size = it->file_size(sizeError);
            // A file whose size cannot be read is still listed, with size 0.
            files.emplace_back(name, sizeError ? 0 : size);
        }
    }
    // Directory order is unspecified; sorting by name makes the report repeatable.
    std::sort(files.begin(), files.end());
    std::string out;
    for (const auto& [name, size] : files) {
        out += name + " " + std::to_string(size) + "\n";
    }
    return out;
}

// Each row is searched by itself, so a text that runs on from one row into the next is not found.
bool screenShows(const DeviceLayer& device, const std::string& text) {
    for (int row = 1; row <= device.profile().rows; ++row) {
        if (device.rowText(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace trainer
