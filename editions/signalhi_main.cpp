/*
 * Starts the windowed program for the Hi edition and returns its result.
 */
#include "editions/WindowedEdition.h"

int main() {
    return trainer::runWindowed(trainer::Edition::Hi);
}
