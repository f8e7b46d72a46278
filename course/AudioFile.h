#pragma once

#include <filesystem>
#include <string>

namespace trainer {

class ToneRender;

// Practice files: a rendered timeline as a 16-bit mono WAV file, or as an MP3 through LAME
// (where the build has it: not in the browser). Both are written in blocks, so an hour of
// practice needs no more memory than a second of it. Each returns an empty text on success,
// or the Italian line that says what went wrong.
enum class AudioFormat { Wav, Mp3 };

bool mp3Available();
std::string writeAudioFile(const std::filesystem::path& file, AudioFormat format,
                           ToneRender& render);

} // namespace trainer
