#include "course/CourseCommandLine.h"

#include <istream>
#include <ostream>

namespace trainer {

// Not written yet: every argument list starts the interactive program.
int runCourseCommandLine(std::span<const std::string_view>, std::istream&, std::ostream&,
                         std::ostream&) {
    return -1;
}

} // namespace trainer
