// Placeholder until this flow is built: it fails loudly if reached.
#include "picture/ScenePicture.h"

#include <stdexcept>

namespace trainer {
void ScenePicture::prepareFlag(Trainer&) { throw std::logic_error("not built yet"); }
void ScenePicture::drawScene(Trainer&) { throw std::logic_error("not built yet"); }
void ScenePicture::putFigureAtRest(Trainer&) { throw std::logic_error("not built yet"); }
void ScenePicture::eraseArm(Trainer&, ArmSide, ArmPose) { throw std::logic_error("not built yet"); }
void ScenePicture::drawArm(Trainer&, ArmSide, ArmPose) { throw std::logic_error("not built yet"); }
} // namespace trainer
