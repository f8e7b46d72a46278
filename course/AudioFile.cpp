#include "course/AudioFile.h"

#include "course/ToneRender.h"

namespace trainer {

// Not written yet: the WAV and MP3 writers.
bool mp3Available() {
    return false;
}

std::string writeAudioFile(const std::filesystem::path&, AudioFormat, ToneRender&) {
    return "Scrittura dei file audio non ancora disponibile.";
}

} // namespace trainer
