/*
 * Prints a layout table in order, setting each piece's colour first and then making at most one
 * device call for its kind, with figures read from the trainer at that moment.
 */
#include "trainer/TextPiece.h"

#include "trainer/Trainer.h"

namespace trainer {

void printPieces(Trainer& trainer, std::span<const TextPiece> pieces) {
    DeviceLayer& device = trainer.device;
    for (const TextPiece& piece : pieces) {
        // A colour stays in force for later pieces marked Keep, and after the table ends.
        trainer.colour(piece.colour);
        switch (piece.kind) {
        case TextPiece::Kind::Text:
            device.printText(piece.text, piece.lineEnd);
            break;
        case TextPiece::Kind::Speed:
            device.printNumber(trainer.settings.speed, piece.lineEnd);
            break;
        case TextPiece::Kind::Scout:
            device.printNumber(static_cast<float>(trainer.scoutNumber), piece.lineEnd);
            break;
        case TextPiece::Kind::MoveTo:
            device.locate(piece.row, 1);
            break;
        // Nothing is left to print: the call before the switch has already applied the colour.
        case TextPiece::Kind::Colour:
            break;
        }
    }
}

} // namespace trainer
