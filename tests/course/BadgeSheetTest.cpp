// The badge test's sheet as a viewer shows it: the texts its page places, where, in which font
// and encoding; and, where poppler's pdftotext is installed, the text a reader takes from it.
#include "course/BadgeSheet.h"
#include "device/CodePage437.h"
#include "support/ChildProcess.h"
#include "support/PdfTexts.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

std::string pdfOf(const BadgeSheet& sheet) {
    std::string pdf;
    for (const std::string& line : sheet.pdfLines()) {
        pdf += line + "\r\n";
    }
    return pdf;
}

// "Niccolò" and the sheet's title in code page 437 (0x95 ò, 0x85 à).
BadgeSheet sheetOf(double percent, bool passed, std::string sent = "sos ciao") {
    return {"Niccol\x95", "2026-12-25 09:00", "ritmo 4, bandiere", sent, "sos cia", percent,
            passed};
}

struct Placed {
    std::string label;
    std::string value; // in WinAnsiEncoding
};

TEST(BadgeSheetTest, LabelsAndValuesStandInTwoColumnsPlacedByPosition) {
    struct Case {
        double percent;
        bool passed;
        std::vector<Placed> rows;
    };
    const Case cases[] = {
        {100,
         true,
         {{"Allievo:", "Niccol\xF2"},
          {"Data:", "2026-12-25 09:00"},
          {"Prova:", "ritmo 4, bandiere"},
          {"Inviato:", "sos ciao"},
          {"Scritto:", "sos cia"},
          {"Punteggio:", "100 % - SUPERATA"},
          {"Firma del capo:", "______________________________"}}},
        {42.857, false, {{"Punteggio:", "42,9 % - non superata (serve il 90 %)"}}},
        {87.5, false, {{"Punteggio:", "87,5 % - non superata (serve il 90 %)"}}},
    };
    for (const Case& c : cases) {
        const std::vector<PdfText> texts = pdfTexts(pdfOf(sheetOf(c.percent, c.passed)));
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, "Prova di specialit\xE0: segnalatore");
        const int labelColumn = texts[1].x;
        int valueColumn = 0;
        for (const Placed& row : c.rows) {
            auto label = std::find_if(texts.begin(), texts.end(),
                                      [&](const PdfText& t) { return t.text == row.label; });
            ASSERT_NE(label, texts.end()) << row.label;
            ASSERT_NE(label + 1, texts.end());
            const PdfText& value = *(label + 1);
            EXPECT_EQ(value.text, row.value) << row.label;
            EXPECT_EQ(label->x, labelColumn) << row.label;
            EXPECT_EQ(value.y, label->y) << row.label;
            valueColumn = valueColumn == 0 ? value.x : valueColumn;
            EXPECT_EQ(value.x, valueColumn) << row.label;
        }
        for (const PdfText& t : texts) {
            EXPECT_EQ(t.text.find("  "), std::string::npos) << "aligned by blanks: " << t.text;
        }
    }
}

// The message and the answer in Courier, cut into rows of the value column, one under the
// other, letter under letter; the labels and the other values in Helvetica.
TEST(BadgeSheetTest, TheMessageAndTheAnswerGoInRowsOfAFixedWidthFont) {
    const std::string sent(130, 'a');
    const std::vector<PdfText> texts = pdfTexts(pdfOf(sheetOf(50, false, sent)));
    std::string joined;
    int rows = 0;
    int lastY = 10000;
    for (const PdfText& t : texts) {
        if (t.font == "F3" && t.text.find_first_not_of('a') == std::string::npos) {
            joined += t.text;
            ++rows;
            EXPECT_LT(t.y, lastY);
            lastY = t.y;
            EXPECT_LE(t.x + 7.2 * static_cast<double>(t.text.size()), 595 - 56) << t.text;
        }
    }
    EXPECT_EQ(joined, sent);
    EXPECT_EQ(rows, 3);
    for (const PdfText& t : texts) {
        const bool fixed =
            t.text == "sos cia" || t.text.find_first_not_of('a') == std::string::npos;
        EXPECT_EQ(t.font, fixed ? "F3" : (&t == &texts[0] ? "F1" : "F2")) << t.text;
    }
    const std::string pdf = pdfOf(sheetOf(50, false));
    for (const char* font : {"/F1 5 0 R", "/F2 6 0 R", "/F3 7 0 R", "/BaseFont /Helvetica-Bold",
                             "/BaseFont /Helvetica /", "/BaseFont /Courier"}) {
        EXPECT_NE(pdf.find(font), std::string::npos) << font;
    }
    for (std::size_t at = pdf.find("/Type /Font"); at != std::string::npos;
         at = pdf.find("/Type /Font", at + 1)) {
        EXPECT_NE(pdf.substr(at, 90).find("/Encoding /WinAnsiEncoding"), std::string::npos);
    }
}

// Every accented letter of code page 437 that Italian uses comes out as itself, in what a
// reader takes from the sheet (poppler's pdftotext, in UTF-8).
TEST(BadgeSheetTest, AReaderTakesTheTextWithItsAccentedLettersFromTheSheet) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const TemporaryDirectory directory;
    BadgeSheet sheet = sheetOf(42.857, false);
    sheet.sent = "\x85 \x8A \x82 \x8D \x95 \x97";
    writeFile(directory.path() / "p.pdf", pdfOf(sheet));
    ChildProcess pdftotext({"pdftotext", "-layout", "p.pdf", "p.txt"},
                           {.directory = directory.path()});
    ASSERT_EQ(pdftotext.waitForExit(std::chrono::seconds(20)), 0);
    const std::string text = readFile(directory.path() / "p.txt");
    for (const std::string line :
         {"Prova di specialità: segnalatore", "Niccolò", "à è é ì ò ù", "42,9 % - non superata"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // Each label with its value on one line of the layout, the value after it.
    for (const std::string label : {"Allievo:", "Inviato:", "Scritto:", "Punteggio:"}) {
        const auto at = text.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        const std::size_t value = line.find_first_not_of(' ', label.size());
        EXPECT_GT(value, label.size()) << line;
        EXPECT_NE(value, std::string::npos) << line;
    }
}

} // namespace
} // namespace trainer::testing
