#pragma once

namespace trainer {

// Where the next character goes. After a character in the last column the cursor stays
// there, pending: the next character starts the next row. Whoever puts the cursor back after
// writing elsewhere must put the pending state back too, or the next character overwrites
// the last one of the full row.
struct TextCursor {
    int row = 1;
    int column = 1;
    bool pending = false;
};

} // namespace trainer
