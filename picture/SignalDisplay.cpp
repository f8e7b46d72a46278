/*
 * Shows one dot or dash and returns when its pauses are over. By day the arms go up, the hold and
 * tone run, the arms come down and a recovery wait follows, so each signal starts and ends with
 * both arms down. By night a lit rectangle takes the place of the arms, and the second hold passes
 * in the dark.
 */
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

// Lit for one hold, then dark: the caller waits out one more hold in the dark.
void lightLamp(Trainer& trainer, SignalWait hold) {
    // The third argument fills the rectangle: 14 lights the lamp, 0 in the second call blacks it
    // out.
    trainer.device.setGraphicsViewport(LampTopLeft, LampBottomRight, LampLit);
    SignalTiming::wait(trainer, hold);
    trainer.device.setGraphicsViewport(LampTopLeft, LampBottomRight, 0);
}

// Erasing comes first because both poses join at the shoulder: the erasing fill spreads through
// whatever is connected and not black, so it would take a newly drawn arm with it. The arm must be
// down on entry.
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
        lightLamp(trainer, SignalWait::DotHold);
        // The tone belongs to the dark half of the signal, after the lamp's own hold.
        SignalTiming::holdThenTone(trainer, SignalWait::DotHold, SignalKind::Dot);
        return;
    }
    raise(trainer, ArmSide::Left);
    SignalTiming::holdThenTone(trainer, SignalWait::DotHold, SignalKind::Dot);
    lower(trainer, ArmSide::Left);
    SignalTiming::wait(trainer, SignalWait::Recovery);
}

void SignalDisplay::showDash(Trainer& trainer) {
    if (trainer.night()) {
        lightLamp(trainer, SignalWait::DashHold);
        SignalTiming::wait(trainer, SignalWait::DashHold); // a dash by night is silent
        return;
    }
    // Both arms change before the single hold, so that they are seen up together and share one
    // tone.
    ScenePicture::eraseArm(trainer, ArmSide::Left, ArmPose::Down);
    ScenePicture::eraseArm(trainer, ArmSide::Right, ArmPose::Down);
    ScenePicture::drawArm(trainer, ArmSide::Left, ArmPose::Up);
    ScenePicture::drawArm(trainer, ArmSide::Right, ArmPose::Up);
    SignalTiming::holdThenTone(trainer, SignalWait::DashHold, SignalKind::Dash);
    ScenePicture::eraseArm(trainer, ArmSide::Left, ArmPose::Up);
    ScenePicture::eraseArm(trainer, ArmSide::Right, ArmPose::Up);
    ScenePicture::drawArm(trainer, ArmSide::Left, ArmPose::Down);
    ScenePicture::drawArm(trainer, ArmSide::Right, ArmPose::Down);
    SignalTiming::wait(trainer, SignalWait::Recovery);
}

} // namespace trainer
