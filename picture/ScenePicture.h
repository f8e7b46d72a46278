#pragma once

namespace trainer {

struct Trainer;

enum class ArmSide { Left, Right };
enum class ArmPose { Down, Up };

// The scout, the flag image and the arm poses of the edition's picture.
class ScenePicture {
  public:
    static void prepareFlag(Trainer& trainer);
    static void drawScene(Trainer& trainer);
    static void putFigureAtRest(Trainer& trainer);
    static void eraseArm(Trainer& trainer, ArmSide side, ArmPose pose);
    static void drawArm(Trainer& trainer, ArmSide side, ArmPose pose);
};

} // namespace trainer
