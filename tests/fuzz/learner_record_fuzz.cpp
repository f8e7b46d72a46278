// The learner record's reader: any bytes either do not read or read as a record whose text
// reads back as the same text; and any two texts align, sent over typed, without a crash.
#include "course/AnswerAlignment.h"
#include "course/LearnerRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace trainer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto record = LearnerRecord::parse(bytes)) {
        const std::string text = record->text();
        auto again = LearnerRecord::parse(text);
        if (!again || again->text() != text) {
            std::abort(); // a record the course wrote itself did not read back the same
        }
        (void)record->csv();
    }
    const std::size_t half = size / 2;
    const AnswerAlignment a = AnswerAlignment::of(bytes.substr(0, half), bytes.substr(half));
    if (a.sentRow().size() != a.typedRow().size() || a.percent() < 0 || a.percent() > 100) {
        std::abort();
    }
    return 0;
}
