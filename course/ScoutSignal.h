#pragma once

#include "course/CourseChannel.h"

namespace trainer {

struct Trainer;

// The picture of one element as the course shows it: by day the scout raises the left flag
// for a dot and both for a dash, by night the lamp lights; off puts the figure back. Sound
// alone shows nothing.
class ScoutSignal {
  public:
    ScoutSignal(Trainer& trainer, CourseChannel channel) : trainer_(trainer), channel_(channel) {}

    // Before the first element: the lamp's night falls over the scene.
    void begin();
    // After the last: the scene comes back as the trainer draws it.
    void end();
    void on(bool dash);
    // While a key is held the right flag goes up once the press has become a dash.
    void becomeDash();
    void off();

  private:
    Trainer& trainer_;
    CourseChannel channel_;
    bool left_ = false;
    bool right_ = false;
    bool lit_ = false;
};

} // namespace trainer
