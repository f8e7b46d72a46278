#include "runner/WavWriter.h"

#include "device/WavHeader.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace trainer {

namespace {

constexpr std::uint32_t BytesPerSample = 2;

bool writeAll(std::FILE* out, const std::uint8_t* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, out) == size;
}

// The samples of the run up to `end`, to the nearest one.
std::int64_t samplesUpTo(PitTime end) {
    return std::clamp<std::int64_t>(
        (std::max<PitTime>(end, 0) * WavSampleRate + PitUnitsPerSecond / 2) / PitUnitsPerSecond, 0,
        WavMaxSamples);
}

// The samples that lie wholly before a moment: a sample at or after it could still belong to
// a tone not yet known.
std::int64_t samplesBefore(PitTime moment) {
    return std::clamp<std::int64_t>(
        std::max<PitTime>(moment, 0) * WavSampleRate / PitUnitsPerSecond, 0, WavMaxSamples);
}

// lround of a float as the library does it, half away from zero, but inline: the samples'
// values are far inside the range of an int, where the truncation and the fraction left are
// exact.
std::int16_t roundedSample(float value) {
    const int whole = static_cast<int>(value);
    const float fraction = value - static_cast<float>(whole);
    return static_cast<std::int16_t>(whole + (fraction >= 0.5f) - (fraction <= -0.5f));
}

// The first sample from `from` on that is not silent (0 or -0), or `frames`. Eight at a time
// through their bits, which the compiler does in a few vector instructions: a session is
// mostly silence.
int firstSound(const float* samples, int from, int frames) {
    constexpr int Group = 8;
    int k = from;
    for (; k + Group <= frames; k += Group) {
        std::uint32_t bits = 0;
        for (int i = 0; i < Group; ++i) {
            bits |= std::bit_cast<std::uint32_t>(samples[k + i]);
        }
        if ((bits & 0x7FFF'FFFFU) != 0) {
            break;
        }
    }
    while (k < frames && samples[k] == 0.0f) {
        ++k;
    }
    return k;
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& file)
    : out_(std::fopen(file.c_str(), "wb")), ok_(out_ != nullptr) {
    if (!ok_) {
        return;
    }
    if (std::fseek(out_.get(), 0, SEEK_CUR) != 0) {
        // A pipe cannot be rewound to the header: the samples wait in a temporary file.
        spool_.reset(std::tmpfile());
        ok_ = spool_ != nullptr;
    } else {
        auto header = wavHeader(WavSampleRate, 0); // the length follows at the end
        ok_ = writeAll(out_.get(), header.data(), header.size());
    }
}

void WavWriter::add(const ToneRecord& tone) {
    if (!ok_ || written_ == WavMaxSamples) {
        return; // nothing more will be written
    }
    synth_.schedule(tone);
}

void WavWriter::writeUntil(PitTime moment) {
    writeSamplesTo(samplesBefore(moment));
}

bool WavWriter::finish(PitTime end) {
    const std::int64_t count = std::max(samplesUpTo(end), written_);
    writeSamplesTo(count);
    putSilence();
    flush();
    endSkip();
    if (ok_) {
        auto header = wavHeader(WavSampleRate, static_cast<std::uint32_t>(count));
        ok_ = spool_ ? writeAll(out_.get(), header.data(), header.size()) && copySpool()
                     : std::fseek(out_.get(), 0, SEEK_SET) == 0 &&
                           writeAll(out_.get(), header.data(), header.size());
    }
    bool closed = out_ && std::fclose(out_.release()) == 0;
    return closed && ok_;
}

bool WavWriter::copySpool() {
    std::rewind(spool_.get());
    for (;;) {
        std::size_t read = std::fread(buffer_.data(), 1, buffer_.size(), spool_.get());
        if (read == 0) {
            return std::ferror(spool_.get()) == 0;
        }
        if (!writeAll(out_.get(), buffer_.data(), read)) {
            return false;
        }
    }
}

void WavWriter::writeSamplesTo(std::int64_t count) {
    constexpr std::int64_t Block = 4096;
    rendered_.resize(Block);
    while (written_ < count && ok_) {
        const int frames = static_cast<int>(std::min(Block, count - written_));
        synth_.renderFrames(rendered_.data(), frames, written_);
        putSamples(rendered_.data(), frames);
        written_ += frames;
    }
}

// 16-bit little-endian samples into the buffer, a buffer's worth at a time. Runs of silence,
// most of a session, are counted, not converted: a short one is cleared at once, and a long
// one not written at all (the file skips over it, and the bytes skipped read as zeros).
void WavWriter::putSamples(const float* samples, int frames) {
    for (int k = 0; k < frames && ok_;) {
        if (samples[k] == 0.0f) {
            const int sound = firstSound(samples, k, frames);
            silence_ += sound - k;
            k = sound;
            continue;
        }
        putSilence();
        if (buffer_.size() - used_ < BytesPerSample) {
            flush();
        }
        const auto value = static_cast<std::uint16_t>(
            roundedSample(samples[k] / ToneSynth::Amplitude * WavAmplitude));
        buffer_[used_++] = static_cast<std::uint8_t>(value);
        buffer_[used_++] = static_cast<std::uint8_t>(value >> 8);
        ++k;
    }
}

void WavWriter::putSilence() {
    constexpr std::int64_t SkippedFrom = 8192; // samples
    if (silence_ >= SkippedFrom) {
        flush();
        skipped_ += silence_ * BytesPerSample;
        silence_ = 0;
    }
    while (silence_ > 0 && ok_) {
        if (used_ == buffer_.size()) {
            flush();
        }
        const auto cleared = std::min<std::int64_t>(
            silence_, static_cast<std::int64_t>(buffer_.size() - used_) / BytesPerSample);
        std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(used_), cleared * BytesPerSample,
                    std::uint8_t{0});
        used_ += static_cast<std::size_t>(cleared) * BytesPerSample;
        silence_ -= cleared;
    }
}

void WavWriter::flush() {
    if (ok_ && used_ > 0) {
        ok_ = skipOver() && writeAll(samplesFile(), buffer_.data(), used_);
    }
    used_ = 0;
}

// Moves past the silence skipped; false when the file cannot be moved in.
bool WavWriter::skipOver() {
    for (; skipped_ > 0; skipped_ -= std::min<std::int64_t>(skipped_, 1 << 30)) {
        if (std::fseek(samplesFile(), static_cast<long>(std::min<std::int64_t>(skipped_, 1 << 30)),
                       SEEK_CUR) != 0) {
            return false;
        }
    }
    return true;
}

// Silence skipped at the end still belongs to the file: its last byte is written.
void WavWriter::endSkip() {
    if (ok_ && skipped_ > 0) {
        --skipped_;
        const std::uint8_t zero = 0;
        ok_ = skipOver() && writeAll(samplesFile(), &zero, 1);
    }
}

bool writeToneWav(const std::filesystem::path& file, const std::vector<ToneRecord>& tones,
                  PitTime end) {
    WavWriter writer(file);
    for (const ToneRecord& tone : tones) {
        writer.add(tone);
    }
    return writer.finish(end);
}

} // namespace trainer
