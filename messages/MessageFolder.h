#pragma once

#include "messages/ImportedFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

class FileDevice;

// The message files of a folder as a page around the program shows them, and files brought
// in from elsewhere, each stored under the next free number as the editor would store it.
class MessageFolder {
  public:
    struct Entry {
        int number;
        std::string name;
        bool readable;
        std::size_t phraseCount;
        std::string firstPhrase; // code page 437, as stored
    };
    struct Import {
        std::string name; // empty when the file was refused
        bool convertedFromUtf8 = false;
        std::string refusal;
    };

    explicit MessageFolder(FileDevice& files);

    // One entry per number, in order; of two names of one number, the lower-case one.
    std::vector<Entry> messages();
    Import importFile(std::string_view bytes);

  private:
    FileDevice& files_;
};

} // namespace trainer
