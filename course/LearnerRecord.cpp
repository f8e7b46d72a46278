/*
 * Turns a learner's progress into line-based text and back, derives totals and a CSV from it, and
 * moves both through the device's files. The Field lists tie the two directions together: lineOf
 * asks each field for its text, and recordOf hands the same fields the values to read. Reading is
 * strict, and one bad value, key or line makes LearnerRecord::parse return nothing.
 * LearnerRecordFile::load turns that into the Unreadable state, which save checks, so a file that
 * did not parse is not replaced.
 */
#include "course/LearnerRecord.h"

#include "device/DeviceLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace trainer {
namespace {

constexpr std::string_view Heading = "registro del corso di segnalazione, formato 1";
constexpr std::string_view FilePrefix = "corso.";
constexpr std::string_view FieldSeparator = "; ";
// The last line: a record cut short anywhere, even at a line's end, does not read.
constexpr std::string_view Ending = "fine del registro";

// At most ten significant digits, without trailing zeros: 20 gives "20", and two thirds of 100
// gives "66.66666667", which is then also the value read back.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::optional<double> numberOf(std::string_view text) {
    // For an empty text strtod leaves end at the start, which is also the end, so the check below
    // would let it through as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    // strtod needs a terminating zero, which a view into the middle of a line lacks. Its end must
    // then reach the end of the copy, so "12x" is refused and not read as 12.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The course writes no infinity and no NaN: a record with one is not its own.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> wholeNumberOf(std::string_view text) {
    constexpr double Largest = 1e9; // far beyond any count or lesson, well within an int
    auto value = numberOf(text);
    // The range is tested before the cast, because converting a double too big for an int is
    // undefined. "3.5" fails here, while "3.0" reads as 3.
    if (!value || std::fabs(*value) > Largest || *value != std::floor(*value)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Gives one part more than there are separators: an empty text gives one empty part, and a
// separator at the end leaves an empty last part, which parse and writeLines both look for. The
// parts are views, so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + separator.size());
    }
}

// "key value": the first word and the rest.
std::pair<std::string_view, std::string_view> keyAndValue(std::string_view field) {
    // The cut is at the first blank, so the value keeps its own: "nome anna maria" gives "nome"
    // and "anna maria".
    const std::size_t blank = field.find(' ');
    if (blank == std::string_view::npos) {
        return {field, {}};
    }
    return {field.substr(0, blank), field.substr(blank + 1)};
}

// Ten sent and nine right of e, then four of four of t, make "e 10/9 t 4/4". No counts give an
// empty text, which countsOf accepts.
std::string countsText(const CharacterCounts& counts) {
    std::string out;
    for (const auto& [c, count] : counts) {
        if (!out.empty()) {
            out += ' ';
        }
        out += c;
        out += ' ';
        out += std::to_string(count.sent);
        out += '/';
        out += std::to_string(count.correct);
    }
    return out;
}

std::string confusionsText(const ConfusionCounts& confusions) {
    std::string out;
    for (const auto& [pair, times] : confusions) {
        if (!out.empty()) {
            out += ' ';
        }
        out += pair.first;
        out += '>';
        out += pair.second;
        out += ' ';
        out += std::to_string(times);
    }
    return out;
}

// Decides both which characters a record's counts may name and which bytes a file name holds
// unescaped, so a change here alters the format and the names looked for on disk.
bool sendable(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::optional<CharacterCounts> countsOf(std::string_view text) {
    CharacterCounts counts;
    const std::vector<std::string_view> words = split(text, " ");
    if (text.empty()) {
        return counts;
    }
    if (words.size() % 2 != 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::vector<std::string_view> figures = split(words[i + 1], "/");
        if (words[i].size() != 1 || !sendable(words[i][0]) || figures.size() != 2) {
            return std::nullopt;
        }
        auto sent = wholeNumberOf(figures[0]);
        auto correct = wholeNumberOf(figures[1]);
        // With 0 <= correct <= sent, a negative sent count is ruled out as well, and a share
        // worked out from these figures cannot exceed 1.
        if (!sent || !correct || *correct < 0 || *correct > *sent) {
            return std::nullopt;
        }
        counts[words[i][0]] = {*sent, *correct};
    }
    return counts;
}

std::optional<ConfusionCounts> confusionsOf(std::string_view text) {
    ConfusionCounts confusions;
    if (text.empty()) {
        return confusions;
    }
    const std::vector<std::string_view> words = split(text, " ");
    if (words.size() % 2 != 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::string_view pair = words[i];
        auto times = wholeNumberOf(words[i + 1]);
        // The size is tested first because the indexing after it needs three characters, as in
        // "e>i".
        if (pair.size() != 3 || pair[1] != '>' || !sendable(pair[0]) || !sendable(pair[2]) ||
            !times || *times < 1) {
            return std::nullopt;
        }
        confusions[{pair[0], pair[2]}] = *times;
    }
    return confusions;
}

// One field of a line: its name, its value as written, and how the value is read back (false
// when it does not read). A record's line and its reading come from one list of fields.
struct Field {
    std::string_view key;
    std::function<std::string()> text;
    std::function<bool(std::string_view)> read;
};

// Each overload ties a key to one member by reference, so a Field may be used only while its
// record stays alive and in place. The member's type picks the overload and so the written form.
// This one takes the text as it stands and never fails.
Field field(std::string_view key, std::string& value) {
    return {key, [&value] { return value; },
            [&value](std::string_view v) {
                value = std::string(v);
                return true;
            }};
}

Field field(std::string_view key, int& value) {
    return {key, [&value] { return std::to_string(value); },
            [&value](std::string_view v) {
                auto read = wholeNumberOf(v);
                value = read.value_or(0);
                return read.has_value();
            }};
}

Field field(std::string_view key, double& value) {
    return {key, [&value] { return number(value); },
            [&value](std::string_view v) {
                auto read = numberOf(v);
                value = read.value_or(0);
                return read.has_value();
            }};
}

Field field(std::string_view key, CourseChannel& value) {
    return {key, [&value] { return std::string(channelName(value)); },
            [&value](std::string_view v) {
                auto read = channelNamed(v);
                value = read.value_or(CourseChannel::Sound);
                return read.has_value();
            }};
}

Field field(std::string_view key, OrderKind& value) {
    return {key, [&value] { return std::string(LearningOrder::name(value)); },
            [&value](std::string_view v) {
                auto read = LearningOrder::named(v);
                value = read.value_or(OrderKind::Radio);
                return read.has_value();
            }};
}

Field field(std::string_view key, CharacterCounts& value) {
    return {key, [&value] { return countsText(value); },
            [&value](std::string_view v) {
                auto read = countsOf(v);
                value = read.value_or(CharacterCounts{});
                return read.has_value();
            }};
}

Field field(std::string_view key, ConfusionCounts& value) {
    return {key, [&value] { return confusionsText(value); },
            [&value](std::string_view v) {
                auto read = confusionsOf(v);
                value = read.value_or(ConfusionCounts{});
                return read.has_value();
            }};
}

// Lines are written in this order, though they read in any. The keys are the file format itself:
// recordOf wants each of them and no other, so a key added, renamed or removed makes the lines
// written before unreadable.
std::vector<Field> fieldsOf(SessionRecord& s) {
    return {field("data", s.date),
            field("lezione", s.lesson),
            field("modo", s.mode),
            field("canale", s.channel),
            field("caratteri-al-minuto", s.characterWpm),
            field("effettiva", s.effectiveWpm),
            field("ritmo", s.visualRate),
            field("punteggio", s.percent),
            field("errori", s.errors),
            field("risposta-ms", s.answerMs),
            field("segni", s.characters),
            field("confusioni", s.confusions)};
}

std::vector<Field> fieldsOf(SendingRecord& s) {
    return {field("data", s.date),
            field("velocita", s.wpm),
            field("punto-ms", s.dotMs),
            field("linea", s.dashDots),
            field("spazio-lettere", s.characterGapDots),
            field("spazio-parole", s.wordGapDots),
            field("testo", s.decoded)};
}

std::vector<Field> fieldsOf(LearnerSettings& s) {
    return {field("ordine", s.order),
            field("canale", s.channel),
            field("caratteri-al-minuto", s.characterWpm),
            field("effettiva", s.effectiveWpm),
            field("ritmo", s.visualRate),
            field("tono", s.hertz),
            field("fronte-ms", s.edgeMs)};
}

// "keyword key value; key value; ...".
template <typename Record> std::string lineOf(std::string_view keyword, Record record) {
    // The record comes by value because fieldsOf binds to members it could also write, while the
    // callers hold const ones. The fields refer to this copy until the line is built.
    std::string line(keyword);
    bool first = true;
    for (const Field& f : fieldsOf(record)) {
        line += std::string(first ? " " : FieldSeparator) + std::string(f.key) + " " + f.text();
        first = false;
    }
    return line;
}

// Every field once, in any order, none unknown; nothing when one is missing or does not read.
template <typename Record> std::optional<Record> recordOf(std::string_view fields) {
    Record record;
    // These fields refer to the record above, so each read below fills it in directly.
    const std::vector<Field> known = fieldsOf(record);
    std::map<std::string_view, bool> seen;
    for (std::string_view text : split(fields, FieldSeparator)) {
        const auto keyed = keyAndValue(text);
        const std::string_view key = keyed.first;
        const std::string_view value = keyed.second;
        auto f = std::find_if(known.begin(), known.end(),
                              [&](const Field& candidate) { return candidate.key == key; });
        // The tests depend on their order: f is found valid before it is used, and a repeated key
        // is refused before its second value can overwrite the first. Looking up a new key in seen
        // adds it as false.
        if (f == known.end() || seen[key] || !f->read(value)) {
            return std::nullopt;
        }
        seen[key] = true;
    }
    // Each key in seen is known and came once, so equal sizes mean that no field is missing.
    if (seen.size() != known.size()) {
        return std::nullopt;
    }
    return record;
}

// A text field of the CSV: quoted when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

// The counts are added up first and the score is then worked out afresh from all of them, not
// averaged, so a long text weighs more than a short one. With 20 characters sent and 3 errors it
// is 100 * 17 / 20 = 85.
void SessionRecord::add(const AnswerAlignment& answer) {
    for (const auto& [c, count] : answer.perCharacter) {
        characters[c].sent += count.sent;
        characters[c].correct += count.correct;
    }
    for (const auto& [pair, times] : answer.confusions) {
        confusions[pair] += times;
    }
    errors += answer.errors;
    int sent = 0;
    for (const auto& [c, count] : characters) {
        sent += count.sent;
    }
    // Added characters are errors too, so there can be more errors than characters sent, and max
    // then holds the score at 0. With nothing sent there is no division: 100 without errors, else
    // 0.
    percent = sent == 0 ? (errors == 0 ? 100 : 0) : std::max(0.0, 100.0 * (sent - errors) / sent);
}

// The values fill the members by position, so this list must follow the order in which
// SendingRecord declares them. Several are doubles, and two of them swapped would still compile.
SendingRecord SendingRecord::of(const SendingCoach::Result& result, std::string date, double wpm) {
    return {
        std::move(date),    wpm,           result.dotMs, result.dashDots, result.characterGapDots,
        result.wordGapDots, result.decoded};
}

// The heading, name, lesson and settings have fixed places, which parse relies on, as it does on
// the line end after Ending.
std::string LearnerRecord::text() const {
    std::string out = std::string(Heading) + "\n";
    out += "nome " + name + "\n";
    out += "lezione " + std::to_string(lesson) + "\n";
    out += lineOf("impostazioni", settings) + "\n";
    for (const SessionRecord& s : sessions) {
        out += lineOf("sessione", s) + "\n";
    }
    for (const SendingRecord& s : sending) {
        out += lineOf("invio", s) + "\n";
    }
    return out + std::string(Ending) + "\n";
}

std::optional<LearnerRecord> LearnerRecord::parse(std::string_view text) {
    std::vector<std::string_view> lines = split(text, "\n");
    for (std::string_view& line : lines) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The course writes no control character into a record.
        if (std::any_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32; })) {
            return std::nullopt;
        }
    }
    // Six parts are the least a record can have: heading, name, lesson, settings, ending and the
    // empty part after the last line end. The size is tested first, which keeps the indexing here
    // and below in range.
    if (lines.size() < 6 || !lines.back().empty() || lines[0] != Heading ||
        lines[lines.size() - 2] != Ending) {
        return std::nullopt;
    }
    lines.resize(lines.size() - 2);
    LearnerRecord record;
    auto [nameKey, name] = keyAndValue(lines[1]);
    auto [lessonKey, lesson] = keyAndValue(lines[2]);
    auto [settingsKey, settings] = keyAndValue(lines[3]);
    auto lessonNumber = wholeNumberOf(lesson);
    auto readSettings = recordOf<LearnerSettings>(settings);
    if (nameKey != "nome" || name.empty() || lessonKey != "lezione" || !lessonNumber ||
        *lessonNumber < 1 || settingsKey != "impostazioni" || !readSettings) {
        return std::nullopt;
    }
    record.name = std::string(name);
    record.lesson = *lessonNumber;
    record.settings = *readSettings;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        auto [key, fields] = keyAndValue(lines[i]);
        if (key == "sessione") {
            auto session = recordOf<SessionRecord>(fields);
            if (!session) {
                return std::nullopt;
            }
            record.sessions.push_back(*session);
        } else if (key == "invio") {
            auto sending = recordOf<SendingRecord>(fields);
            if (!sending) {
                return std::nullopt;
            }
            record.sending.push_back(*sending);
        } else {
            return std::nullopt;
        }
    }
    return record;
}

std::string LearnerRecord::csv() const {
    // The totals over all sessions fix the character columns, so each row has the same ones. A
    // character that a session did not send gets 0,0 in its row.
    const CharacterCounts totals = characterTotals();
    std::string out = "nome,data,lezione,modo,canale,caratteri al minuto,effettiva,ritmo,"
                      "punteggio,risposta ms";
    for (const auto& [c, count] : totals) {
        out += std::string(",") + c + " inviati," + c + " giusti";
    }
    out += "\r\n";
    for (const SessionRecord& s : sessions) {
        out += csvField(name) + "," + csvField(s.date) + "," + std::to_string(s.lesson) + "," +
               csvField(s.mode) + "," + std::string(channelName(s.channel)) + "," +
               number(s.characterWpm) + "," + number(s.effectiveWpm) + "," +
               std::to_string(s.visualRate) + "," + number(s.percent) + "," + number(s.answerMs);
        for (const auto& [c, total] : totals) {
            auto found = s.characters.find(c);
            const CharacterCount count =
                found == s.characters.end() ? CharacterCount{} : found->second;
            out += ',';
            out += std::to_string(count.sent);
            out += ',';
            out += std::to_string(count.correct);
        }
        out += "\r\n";
    }
    return out;
}

CharacterCounts LearnerRecord::characterTotals() const {
    CharacterCounts totals;
    for (const SessionRecord& s : sessions) {
        for (const auto& [c, count] : s.characters) {
            totals[c].sent += count.sent;
            totals[c].correct += count.correct;
        }
    }
    return totals;
}

ConfusionCounts LearnerRecord::confusionTotals() const {
    ConfusionCounts totals;
    for (const SessionRecord& s : sessions) {
        for (const auto& [pair, times] : s.confusions) {
            totals[pair] += times;
        }
    }
    return totals;
}

// Characters without a mistake are left out, so fewer than count may come back, or none. Five
// right of ten is 0.5 and goes before nine of ten, and equal shares keep their order in
// characterTotals because the sort is stable.
std::string LearnerRecord::weakestCharacters(int count) const {
    struct Share {
        char c;
        double right;
    };
    std::vector<Share> shares;
    for (const auto& [c, total] : characterTotals()) {
        if (total.sent > 0 && total.correct < total.sent) {
            shares.push_back({c, static_cast<double>(total.correct) / total.sent});
        }
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& a, const Share& b) { return a.right < b.right; });
    std::string out;
    for (std::size_t i = 0; i < shares.size() && static_cast<int>(i) < count; ++i) {
        out.push_back(shares[i].c);
    }
    return out;
}

std::optional<double> LearnerRecord::lastPercent() const {
    if (sessions.empty()) {
        return std::nullopt;
    }
    return sessions.back().percent;
}

// "anna" gives "corso.anna" and "Anna" gives "corso._41nna", as A is 0x41: high digit 4, low digit
// 1. The underscore is itself escaped, as "_5f", so one in the result always starts an escape.
std::string LearnerRecord::fileName(std::string_view learner) {
    std::string out(FilePrefix);
    for (char c : learner) {
        if (sendable(c)) {
            out.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '_';
            out += "0123456789abcdef"[byte >> 4];
            out += "0123456789abcdef"[byte & 15];
        }
    }
    return out;
}

std::optional<std::string> LearnerRecord::learnerOfFileName(std::string_view fileName) {
    if (!fileName.starts_with(FilePrefix) || fileName.size() == FilePrefix.size()) {
        return std::nullopt;
    }
    fileName.remove_prefix(FilePrefix.size());
    std::string name;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (sendable(c)) {
            name.push_back(c);
            continue;
        }
        const std::string_view hex = "0123456789abcdef";
        // An escape cut short at the end is refused. So is a bare full stop, which keeps an export
        // such as "corso.anna.csv" from being listed as a learner.
        if (c != '_' || i + 2 >= fileName.size() ||
            hex.find(fileName[i + 1]) == std::string_view::npos ||
            hex.find(fileName[i + 2]) == std::string_view::npos) {
            return std::nullopt;
        }
        name.push_back(
            static_cast<char>(hex.find(fileName[i + 1]) * 16 + hex.find(fileName[i + 2])));
        i += 2;
    }
    return name;
}

LearnerRecordFile LearnerRecordFile::load(DeviceLayer& device, std::string_view learner) {
    LearnerRecordFile file;
    file.record_.name = std::string(learner);
    const std::string name = LearnerRecord::fileName(learner);
    if (!device.fileExists(name)) {
        return file;
    }
    // Set before the attempt, so each return from here on reports Unreadable unless the text
    // parses under the right name.
    file.state_ = State::Unreadable;
    if (!device.openForReading(name)) {
        return file;
    }
    std::string text;
    while (!device.atEndOfFile()) {
        text += device.readTextLine() + "\n";
    }
    device.closeFile();
    auto record = LearnerRecord::parse(text);
    // The name inside must match as well, so a record copied to another learner's file name is not
    // taken for theirs.
    if (record && record->name == learner) {
        file.record_ = *record;
        file.state_ = State::Read;
    }
    return file;
}

// Goes by the file names alone and opens nothing, so a learner whose record does not read is
// listed too.
std::vector<std::string> LearnerRecordFile::learners(DeviceLayer& device) {
    std::vector<std::string> names;
    for (const std::string& file : device.directoryNames()) {
        if (auto learner = LearnerRecord::learnerOfFileName(file)) {
            names.push_back(*learner);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool writeLines(DeviceLayer& device, const std::string& name, std::string_view text) {
    if (!device.openForWriting(name)) {
        return false;
    }
    bool fine = true;
    std::vector<std::string_view> lines = split(text, "\n");
    // The final line end leaves an empty last part. Written out, it would be a blank line after
    // Ending, and parse refuses that.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    for (std::string_view line : lines) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The call stands before fine so that it is made for each line even after a failure. For
        // the same reason closeFile comes first in the return below: the file is closed whatever
        // happened.
        fine = device.writeTextLine(line) && fine;
    }
    return device.closeFile() && fine;
}

} // namespace

bool LearnerRecordFile::save(DeviceLayer& device) const {
    if (state_ == State::Unreadable) {
        return false;
    }
    return writeLines(device, LearnerRecord::fileName(record_.name), record_.text());
}

bool LearnerRecordFile::exportCsv(DeviceLayer& device) const {
    return writeLines(device, LearnerRecord::fileName(record_.name) + ".csv", record_.csv());
}

std::string LearnerRecordFile::unreadableNotice(std::string_view learner) {
    // Code page 437: 0x8A is "è", 0x85 "à".
    return "Il registro di " + std::string(learner) +
           " non si legge: resta com'\x8A e non sar\x85 aggiornato.";
}

} // namespace trainer
