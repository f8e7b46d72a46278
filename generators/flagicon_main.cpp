// Draws an edition's flag image exactly as the program prepares it at start-up and writes it
// as a square PNG icon in the edition's own colours, background 0 transparent.
//
//   flagicon hi|lo SIZE FILE
#include "generators/FlagIcon.h"
#include "runner/PngWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trainer {
namespace {

int run(int argc, char** argv) {
    const std::string edition = argc == 4 ? argv[1] : "";
    const int size = argc == 4 ? std::atoi(argv[2]) : 0;
    if ((edition != "hi" && edition != "lo") || size < 16 || size > 512) {
        std::fprintf(stderr, "usage: flagicon hi|lo SIZE FILE\n");
        return 2;
    }
    const Framebuffer icon = flagIcon(edition == "hi" ? Edition::Hi : Edition::Lo, size);
    if (!writeIndexedPng(argv[3], icon, 0)) {
        std::fprintf(stderr, "flagicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

} // namespace
} // namespace trainer

int main(int argc, char** argv) {
    return trainer::run(argc, argv);
}
