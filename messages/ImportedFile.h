#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trainer {

// A file brought in from elsewhere, checked as the program would read it: text up to its
// Ctrl-Z, nothing but Ctrl-Z or NUL padding after it (as DOS editors leave a file), at most as
// large as the program reads, and in code page 437. A file in UTF-8, as editors write today,
// is converted to code page 437; one that is not valid UTF-8 is taken as code page 437.
struct ImportedFile {
    static ImportedFile check(std::string_view bytes);

    std::optional<std::string> bytes; // what to store; none when the file is refused
    bool convertedFromUtf8 = false;
    std::string refusal; // why it is refused, in Italian for the page
};

} // namespace trainer
