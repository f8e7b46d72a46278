#pragma once

#include "device/Pit.h"
#include "device/ToneRecord.h"

#include <filesystem>
#include <string>

namespace trainer {

class DeviceLayer;
struct Trainer;

// The texts the script commands print, each line ending in a line feed.

std::string formatSeconds(PitTime t);  // "12.34"
std::string formatNumber(float value); // shortest form: "1", "6", "2.5", "1000"

std::string screenReport(const DeviceLayer& device, PitTime now);
std::string colorsReport(const DeviceLayer& device, PitTime now);
std::string toneReport(const ToneRecord& tone);
std::string settingsReport(const Trainer& trainer);
std::string filesReport(const std::filesystem::path& directory);

// True when the code page 437 text stands in one row of the text screen.
bool screenShows(const DeviceLayer& device, const std::string& text);

} // namespace trainer
