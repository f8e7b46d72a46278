/*
 * Turns a list of tones into a WAV file in one forward pass. The number of samples is settled
 * first, so the header can be written with its final sizes and the file is never rewound. Samples
 * are then drawn one by one from a SquareWave and written in blocks. The wave keeps a cursor into
 * its sorted tones, so samples must be asked for in rising order.
 */
#include "tools/WavWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace trainer {

namespace {

// Closes the file if the function is left early, for instance by an exception; the normal path
// releases the pointer and closes it by hand.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Lowest byte first: 44100, which is 0xAC44, becomes 44 AC 00 00 in four bytes.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Builds the 44 bytes before the samples. The RIFF size leaves out its own first 8 bytes, hence 36
// plus the data. The caller must cap the sample count, or these 32-bit sums would wrap.
std::vector<std::uint8_t> wavHeader(std::uint32_t sampleCount) {
    constexpr std::uint32_t BytesPerSample = 2;
    std::uint32_t dataBytes = sampleCount * BytesPerSample;
    std::vector<std::uint8_t> header;
    auto tag = [&](const char* text) { header.insert(header.end(), text, text + 4); };
    tag("RIFF");
    putLittleEndian(header, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(header, 16, 4); // size of the format block
    putLittleEndian(header, 1, 2);  // PCM
    putLittleEndian(header, 1, 2);  // mono
    putLittleEndian(header, WavSampleRate, 4);
    putLittleEndian(header, WavSampleRate * BytesPerSample, 4);
    putLittleEndian(header, BytesPerSample, 2);
    putLittleEndian(header, 16, 2); // bits per sample
    tag("data");
    putLittleEndian(header, dataBytes, 4);
    return header;
}

// The speaker's level at one sample: high for the first half of each period of the tone
// that sounds then, low for the second half, nothing between tones.
class SquareWave {
  public:
    // The cursor in sample() relies on this order; tones with the same start keep the order they
    // came in.
    explicit SquareWave(std::vector<ToneRecord> tones) : tones_(std::move(tones)) {
        std::stable_sort(
            tones_.begin(), tones_.end(),
            [](const ToneRecord& a, const ToneRecord& b) { return a.startsAt < b.startsAt; });
    }

    std::int16_t sample(std::int64_t index) {
        PitTime at = index * PitUnitsPerSecond / WavSampleRate;
        // Moves past tones that have ended; a tone's end is not part of it. Where tones overlap,
        // the earlier one sounds until its end.
        while (next_ < tones_.size() && tones_[next_].endsAt() <= at) {
            ++next_;
        }
        if (next_ == tones_.size()) {
            return 0;
        }
        const ToneRecord& tone = tones_[next_];
        if (at < tone.startsAt || !(tone.hertz > 0)) {
            return 0;
        }
        // The phase counts from the tone's own start, so it begins high. At 441 Hz a period is 100
        // samples: sample 25 has phase 0.25 and is high, sample 75 has 0.75 and is low.
        double seconds = static_cast<double>(index) / WavSampleRate - pitToSeconds(tone.startsAt);
        double phase = seconds * tone.hertz;
        return phase - std::floor(phase) < 0.5 ? WavAmplitude
                                               : static_cast<std::int16_t>(-WavAmplitude);
    }

  private:
    std::vector<ToneRecord> tones_;
    std::size_t next_ = 0;
};

} // namespace

bool writeToneWav(const std::filesystem::path& file, std::vector<ToneRecord> tones, PitTime end) {
    // A RIFF file holds at most 4 GiB; that is over half a day of sound.
    constexpr std::int64_t MaxSamples = (0xFFFFFFFFll - 36) / 2;
    // Rounds to the nearest sample. A negative end counts as 0 and gives a file with only a
    // header; a longer sound than the format can hold is cut off.
    std::int64_t sampleCount = std::clamp<std::int64_t>(
        (std::max<PitTime>(end, 0) * WavSampleRate + PitUnitsPerSecond / 2) / PitUnitsPerSecond, 0,
        MaxSamples);
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        return false;
    }
    auto header = wavHeader(static_cast<std::uint32_t>(sampleCount));
    bool ok = std::fwrite(header.data(), 1, header.size(), out.get()) == header.size();

    SquareWave wave(std::move(tones));
    std::array<std::uint8_t, 1 << 16> buffer{};
    std::size_t used = 0;
    for (std::int64_t i = 0; i < sampleCount && ok; ++i) {
        // The unsigned copy keeps the two's complement bits: -8192 becomes 0xE000, stored as 00
        // E0.
        auto value = static_cast<std::uint16_t>(wave.sample(i));
        buffer[used++] = static_cast<std::uint8_t>(value);
        buffer[used++] = static_cast<std::uint8_t>(value >> 8);
        // The buffer's size is even, so it fills exactly at the end of a sample; the last sample
        // writes out what is left.
        if (used == buffer.size() || i + 1 == sampleCount) {
            ok = std::fwrite(buffer.data(), 1, used, out.get()) == used;
            used = 0;
        }
    }
    // Buffered data may fail to reach the disk only at closing, so that result counts too. Closing
    // stands first so that it also happens after a failed write.
    return std::fclose(out.release()) == 0 && ok;
}

} // namespace trainer
