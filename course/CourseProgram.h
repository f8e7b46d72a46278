#pragma once

#include "device/Platform.h"

#include <filesystem>

namespace trainer {

struct Trainer;

// The course as a program: the scene drawn as the trainer draws it, the learner's choice,
// then the course's menu until Esc ends it.
namespace CourseProgram {

void run(Trainer& trainer);

} // namespace CourseProgram

// Builds the device and the trainer of the course on a platform and runs it to its end; the
// process exit status.
int runCourseEdition(Platform& platform, const std::filesystem::path& directory);

} // namespace trainer
