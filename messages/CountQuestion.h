#pragma once

namespace trainer {

struct Trainer;

// "Ci sono <M> messaggi." followed by a question and a number read after "? ". Where the
// question starts on a row of its own, the text after the count ends with a line end.
struct CountQuestion {
    const char* beforeCount;
    const char* afterCount;
    bool lineEndAfterCount;
    const char* question; // empty when the question is part of afterCount
};

// Prints the question with the count and reads the answer. The colour before the count is
// left as it is when keepLeadColour is set.
float askWithCount(Trainer& trainer, const CountQuestion& question, int count,
                   bool keepLeadColour = false);

// A number that names a message: whole and from lowest to count.
bool isMessageNumber(float number, int lowest, int count);

} // namespace trainer
