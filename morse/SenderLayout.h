#pragma once

#include "device/ScreenProfile.h"
#include "trainer/SpeedLegend.h"
#include "trainer/TextPiece.h"

#include <array>
#include <span>

namespace trainer {

// The status line of a transmission, at the status row.
inline constexpr auto EgaDayStatus =
    piece::join(piece::egaSpeedLegend(TextColour::Keep, false),
                std::to_array({
                    piece::text("per variare); ", TextColour::Text),
                    piece::text("r ", TextColour::Value),
                    piece::text("per ricominciare; ", TextColour::Text),
                    piece::text("Esc ", TextColour::Value),
                    piece::text("per terminare", TextColour::Text),
                }));

// Forty columns: the third text does not fit on the first row and starts the second.
inline constexpr auto CgaDayStatus =
    piece::join(piece::cgaSpeedLegend(TextColour::Name), std::to_array({
                                                             piece::text("r per ricominciare; "),
                                                             piece::text("Esc per terminare"),
                                                         }));

// By night the picture is covered by the lamp, so the status stands one group a row.
inline constexpr auto NightStatus = piece::join(piece::egaSpeedLegend(TextColour::Keep, true),
                                                std::to_array({
                                                    piece::line("per variare); ", TextColour::Text),
                                                    piece::line(""),
                                                    piece::text("r ", TextColour::Value),
                                                    piece::line("ricomincia", TextColour::Text),
                                                    piece::text("Esc ", TextColour::Value),
                                                    piece::line("termina", TextColour::Text),
                                                }));

inline constexpr TextColour RejectionColour = TextColour::Error;
inline constexpr const char* RejectionText = " non e' un carattere ammesso";

inline std::span<const TextPiece> dayStatusOf(Edition edition) {
    if (edition == Edition::Hi) {
        return EgaDayStatus;
    }
    return CgaDayStatus;
}

} // namespace trainer
