#pragma once

#include <functional>
#include <streambuf>
#include <string>

namespace trainer::testing {

// Calls back on every line the runner prints, while the session runs: the test's hand on
// the directory at a chosen moment of the session.
class LineHook : public std::streambuf {
  public:
    explicit LineHook(std::function<void(const std::string&)> onLine)
        : onLine_(std::move(onLine)) {}
    std::string text;

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) {
            return 0;
        }
        text.push_back(static_cast<char>(c));
        if (c == '\n') {
            onLine_(line_);
            line_.clear();
        } else {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

  private:
    std::function<void(const std::string&)> onLine_;
    std::string line_;
};

} // namespace trainer::testing
