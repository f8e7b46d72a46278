/*
 * Shows one element at a time, as a lit box or as raised arms, and remembers in three flags what
 * is on, so that off undoes just that. The calls run begin, then on and off in turns, then end; on
 * a lamp channel, begin darkens the box and end redraws the whole scene.
 */
#include "course/ScoutSignal.h"

#include "course/CourseLayout.h"
#include "picture/ScenePicture.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

void move(Trainer& trainer, ArmSide side, ArmPose from, ArmPose to) {
    ScenePicture::eraseArm(trainer, side, from);
    ScenePicture::drawArm(trainer, side, to);
}

bool lamp(CourseChannel channel) {
    return channel == CourseChannel::Lamp || channel == CourseChannel::SoundAndLamp;
}

} // namespace

void ScoutSignal::begin() {
    if (lamp(channel_)) {
        trainer_.device.fillBox(course::LampTopLeft, course::LampBottomRight, 0);
    }
}

void ScoutSignal::end() {
    off();
    if (lamp(channel_)) {
        trainer_.device.fillBox(course::SceneTopLeft, course::SceneBottomRight, 0);
        ScenePicture::drawScene(trainer_);
        ScenePicture::putFigureAtRest(trainer_);
    }
}

void ScoutSignal::on(bool dash) {
    if (!channelShows(channel_)) {
        return;
    }
    // The box looks the same for dot and dash, so only the time until off tells them apart. left_
    // stays false here, which makes a later becomeDash do nothing.
    if (lamp(channel_)) {
        trainer_.device.fillBox(course::LampTopLeft, course::LampBottomRight, course::LampLit);
        lit_ = true;
        return;
    }
    if (!left_) {
        move(trainer_, ArmSide::Left, ArmPose::Down, ArmPose::Up);
        left_ = true;
    }
    if (dash) {
        becomeDash();
    }
}

void ScoutSignal::becomeDash() {
    // Needs the left arm up and the right one down, so repeated calls draw once.
    if (left_ && !right_) {
        move(trainer_, ArmSide::Right, ArmPose::Down, ArmPose::Up);
        right_ = true;
    }
}

void ScoutSignal::off() {
    if (lit_) {
        trainer_.device.fillBox(course::LampTopLeft, course::LampBottomRight, 0);
        lit_ = false;
    }
    if (left_) {
        move(trainer_, ArmSide::Left, ArmPose::Up, ArmPose::Down);
        left_ = false;
    }
    if (right_) {
        move(trainer_, ArmSide::Right, ArmPose::Up, ArmPose::Down);
        right_ = false;
    }
}

} // namespace trainer
