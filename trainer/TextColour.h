#pragma once

namespace trainer {

// The colours texts are printed in: attributes of the palette loaded at start-up, shown only
// where the edition has text colours (Trainer::colour).
enum class TextColour : int {
    Keep = -1,  // whatever colour is in force
    Value = 2,  // values, key names and numbers shown as values
    Text = 3,   // texts and prompts
    Error = 9,  // what could not be done
    Title = 10, // the first line of the title page
    Name = 13,  // the names of menu entries, the speed figure
};

} // namespace trainer
