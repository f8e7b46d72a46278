#include "runner/WavWriter.h"

#include "device/WavHeader.h"

#include <algorithm>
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
    flush();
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

// 16-bit little-endian samples into the buffer, a buffer's worth at a time; runs of silence,
// most of a session, are cleared at once.
void WavWriter::putSamples(const float* samples, int frames) {
    while (frames > 0 && ok_) {
        if (buffer_.size() - used_ < BytesPerSample) {
            flush();
        }
        const int fit =
            std::min(frames, static_cast<int>((buffer_.size() - used_) / BytesPerSample));
        for (int k = 0; k < fit;) {
            if (samples[k] == 0.0f) {
                const int silentTo = static_cast<int>(
                    std::find_if(samples + k, samples + fit, [](float v) { return v != 0.0f; }) -
                    samples);
                std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(used_),
                            (silentTo - k) * BytesPerSample, std::uint8_t{0});
                used_ += static_cast<std::size_t>(silentTo - k) * BytesPerSample;
                k = silentTo;
                continue;
            }
            const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(
                std::lround(samples[k] / ToneSynth::Amplitude * WavAmplitude)));
            buffer_[used_++] = static_cast<std::uint8_t>(value);
            buffer_[used_++] = static_cast<std::uint8_t>(value >> 8);
            ++k;
        }
        samples += fit;
        frames -= fit;
    }
}

void WavWriter::flush() {
    if (ok_ && used_ > 0) {
        ok_ = writeAll(samplesFile(), buffer_.data(), used_);
    }
    used_ = 0;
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
