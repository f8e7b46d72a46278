#pragma once

#include "device/Pit.h"
#include "device/ToneRecord.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace trainer {

inline constexpr int WavSampleRate = 44100;
inline constexpr std::int16_t WavAmplitude = 8192;

// Writes what the speaker played from program time 0 to `end` as a mono 16-bit WAV file:
// a square wave for each tone over its start and length, silence elsewhere. False when the
// file cannot be written.
bool writeToneWav(const std::filesystem::path& file, std::vector<ToneRecord> tones, PitTime end);

} // namespace trainer
