#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace trainer {

// The course's command line, which renders practice files without a window:
//   --wav FILE | --mp3 FILE   what to write
//   --wpm C --effective E     character and effective speed (default 20 and 20)
//   --tone HZ --rise MS       the sine's frequency and edge (default 700 and 5)
//   --lesson N --minutes M    groups of five of lesson N, M minutes of them (default 5)
//   --seed S                  the draw of the groups, for a file made again the same
//   TEXT-FILE                 the text to send; without it and without --lesson, standard input
//   --help                    all of this
// `args` are the arguments after the program's name. Returns the exit status, or -1 when
// there is nothing to render (no argument at all): then the interactive program starts.
int runCourseCommandLine(std::span<const std::string_view> args, std::istream& in,
                         std::ostream& out, std::ostream& err);

} // namespace trainer
