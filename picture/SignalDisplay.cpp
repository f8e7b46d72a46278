#include "picture/SignalDisplay.h"

#include "picture/ScenePicture.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

// The night lamp covers the whole figure.
constexpr Point LampTopLeft{95, 1};
constexpr Point LampBottomRight{545, 349};
constexpr int LampLit = 14;

// Lit for one hold, then dark for one more.
void showLamp(Trainer& trainer, SignalWait hold) {
    for (int colour = LampLit; colour >= 0; colour -= LampLit) {
        trainer.device.setGraphicsViewport(LampTopLeft, LampBottomRight, colour);
        SignalTiming::wait(trainer, hold);
    }
}

void raise(Trainer& trainer, ArmSide side) {
    ScenePicture::eraseArm(trainer, side, ArmPose::Down);
    ScenePicture::drawArm(trainer, side, ArmPose::Up);
}

void lower(Trainer& trainer, ArmSide side) {
    ScenePicture::eraseArm(trainer, side, ArmPose::Up);
    ScenePicture::drawArm(trainer, side, ArmPose::Down);
}

} // namespace

void SignalDisplay::showDot(Trainer& trainer) {
    if (trainer.night()) {
        showLamp(trainer, SignalWait::DotHold);
        SignalTiming::playTone(trainer, SignalKind::Dot);
        return;
    }
    raise(trainer, ArmSide::Left);
    SignalTiming::wait(trainer, SignalWait::DotHold);
    SignalTiming::playTone(trainer, SignalKind::Dot);
    lower(trainer, ArmSide::Left);
    SignalTiming::wait(trainer, SignalWait::Recovery);
}

void SignalDisplay::showDash(Trainer& trainer) {
    if (trainer.night()) {
        showLamp(trainer, SignalWait::DashHold); // a dash by night is silent
        return;
    }
    ScenePicture::eraseArm(trainer, ArmSide::Left, ArmPose::Down);
    ScenePicture::eraseArm(trainer, ArmSide::Right, ArmPose::Down);
    ScenePicture::drawArm(trainer, ArmSide::Left, ArmPose::Up);
    ScenePicture::drawArm(trainer, ArmSide::Right, ArmPose::Up);
    SignalTiming::wait(trainer, SignalWait::DashHold);
    SignalTiming::playTone(trainer, SignalKind::Dash);
    ScenePicture::eraseArm(trainer, ArmSide::Left, ArmPose::Up);
    ScenePicture::eraseArm(trainer, ArmSide::Right, ArmPose::Up);
    ScenePicture::drawArm(trainer, ArmSide::Left, ArmPose::Down);
    ScenePicture::drawArm(trainer, ArmSide::Right, ArmPose::Down);
    SignalTiming::wait(trainer, SignalWait::Recovery);
}

} // namespace trainer
