#include "backends/sdl/WindowedEdition.h"
#include "course/CourseCommandLine.h"
#include "course/CourseProfile.h"
#include "course/CourseProgram.h"

#include <iostream>
#include <string_view>
#include <vector>

// The command line renders practice files without a window; without arguments the course
// opens in its window.
int main(int argc, char** argv) {
    using namespace trainer;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const int status = runCourseCommandLine(args, std::cin, std::cout, std::cerr);
        status >= 0) {
        return status;
    }
    return runWindowed(CourseProfile, runCourseEdition);
}
