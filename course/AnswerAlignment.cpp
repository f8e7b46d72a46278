/*
 * Scores a typed answer against the text that was sent. Both texts are stripped of blanks and
 * folded to plain letters, then a table of edit distances is filled forwards and walked backwards
 * into columns. One pass over those columns gives the counts. The percentage and the two display
 * rows are worked out from these stored results, not from the texts.
 */
#include "course/AnswerAlignment.h"

#include "course/PlainLetter.h"

#include <algorithm>

namespace trainer {
namespace {

std::string comparable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            out.push_back(plainLetter(c));
        }
    }
    return out;
}

// The edit distances of every pair of prefixes: d[i][j] turns the first i sent characters
// into the first j typed ones.
std::vector<std::vector<int>> distances(const std::string& sent, const std::string& typed) {
    // One row and one column more than there are characters, so that index 0 stands for the empty
    // prefix.
    std::vector<std::vector<int>> d(sent.size() + 1, std::vector<int>(typed.size() + 1));
    for (std::size_t i = 0; i <= sent.size(); ++i) {
        d[i][0] = static_cast<int>(i);
    }
    for (std::size_t j = 0; j <= typed.size(); ++j) {
        d[0][j] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= sent.size(); ++i) {
        for (std::size_t j = 1; j <= typed.size(); ++j) {
            const int change = sent[i - 1] == typed[j - 1] ? 0 : 1;
            // For "sos" typed as "ss", d[3][2] is d[2][1] + 0 = 1: the last letters match and only
            // the "o" was dropped.
            d[i][j] = std::min({d[i - 1][j - 1] + change, d[i - 1][j] + 1, d[i][j - 1] + 1});
        }
    }
    return d;
}

// Walks back from the end, preferring a match or a change over a dropped or extra character,
// so that a wrong character is read as a confusion, not as one dropped and one added.
std::vector<AnswerAlignment::Column> columnsOf(const std::string& sent, const std::string& typed) {
    const auto d = distances(sent, typed);
    std::vector<AnswerAlignment::Column> columns;
    std::size_t i = sent.size();
    std::size_t j = typed.size();
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (sent[i - 1] == typed[j - 1] ? 0 : 1)) {
            columns.push_back({sent[--i], typed[--j]});
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            columns.push_back({sent[--i], 0});
        } else {
            // Reached with j above 0: when j is 0, the branch before it holds, as d[i][0] is i.
            columns.push_back({0, typed[--j]});
        }
    }
    std::reverse(columns.begin(), columns.end());
    return columns;
}

} // namespace

AnswerAlignment AnswerAlignment::of(std::string_view sent, std::string_view typed) {
    AnswerAlignment a;
    a.columns = columnsOf(comparable(sent), comparable(typed));
    for (const Column& column : a.columns) {
        if (!column.right()) {
            ++a.errors;
        }
        // An extra character is already an error, but it belongs to no sent character and so stays
        // out of the counts below.
        if (column.sent == 0) {
            continue;
        }
        ++a.sentCount;
        CharacterCount& count = a.perCharacter[column.sent];
        ++count.sent;
        if (column.right()) {
            ++count.correct;
        } else if (column.typed != 0) {
            ++a.confusions[{column.sent, column.typed}];
        }
    }
    return a;
}

double AnswerAlignment::percent() const {
    if (sentCount == 0) {
        return errors == 0 ? 100 : 0;
    }
    // Extra characters can push the errors past the count: "e" typed as "tan" has 3 errors on 1
    // sent, which gives -200 and is held at 0.
    return std::max(0.0, 100.0 * (sentCount - errors) / sentCount);
}

std::string AnswerAlignment::sentRow() const {
    std::string row;
    for (const Column& column : columns) {
        row.push_back(column.sent != 0 ? column.sent : '-');
    }
    return row;
}

std::string AnswerAlignment::typedRow() const {
    std::string row;
    for (const Column& column : columns) {
        row.push_back(column.typed != 0 ? column.typed : '-');
    }
    return row;
}

} // namespace trainer
