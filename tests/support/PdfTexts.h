#pragma once

#include <regex>
#include <string>
#include <vector>

namespace trainer::testing {

// A text a PDF page shows, where and in which font: read from a content stream that places
// every text with its own text matrix ("/F2 12 Tf 1 0 0 1 X Y Tm (TEXT) Tj"), the string's
// escapes undone.
struct PdfText {
    std::string font;
    int x;
    int y;
    std::string text;
};

inline std::vector<PdfText> pdfTexts(const std::string& pdf) {
    static const std::regex placed(
        R"(/(F\d+) \d+ Tf 1 0 0 1 (\d+) (\d+) Tm \(((?:\\.|[^\\)])*)\) Tj)");
    std::vector<PdfText> texts;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), placed);
         it != std::sregex_iterator(); ++it) {
        std::string text;
        const std::string escaped = (*it)[4];
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            text += escaped[i] == '\\' ? escaped[++i] : escaped[i];
        }
        texts.push_back({(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), text});
    }
    return texts;
}

} // namespace trainer::testing
