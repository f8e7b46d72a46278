/*
 * Builds a WAV header by appending four-letter tags and little-endian numbers in file order, with
 * `at` marking the next free byte.
 */
#include "device/WavHeader.h"

namespace trainer {

std::array<std::uint8_t, WavHeaderBytes> wavHeader(int sampleRate, std::uint32_t samples) {
    constexpr std::uint32_t BytesPerSample = 2;
    const std::uint32_t dataBytes = samples * BytesPerSample;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::array<std::uint8_t, WavHeaderBytes> header{};
    std::size_t at = 0;
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i) {
            header[at++] = static_cast<std::uint8_t>(text[i]);
        }
    };
    auto number = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Low byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
            header[at++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // samples.
    number(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    number(16, 4); // size of the format block
    number(1, 2);  // PCM
    number(1, 2);  // mono
    number(rate, 4);
    number(rate * BytesPerSample, 4);
    number(BytesPerSample, 2);
    number(16, 2); // bits per sample
    tag("data");
    number(dataBytes, 4);
    return header;
}

} // namespace trainer
