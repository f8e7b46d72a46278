#pragma once

#include <string>

namespace trainer {

// The four settings of the trainer, read in place wherever they matter.
struct TrainerSettings {
    float sound = 0;
    std::string transcription;
    float speed = 8;
    std::string dayNight = "d"; // not asked for, and always "d", in the edition without night

    bool soundOn() const { return sound == 1; }
    bool transcriptionOn() const { return transcription == "1"; }
    bool night() const { return dayNight == "n" || dayNight == "N"; }
};

} // namespace trainer
