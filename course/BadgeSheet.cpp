#include "course/BadgeSheet.h"

#include "course/ItalianDecimal.h"
#include "course/LearnerRecord.h"
#include "device/CodePage437.h"
#include "device/DeviceLayer.h"

#include <algorithm>

#include <cstdio>

namespace trainer {

namespace {

constexpr int PageWidth = 595; // A4 in points
constexpr int PageHeight = 842;
constexpr int Margin = 56;
constexpr int ValueColumn = Margin + 96;
constexpr int TitleSize = 20;
constexpr int TextSize = 12;
constexpr int LineStep = 18;
constexpr int TitleGap = 36;
// Courier's letters are 0.6 of its size wide: this many fill the value column.
constexpr std::size_t FixedWidthColumns = (PageWidth - Margin - ValueColumn) * 10 / (6 * TextSize);

// Code page 437 as WinAnsiEncoding, which holds Latin-1's letters at their own code points;
// anything else outside ASCII as '?'.
std::string winAnsi(std::string_view text) {
    std::string out;
    for (char c : text) {
        const char32_t letter = CodePage437[static_cast<unsigned char>(c)];
        const bool latin1 = (letter >= 0x20 && letter < 0x7F) || (letter >= 0xA0 && letter <= 0xFF);
        out += latin1 ? static_cast<char>(letter) : '?';
    }
    return out;
}

// A PDF string: the bytes with their brackets and backslashes escaped.
std::string pdfString(std::string_view text) {
    std::string out = "(";
    for (char c : winAnsi(text)) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

// A text shown with its left end at (x, y): a text matrix of its own, so that no text's place
// depends on the width of another.
std::string shown(std::string_view font, int x, int y, std::string_view text) {
    return " /" + std::string(font) + " " + std::to_string(font == "F1" ? TitleSize : TextSize) +
           " Tf 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " Tm " + pdfString(text) +
           " Tj";
}

std::string pageContent(const std::string& title, const std::vector<BadgeSheet::Row>& rows) {
    int y = PageHeight - Margin - TitleSize;
    std::string content = "BT" + shown("F1", Margin, y, title);
    y -= TitleGap;
    for (const BadgeSheet::Row& row : rows) {
        if (!row.label.empty()) {
            content += shown("F2", Margin, y, row.label);
        }
        if (!row.value.empty()) {
            content += shown(row.fixedWidth ? "F3" : "F2", ValueColumn, y, row.value);
        }
        y -= LineStep;
    }
    return content + " ET";
}

// A text in the fixed-width font, cut into rows that fill the value column, the label on the
// first.
void addFixedWidth(std::vector<BadgeSheet::Row>& rows, const std::string& label,
                   std::string_view text) {
    std::string first = label;
    do {
        rows.push_back({first, std::string(text.substr(0, FixedWidthColumns)), true});
        text.remove_prefix(std::min(text.size(), FixedWidthColumns));
        first.clear();
    } while (!text.empty());
}

std::string fontObject(std::string_view name) {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(name) +
           " /Encoding /WinAnsiEncoding >>";
}

} // namespace

std::string BadgeSheet::title() const {
    return "Prova di specialit\x85: segnalatore";
}

std::vector<BadgeSheet::Row> BadgeSheet::rows() const {
    std::vector<Row> out = {{"Allievo:", learner}, {"Data:", date}, {"Prova:", how}, {}};
    addFixedWidth(out, "Inviato:", sent);
    addFixedWidth(out, "Scritto:", written);
    out.push_back({});
    out.push_back({"Punteggio:", italianDecimal(percent) + " % - " +
                                     (passed ? "SUPERATA" : "non superata (serve il 90 %)")});
    out.push_back({});
    out.push_back({});
    out.push_back({"Firma del capo:", "______________________________"});
    return out;
}

// Objects 1 to 7: catalogue, pages, page, content, the title's, the labels' and the texts'
// fonts; the cross-reference table counts the
// bytes of every line with its CR LF, which also ends each of its 20-byte entries.
std::vector<std::string> BadgeSheet::pdfLines() const {
    const std::string content = pageContent(title(), rows());
    const std::vector<std::vector<std::string>> objects = {
        {"<< /Type /Catalog /Pages 2 0 R >>"},
        {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(PageWidth) + " " +
         std::to_string(PageHeight) +
         "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>"},
        {"<< /Length " + std::to_string(content.size()) + " >>", "stream", content, "endstream"},
        {fontObject("Helvetica-Bold")},
        {fontObject("Helvetica")},
        {fontObject("Courier")},
    };
    std::vector<std::string> out = {"%PDF-1.4", "%\xe2\xe3\xcf\xd3"};
    std::size_t offset = 0;
    for (const std::string& line : out) {
        offset += line.size() + 2;
    }
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(offset);
        std::vector<std::string> object = {std::to_string(i + 1) + " 0 obj"};
        object.insert(object.end(), objects[i].begin(), objects[i].end());
        object.push_back("endobj");
        for (const std::string& line : object) {
            offset += line.size() + 2;
            out.push_back(line);
        }
    }
    out.push_back("xref");
    out.push_back("0 " + std::to_string(objects.size() + 1));
    out.push_back("0000000000 65535 f");
    for (std::size_t at : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n", at);
        out.push_back(entry);
    }
    out.push_back("trailer");
    out.push_back("<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>");
    out.push_back("startxref");
    out.push_back(std::to_string(offset));
    out.push_back("%%EOF");
    return out;
}

std::string BadgeSheet::fileName(std::string_view learner) {
    std::string record = LearnerRecord::fileName(learner);
    const auto dot = record.find('.');
    return "prova" + (dot == std::string::npos ? "." + record : record.substr(dot)) + ".pdf";
}

bool BadgeSheet::write(DeviceLayer& device) const {
    if (!device.openForWriting(fileName(learner))) {
        return false;
    }
    bool written = true;
    for (const std::string& line : pdfLines()) {
        written = device.writeTextLine(line) && written;
    }
    return device.closeFile() && written;
}

} // namespace trainer
