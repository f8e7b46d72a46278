#include "course/BadgeSheet.h"

#include "course/LearnerRecord.h"
#include "device/DeviceLayer.h"

#include <cmath>
#include <cstdio>

namespace trainer {

namespace {

constexpr int PageWidth = 595; // A4 in points
constexpr int PageHeight = 842;
constexpr int Margin = 56;
constexpr int TitleSize = 20;
constexpr int TextSize = 12;
constexpr int LineStep = 18;
constexpr std::size_t WrapColumns = 80;

// Code page 437's accented letters as Latin-1; anything else outside ASCII as '?'.
std::string latin1(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0x85:
            out += '\xe0';
            break; // à
        case 0x8a:
            out += '\xe8';
            break; // è
        case 0x82:
            out += '\xe9';
            break; // é
        case 0x8d:
            out += '\xec';
            break; // ì
        case 0x95:
            out += '\xf2';
            break; // ò
        case 0x97:
            out += '\xf9';
            break; // ù
        default:
            out += byte < 0x80 ? c : '?';
            break;
        }
    }
    return out;
}

// A PDF string: the bytes with their brackets and backslashes escaped.
std::string pdfString(std::string_view text) {
    std::string out = "(";
    for (char c : latin1(text)) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

std::vector<std::string> wrapped(std::string_view label, std::string_view text) {
    std::vector<std::string> lines;
    std::string line(label);
    for (std::size_t i = 0; i < text.size(); i += WrapColumns - label.size()) {
        lines.push_back(line + std::string(text.substr(i, WrapColumns - label.size())));
        line.assign(label.size(), ' ');
    }
    if (lines.empty()) {
        lines.push_back(std::string(label));
    }
    return lines;
}

std::string pageContent(const std::vector<std::string>& lines) {
    std::string content = "BT /F1 " + std::to_string(TitleSize) + " Tf " + std::to_string(Margin) +
                          " " + std::to_string(PageHeight - Margin - TitleSize) + " Td " +
                          pdfString(lines.front()) + " Tj /F1 " + std::to_string(TextSize) +
                          " Tf " + std::to_string(LineStep) + " TL 0 -12 Td";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        content += " T* " + pdfString(lines[i]) + " Tj";
    }
    return content + " ET";
}

} // namespace

std::vector<std::string> BadgeSheet::lines() const {
    char score[32];
    std::snprintf(score, sizeof score, "%.1f %%", std::round(percent * 10) / 10);
    std::vector<std::string> out = {
        "Prova di specialit\x85: segnalatore",
        "",
        "Allievo:   " + learner,
        "Data:      " + date,
        "Prova:     " + how,
        "",
    };
    for (const std::string& line : wrapped("Inviato:   ", sent)) {
        out.push_back(line);
    }
    for (const std::string& line : wrapped("Scritto:   ", written)) {
        out.push_back(line);
    }
    out.push_back("");
    out.push_back(std::string("Punteggio: ") + score +
                  (passed ? "  -  SUPERATA" : "  -  non superata (serve il 90 %)"));
    out.push_back("");
    out.push_back("");
    out.push_back("Firma del capo: ______________________________");
    return out;
}

// Objects 1 to 5: catalogue, pages, page, content, font; the cross-reference table counts the
// bytes of every line with its CR LF, which also ends each of its 20-byte entries.
std::vector<std::string> BadgeSheet::pdfLines() const {
    const std::string content = pageContent(lines());
    const std::vector<std::vector<std::string>> objects = {
        {"<< /Type /Catalog /Pages 2 0 R >>"},
        {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(PageWidth) + " " +
         std::to_string(PageHeight) +
         "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>"},
        {"<< /Length " + std::to_string(content.size()) + " >>", "stream", content, "endstream"},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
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
