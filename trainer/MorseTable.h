#pragma once

#include <array>
#include <string>
#include <string_view>

namespace trainer {

// The 36 characters the trainer sends and decodes, indexed 1 to 36: a to z, then 0 to 9.
class MorseTable {
  public:
    static constexpr int Size = 36;

    void load();
    const std::string& codeAt(int index) const;
    char characterAt(int index) const;
    int indexOfCharacter(char character) const;   // 0 when the table does not hold it
    int indexOfCode(std::string_view code) const; // 0 when no entry has that code

  private:
    std::array<std::string, Size + 1> code_{};
    std::array<char, Size + 1> character_{};
};

} // namespace trainer
