#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trainer {

class DeviceLayer;

// The badge test's result as a sheet to print: a one-page PDF (A4, Helvetica) with the
// learner, the date, the rate and channel, the message sent, what was written, the score and
// whether the test was passed. Plain PDF 1.4 that any viewer prints; texts are code page 437
// and go in as the PDF's Latin-1 text (WinAnsiEncoding).
struct BadgeSheet {
    std::string learner;
    std::string date;
    std::string how; // rate and channel
    std::string sent;
    std::string written;
    double percent = 0;
    bool passed = false;

    std::vector<std::string> lines() const; // the sheet's text, line by line
    // The whole file, each line of it ending in CR LF.
    std::vector<std::string> pdfLines() const;
    // The file's name in the program's folder for a learner's record file name.
    static std::string fileName(std::string_view learner);
    bool write(DeviceLayer& device) const;
};

} // namespace trainer
