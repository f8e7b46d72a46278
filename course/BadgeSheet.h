#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trainer {

class DeviceLayer;

// The badge test's result as a sheet to print: a one-page PDF (A4) with the learner, the date,
// the rate and channel, the message sent, what was written, the score and whether the test was
// passed. Labels and values stand in two columns placed by position; the message and the answer
// are in a fixed-width font, so that what was written stands letter under letter below what was
// sent. Plain PDF 1.4 that any viewer prints; texts are code page 437 and go in as the fonts'
// WinAnsiEncoding.
struct BadgeSheet {
    std::string learner;
    std::string date;
    std::string how; // rate and channel
    std::string sent;
    std::string written;
    double percent = 0;
    bool passed = false;

    // One row of the sheet under its title: a label and its value, or a blank row.
    struct Row {
        std::string label;
        std::string value;
        bool fixedWidth = false;
    };
    std::string title() const;
    std::vector<Row> rows() const;
    // The whole file, each line of it ending in CR LF.
    std::vector<std::string> pdfLines() const;
    // The file's name in the program's folder for a learner's record file name.
    static std::string fileName(std::string_view learner);
    bool write(DeviceLayer& device) const;
};

} // namespace trainer
