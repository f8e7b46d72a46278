#pragma once

#include "device/Geometry.h"
#include "picture/SceneLayout.h"
#include "picture/ScenePicture.h"
#include "picture/Stroke.h"

namespace trainer {

// The scene's drawing steps on any canvas with the device layer's drawing operations: the
// device itself when the program runs, a bare Graphics where only the pixels matter.
template <class Canvas> class SceneDrawing {
  public:
    SceneDrawing(Canvas& canvas, const SceneLayout& layout, Image& flagImage)
        : canvas_(canvas), layout_(layout), flag_(flagImage) {}

    // Draws the flag, keeps it as the flag image and takes the drawing off the screen again.
    void prepareFlag() {
        drawStrokes(canvas_, layout_.flagDrawing, 0);
        flag_ = canvas_.getImage(layout_.flagCorner1, layout_.flagCorner2);
        canvas_.putImageXor(layout_.flagCorner1, flag_);
    }

    void drawScene(int currentColour) { drawStrokes(canvas_, layout_.scene, currentColour); }

    // Both arms off whatever their pose, then both down with their flags.
    void putFigureAtRest() {
        cutOff(ArmSide::Left);
        eraseFrom(layout_.arm(ArmSide::Left, ArmPose::Down).erasePoint);
        eraseFrom(layout_.arm(ArmSide::Left, ArmPose::Up).erasePoint);
        cutOff(ArmSide::Right);
        eraseFrom(layout_.arm(ArmSide::Right, ArmPose::Up).erasePoint);
        eraseFrom(layout_.arm(ArmSide::Right, ArmPose::Down).erasePoint);
        drawArm(ArmSide::Left, ArmPose::Down);
        drawArm(ArmSide::Right, ArmPose::Down);
    }

    // The black separator keeps the erasing fill from running on into the body. Where the arm
    // is not in this pose the erase point is black and the fill does nothing.
    void eraseArm(ArmSide side, ArmPose pose) {
        cutOff(side);
        eraseFrom(layout_.arm(side, pose).erasePoint);
    }

    void drawArm(ArmSide side, ArmPose pose) {
        const ArmLayout& arm = layout_.arm(side, pose);
        const int colour = layout_.armColour;
        canvas_.line(arm.outline[0], arm.outline[1], colour);
        canvas_.lineTo(arm.outline[2], colour);
        canvas_.lineTo(arm.outline[3], colour);
        canvas_.paint(arm.fillPoint, colour, colour);
        canvas_.putImageXor(arm.flagAt, flag_);
    }

  private:
    void cutOff(ArmSide side) {
        const Segment& s = layout_.separator(side);
        canvas_.line(s.from, s.to, 0);
    }
    void eraseFrom(Point at) { canvas_.paint(at, 0, 0); }

    Canvas& canvas_;
    const SceneLayout& layout_;
    Image& flag_;
};

} // namespace trainer
