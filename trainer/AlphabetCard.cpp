/*
 * Draws the table of characters and codes in the card's rows, waits for a key and gives the text
 * window back. The edition's CardLayout sets the rows, page break, prompts and colours, and the
 * entries come from the trainer's MorseTable, which must be loaded first. As the F1 action it can
 * interrupt other output, so it puts the window and cursor back.
 */
#include "trainer/AlphabetCard.h"

#include "device/DeviceLayer.h"
#include "trainer/HotKeyLayout.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <string>

namespace trainer {

namespace {

// Pads the code so that cells line up: with 9 code columns, ".-" is followed by 7 blanks.
void printEntry(Trainer& trainer, const CardLayout& card, int index) {
    DeviceLayer& device = trainer.device;
    const std::string& code = trainer.morseTable.codeAt(index);
    trainer.colour(card.characterColour);
    device.printText(std::string{trainer.morseTable.characterAt(index), ' '}, false);
    trainer.colour(card.codeColour);
    device.printText(code, false);
    device.printSpaces(card.codeColumns - static_cast<int>(code.size()));
}

} // namespace

// Shown over the lower rows of the text window, over whatever they hold, and cleared after.
void AlphabetCard::show(Trainer& trainer) {
    DeviceLayer& device = trainer.device;
    const ScreenProfile& profile = trainer.profile;
    const CardLayout& card = hotKeyLayout(profile.edition).card;
    const TextCursor cursor = device.saveCursor();

    device.setTextWindow(profile.cardTop, profile.cardBottom);
    for (int index = 1; index <= MorseTable::Size; ++index) {
        printEntry(trainer, card, index);
        if (std::find(card.lineEndAfter.begin(), card.lineEndAfter.end(), index) !=
            card.lineEndAfter.end()) {
            device.printText("", true);
        }
        // Indexes start at 1, so a page break of 0 never matches. The break ends its own line,
        // which is why 20 is not among the CGA line ends.
        if (index == card.pageBreakAfter) {
            device.printText(card.pagePrompt, false);
            waitForAnyKey(device);
            device.printText("", true);
        }
    }
    trainer.colour(card.codeColour);
    device.printText(card.closePrompt, false);
    waitForAnyKey(device);
    // Clearing comes before the window is set back, so that only the card's rows are wiped.
    device.clearTextWindow();
    device.setTextWindow(profile.windowTop, profile.windowBottom);
    device.restoreCursor(cursor);
    trainer.colour(TextColour::Text);
}

} // namespace trainer
