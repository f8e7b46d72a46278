#pragma once

namespace trainer {

struct Trainer;

enum class ArmSide { Left, Right };
enum class ArmPose { Down, Up };

// The scout, the flag image and the arm poses of the edition's picture.
namespace ScenePicture {

void prepareFlag(Trainer& trainer);
void drawScene(Trainer& trainer);
void putFigureAtRest(Trainer& trainer);
void eraseArm(Trainer& trainer, ArmSide side, ArmPose pose);
void drawArm(Trainer& trainer, ArmSide side, ArmPose pose);

} // namespace ScenePicture

} // namespace trainer
