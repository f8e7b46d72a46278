/*
 * Runs the scene's drawing steps on the trainer's device, with the layout its edition selects. A
 * SceneDrawing is built for each call and keeps only references, so what lasts between steps is
 * the screen and the trainer's flag image. prepareFlag fills that image and has to come before any
 * step that draws an arm.
 */
#include "picture/ScenePicture.h"

#include "picture/SceneDrawing.h"
#include "picture/SceneLayout.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

SceneDrawing<DeviceLayer> drawingOf(Trainer& trainer) {
    return {trainer.device, sceneLayoutOf(trainer.profile.edition), trainer.flagImage};
}

} // namespace

void ScenePicture::prepareFlag(Trainer& trainer) {
    drawingOf(trainer).prepareFlag();
}

void ScenePicture::drawScene(Trainer& trainer) {
    drawingOf(trainer).drawScene(trainer.device.foregroundColour());
}

void ScenePicture::putFigureAtRest(Trainer& trainer) {
    drawingOf(trainer).putFigureAtRest();
}

void ScenePicture::eraseArm(Trainer& trainer, ArmSide side, ArmPose pose) {
    drawingOf(trainer).eraseArm(side, pose);
}

void ScenePicture::drawArm(Trainer& trainer, ArmSide side, ArmPose pose) {
    drawingOf(trainer).drawArm(side, pose);
}

} // namespace trainer
