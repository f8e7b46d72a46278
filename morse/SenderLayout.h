#pragma once

#include "device/ScreenProfile.h"

#include <span>

namespace trainer {

// One piece of a status line. A piece without text stands for the speed figure; a piece
// with colour KeepColour is printed in whatever colour is in force.
struct StatusPiece {
    const char* text;
    int colour;
    bool lineEnd = false;
};

inline constexpr int KeepColour = -1;
inline constexpr int SpeedColour = 13;

inline constexpr StatusPiece EgaDayStatus[] = {
    {"Velocita':", KeepColour},
    {nullptr, SpeedColour},
    {"(da", 3},
    {" 1 ", 2},
    {"a ", 3},
    {"9 ", 2},
    {"per variare); ", 3},
    {"r ", 2},
    {"per ricominciare; ", 3},
    {"Esc ", 2},
    {"per terminare", 3},
};

// Forty columns: the third text does not fit on the first row and starts the second.
inline constexpr StatusPiece CgaDayStatus[] = {
    {"Velocita':", KeepColour},
    {nullptr, SpeedColour},
    {"(da 1 a 9 per variare); ", KeepColour},
    {"r per ricominciare; ", KeepColour},
    {"Esc per terminare", KeepColour},
};

// By night the picture is covered by the lamp, so the status stands one group a row.
inline constexpr StatusPiece NightStatus[] = {
    {"Velocita':", KeepColour},
    {nullptr, SpeedColour, true},
    {"(da", 3},
    {" 1 ", 2},
    {"a ", 3},
    {"9 ", 2, true},
    {"per variare); ", 3, true},
    {"", KeepColour, true},
    {"r ", 2},
    {"ricomincia", 3, true},
    {"Esc ", 2},
    {"termina", 3, true},
};

inline constexpr int RejectionColour = 9;
inline constexpr const char* RejectionText = " non e' un carattere ammesso";

inline std::span<const StatusPiece> dayStatusOf(Edition edition) {
    if (edition == Edition::Hi) {
        return EgaDayStatus;
    }
    return CgaDayStatus;
}

} // namespace trainer
