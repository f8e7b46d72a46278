/*
 * Runs the Hi edition in a window, returning its exit status.
 */
#include "backends/sdl/WindowedEdition.h"

int main() {
    return trainer::runWindowed(trainer::Edition::Hi);
}
