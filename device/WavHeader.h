#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trainer {

inline constexpr std::size_t WavHeaderBytes = 44;
// A RIFF file counts its bytes in 32 bits: over half a day of 16-bit samples at 44.1 kHz.
inline constexpr std::int64_t WavMaxSamples = (0xFFFFFFFFll - 36) / 2;

// The bytes before the samples of a 16-bit mono PCM WAV file.
std::array<std::uint8_t, WavHeaderBytes> wavHeader(int sampleRate, std::uint32_t samples);

} // namespace trainer
