/*
 * Writes a rendered tone to disk as WAV or, where SIGNAL_MP3 is defined, as MP3. Either way
 * samples are drawn from the renderer block by block, converted and written, and the loop stops at
 * the first failure. Errors travel back as a text for the learner, with an empty one for success.
 */
#include "course/AudioFile.h"

#include "course/ToneRender.h"
#include "device/WavHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef SIGNAL_MP3
#include <lame/lame.h>
#endif

namespace trainer {
namespace {

constexpr std::int64_t BlockSamples = 1 << 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string cannotWrite(const std::filesystem::path& file) {
    return "Impossibile scrivere il file " + file.string() + ".";
}

// Rounds to the nearest step, halves away from zero: 0.5 becomes 16384 and -0.5 becomes -16384.
// Samples must lie between -1 and 1, as nothing here limits them.
std::int16_t pcm16(float sample) {
    const float scaled = sample * 32767.0f;
    return static_cast<std::int16_t>(scaled >= 0 ? scaled + 0.5f : scaled - 0.5f);
}

bool writeBytes(std::FILE* file, const void* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, file) == size;
}

std::string writeWav(const std::filesystem::path& path, ToneRender& render) {
    // Tested before the file is opened, because opening with "wb" would empty a file already
    // there. The narrowing to 32 bits further down relies on this limit too.
    if (render.totalSamples() > WavMaxSamples) {
        return "Il testo è troppo lungo per un file WAV.";
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return cannotWrite(path);
    }
    const auto total = static_cast<std::uint32_t>(render.totalSamples());
    const auto header = wavHeader(render.sampleRate(), total);
    bool fine = writeBytes(file.get(), header.data(), header.size());
    std::vector<float> samples(BlockSamples);
    std::vector<std::uint8_t> bytes(2 * BlockSamples);
    for (std::int64_t done = 0; fine && done < render.totalSamples(); done += BlockSamples) {
        // The last block is usually shorter: 150,000 samples go out as 65,536, 65,536 and 18,928.
        const std::int64_t count = std::min(BlockSamples, render.totalSamples() - done);
        render.render(samples.data(), done, count);
        for (std::int64_t k = 0; k < count; ++k) {
            // WAV wants the low byte first. Going through an unsigned value makes the shift plain:
            // -2 is 0xFFFE and is stored as FE, FF.
            const auto value = static_cast<std::uint16_t>(pcm16(samples[k]));
            bytes[2 * k] = static_cast<std::uint8_t>(value);
            bytes[2 * k + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        fine = writeBytes(file.get(), bytes.data(), static_cast<std::size_t>(2 * count));
    }
    // Closing can still fail while buffered bytes go out, so its result counts. It stands before
    // the && so that it runs after a failed write as well, and release() keeps FileCloser from
    // closing the file twice.
    fine = std::fclose(file.release()) == 0 && fine;
    return fine ? std::string() : cannotWrite(path);
}

#ifdef SIGNAL_MP3
struct LameCloser {
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};

// Speech-grade settings: a mono tone needs no more than 64 kbit/s.
std::unique_ptr<lame_global_flags, LameCloser> monoEncoder(int sampleRate) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) {
        return nullptr;
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 64);
    lame_set_quality(lame.get(), 5);
    // The tag frame would have to be filled in at the start of the file after encoding, and this
    // writer only appends.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        return nullptr;
    }
    return lame;
}

std::string writeMp3(const std::filesystem::path& path, ToneRender& render) {
    auto lame = monoEncoder(render.sampleRate());
    if (!lame) {
        return "Il codificatore MP3 non si avvia.";
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return cannotWrite(path);
    }
    std::vector<float> samples(BlockSamples);
    // LAME's worst case for one call, 1.25 bytes a sample plus 7200: 89,120 bytes for a full
    // block.
    std::vector<unsigned char> encoded(BlockSamples * 5 / 4 + 7200);
    bool fine = true;
    for (std::int64_t done = 0; fine && done < render.totalSamples(); done += BlockSamples) {
        const std::int64_t count = std::min(BlockSamples, render.totalSamples() - done);
        render.render(samples.data(), done, count);
        const int got = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(),
                                                      static_cast<int>(count), encoded.data(),
                                                      static_cast<int>(encoded.size()));
        // Zero bytes is no failure: the encoder may hold samples back until it has a whole frame.
        fine = got >= 0 && writeBytes(file.get(), encoded.data(), static_cast<std::size_t>(got));
    }
    // Brings out the samples the encoder still holds; without it the end of the tone would be
    // missing.
    if (fine) {
        const int got =
            lame_encode_flush(lame.get(), encoded.data(), static_cast<int>(encoded.size()));
        fine = got >= 0 && writeBytes(file.get(), encoded.data(), static_cast<std::size_t>(got));
    }
    fine = std::fclose(file.release()) == 0 && fine;
    return fine ? std::string() : cannotWrite(path);
}
#endif

} // namespace

bool mp3Available() {
#ifdef SIGNAL_MP3
    return true;
#else
    return false;
#endif
}

std::string writeAudioFile(const std::filesystem::path& file, AudioFormat format,
                           ToneRender& render) {
    if (format == AudioFormat::Wav) {
        return writeWav(file, render);
    }
#ifdef SIGNAL_MP3
    return writeMp3(file, render);
#else
    return "Questa versione non scrive file MP3.";
#endif
}

} // namespace trainer
