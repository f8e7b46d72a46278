#pragma once

#include "device/Pit.h"
#include "device/ToneRecord.h"
#include "device/ToneSynth.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace trainer {

inline constexpr int WavSampleRate = 44100;
inline constexpr std::int16_t WavAmplitude = 8192;

// What the speaker played from program time 0 on, as a mono 16-bit WAV file: the speaker's
// own square wave (ToneSynth, as the window plays it, without its latency) for each tone,
// silence elsewhere. It is written while the program runs: the samples before a moment go
// out once every tone that could sound in them is known, so only the tones still to play are
// kept, however long the run. The header, which holds the length, is written last.
class WavWriter {
  public:
    explicit WavWriter(const std::filesystem::path& file);
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // A tone that starts no earlier than any moment already given to writeUntil.
    void add(const ToneRecord& tone);
    // Writes every sample before the moment: every tone that starts before it has been added.
    void writeUntil(PitTime moment);
    // The latest tone ends at `at` instead, when that is sooner (as the speaker's endToneAt).
    void endToneAt(PitTime at) { synth_.endToneAt(at); }
    // Writes the samples up to `end` (no earlier than any moment given to writeUntil) and
    // the header. False when the file could not be opened or written completely.
    bool finish(PitTime end);

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::FILE* samplesFile() const { return spool_ ? spool_.get() : out_.get(); }
    bool copySpool();
    void writeSamplesTo(std::int64_t count);
    void putSamples(const float* samples, int frames);
    void putSilence();
    void flush();
    bool skipOver();
    void endSkip();

    std::unique_ptr<std::FILE, FileCloser> out_;
    std::unique_ptr<std::FILE, FileCloser> spool_; // the samples, when out_ cannot be rewound
    bool ok_ = false;
    ToneSynth synth_{WavSampleRate}; // the tones still to play
    std::int64_t written_ = 0;       // samples
    std::vector<float> rendered_;
    std::array<std::uint8_t, 1 << 16> buffer_{};
    std::size_t used_ = 0;
    std::int64_t silence_ = 0; // samples of silence not yet put in the buffer
    std::int64_t skipped_ = 0; // bytes of silence not yet moved past in the file
};

// The whole run at once: the tones in any order, the file's length from 0 to `end`.
bool writeToneWav(const std::filesystem::path& file, const std::vector<ToneRecord>& tones,
                  PitTime end);

} // namespace trainer
