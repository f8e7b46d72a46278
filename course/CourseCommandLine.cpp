/*
 * Turns the program's arguments into one audio file without opening a window. parse fills Options,
 * the text comes from lessonText or readText, and a SignalTimeline of it goes through ToneRender
 * to writeAudioFile. The parsing helpers return an optional line of refusal, where nothing means
 * success. Printing and the exit status are left to runCourseCommandLine: 2 for wrong arguments, 1
 * for a failure after them, 0 for work done.
 */
#include "course/CourseCommandLine.h"

#include "course/AudioFile.h"
#include "course/DrillContent.h"
#include "course/ItalianDecimal.h"
#include "course/LearningOrder.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "device/CodePage437.h"
#include "trainer/MorseTable.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace trainer {
namespace {

// Printed on the terminal, so in UTF-8.
constexpr std::string_view Usage =
    "uso: signalcorso                        il corso, nella sua finestra\n"
    "     signalcorso --wav FILE [opzioni] [TESTO]\n"
    "     signalcorso --mp3 FILE [opzioni] [TESTO]\n"
    "\n"
    "Scrive un file audio di esercizio, senza finestra: il testo del file TESTO (senza\n"
    "TESTO, lo standard input), oppure una lezione di gruppi di cinque segni.\n"
    "\n"
    "  --wav FILE        scrive un file WAV (16 bit, mono, 44100 Hz)\n"
    "  --mp3 FILE        scrive un file MP3 (con LAME)\n"
    "  --wpm C           velocità dei caratteri, parole al minuto, da 5 a 40 (20)\n"
    "  --effective E     velocità effettiva (Farnsworth), da 2 a C (come C)\n"
    "  --tone HZ         frequenza del tono, da 400 a 1000 Hz (700)\n"
    "  --rise MS         salita e discesa del tono, da 1 a 10 ms (5)\n"
    "  --lesson N        i segni della lezione N (da 1 a 35), in gruppi di cinque\n"
    "  --minutes M       minuti di lezione, da più di 0 a 600 (5)\n"
    "  --seed S          la stessa estrazione dei gruppi, per rifare lo stesso file\n"
    "  --help            questo aiuto\n"
    "\n"
    "I decimali si scrivono con la virgola o con il punto (7,5 o 7.5).\n";

// A plain value is the default when its option is absent. The optional ones keep absence apart
// from a value: no effective speed means that of wpm, no seed means the clock, and neither lesson
// nor textFile means standard input.
struct Options {
    std::optional<std::string> wav;
    std::optional<std::string> mp3;
    double wpm = 20;
    std::optional<double> effective;
    double tone = 700;
    double rise = 5;
    std::optional<int> lesson;
    double minutes = 5;
    std::optional<unsigned long long> seed;
    std::optional<std::string> textFile;
    bool help = false;
};

// A decimal number as a person writes it, with a comma or a full stop: no blanks, no sign,
// no exponent, nothing after it.
std::optional<double> decimalOf(std::string_view text) {
    std::string plain(text);
    // "7,5" becomes "7.5". "1.000,5" becomes "1.000.5", which strtod reads only as far as the
    // second full stop, so a number with both marks is refused below.
    std::replace(plain.begin(), plain.end(), ',', '.');
    // strtod alone would also take blanks, signs, exponents, hexadecimal, "inf" and "nan"; this
    // filter keeps them out before it is called.
    const bool digitsOnly = !plain.empty() && std::all_of(plain.begin(), plain.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
    if (!digitsOnly || plain.front() == '.') {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size()) {
        return std::nullopt; // a second full stop
    }
    return value;
}

std::optional<long long> wholeOf(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // from_chars has to use up the whole text, so "12x" is refused. A run of digits too long for
    // long long is used up as well but leaves value at 0, which takeWhole then refuses as less
    // than 1.
    if (text.empty() || text.front() == '-' || text.front() == '+' ||
        std::from_chars(text.data(), end, value).ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The values an option takes: from `low` (or just above it) up to `high`.
struct Range {
    double low;
    double high;
    bool aboveLow = false;
    std::string_view note = {};

    bool holds(double value) const {
        return (aboveLow ? value > low : value >= low) && value <= high;
    }
    // The refusal is worded from the same bounds that holds() tests, so a changed limit changes
    // both together.
    std::string text() const {
        return std::string("da ") + (aboveLow ? "più di " : "") + italianDecimal(low) + " a " +
               italianDecimal(high) + std::string(note);
    }
};

std::string refusal(std::string_view option, const std::string& wanted, std::string_view value) {
    return std::string(option) + " vuole un numero " + wanted + ", non \"" + std::string(value) +
           "\"";
}

// A number option's value, or the line that refuses it.
std::optional<std::string> take(std::string_view option, std::string_view value, Range range,
                                double& into) {
    const std::optional<double> number = decimalOf(value);
    if (!number || !range.holds(*number)) {
        return refusal(option, range.text(), value);
    }
    // Reached only with a number in range: after a refusal the caller's default is still in place.
    into = *number;
    return std::nullopt;
}

// The lowest value is 1 for lessons and seeds alike. A high of LLONG_MAX stands for no upper
// limit, and the refusal then says "in su" instead of naming a number.
std::optional<std::string> takeWhole(std::string_view option, std::string_view value,
                                     long long high, long long& into) {
    const std::optional<long long> number = wholeOf(value);
    if (!number || *number < 1 || *number > high) {
        return refusal(option,
                       "intero da 1 " +
                           (high == LLONG_MAX ? std::string("in su") : "a " + std::to_string(high)),
                       value);
    }
    into = *number;
    return std::nullopt;
}

constexpr Range CharacterSpeeds{CourseTiming::MinCharacterWpm, CourseTiming::MaxCharacterWpm};
constexpr Range Tones{CourseTone::MinHertz, CourseTone::MaxHertz};
constexpr Range Edges{CourseTone::MinEdgeMs, CourseTone::MaxEdgeMs};
// Zero itself is excluded, since lessonText would then draw no group at all; any fraction above it
// gives at least one.
constexpr Range Minutes{0, 600, true};

// One option and its value into the options, or the line that refuses them. The effective
// speed is only read here: its range depends on --wpm, which may come after it.
std::optional<std::string> takeOption(std::string_view arg, std::string_view value, Options& o,
                                      std::string_view& effective) {
    long long whole = 0;
    if (arg == "--wav") {
        o.wav = std::string(value);
    } else if (arg == "--mp3") {
        o.mp3 = std::string(value);
    } else if (arg == "--wpm") {
        return take(arg, value, CharacterSpeeds, o.wpm);
    } else if (arg == "--effective") {
        effective = value;
    } else if (arg == "--tone") {
        return take(arg, value, Tones, o.tone);
    } else if (arg == "--rise") {
        return take(arg, value, Edges, o.rise);
    } else if (arg == "--minutes") {
        return take(arg, value, Minutes, o.minutes);
    } else if (arg == "--lesson") {
        // The limit is the lesson count of the Radio order, the same order lessonText draws its
        // characters from; the two must stay the same.
        auto error = takeWhole(arg, value, LearningOrder::lessonCount(OrderKind::Radio), whole);
        // After a refusal whole is still 0 and is stored all the same; parse returns the error at
        // once, so that lesson is not used.
        o.lesson = static_cast<int>(whole);
        return error;
    } else if (arg == "--seed") {
        auto error = takeWhole(arg, value, LLONG_MAX, whole);
        o.seed = static_cast<unsigned long long>(whole);
        return error;
    } else {
        return "opzione sconosciuta " + std::string(arg);
    }
    return std::nullopt;
}

// The options, or the line that says what is wrong with them.
std::optional<std::string> parse(std::span<const std::string_view> args, Options& o) {
    std::string_view effective;
    // The loop counts by index because an option takes the argument after it with ++i. That
    // argument is taken as the value whatever it looks like, even with two dashes in front.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            // The loop goes on after --help, so a wrong option further along is still refused.
            o.help = true;
        } else if (!arg.starts_with("--")) {
            if (o.textFile) {
                return "un solo file di testo, per favore";
            }
            o.textFile = std::string(arg);
        } else if (i + 1 == args.size()) {
            return std::string(arg) + " vuole un valore";
        } else if (auto error = takeOption(arg, args[++i], o, effective)) {
            return error;
        }
    }
    if (!effective.empty()) {
        double e = 0;
        // With every argument read, o.wpm is final and can serve as the upper bound: "--effective
        // 15 --wpm 12" is refused in either order, while "--effective 8 --wpm 12" passes.
        const Range speeds{CourseTiming::MinEffectiveWpm, o.wpm, false, " (la velocità di --wpm)"};
        if (auto error = take("--effective", effective, speeds, e)) {
            return error;
        }
        o.effective = e;
    }
    // Help asks for no output file, so it leaves before the checks that require one.
    if (o.help) {
        return std::nullopt;
    }
    // The two are equal when both files are named and when neither is; both cases are refused.
    if (o.wav.has_value() == o.mp3.has_value()) {
        return "serve --wav FILE oppure --mp3 FILE (uno dei due)";
    }
    if (o.lesson && o.textFile) {
        return "--lesson oppure un testo, non tutti e due";
    }
    return std::nullopt;
}

// Groups of five of the lesson's characters until the lesson lasts the minutes asked for.
std::string lessonText(const Options& o, const CourseTiming& timing, const MorseTable& table) {
    RandomSource random;
    // With --seed the same options draw the same groups again; without it the clock makes each run
    // differ.
    random.seed(o.seed.value_or(static_cast<unsigned long long>(
        std::chrono::system_clock::now().time_since_epoch().count())));
    // The caller must have made sure that a lesson was given.
    const int lesson = *o.lesson;
    const DrillWeights weights =
        DrillWeights::of(LearningOrder::lessonCharacters(OrderKind::Radio, lesson),
                         LearningOrder::newCharacter(OrderKind::Radio, lesson), {}, {});
    // A group and the word gap after it: a timeline's length ends a character gap after its
    // last element, and the blank makes that gap a word gap.
    const double wantedMs = o.minutes * 60000;
    std::string text;
    double ms = 0;
    // The time is tested before a group is drawn, so the text ends on a whole group and may run
    // past the minutes asked for. With --minutes 1 the groups go on until ms reaches 60000.
    while (ms < wantedMs) {
        const std::string group = DrillContent::groups(weights, 1, random);
        ms += SignalTimeline::of(group, table, timing).lengthMs;
        if (!text.empty()) {
            text += ' ';
            // Three groups add this difference twice, once for each blank between them; the last
            // group has no word gap after it.
            ms += timing.wordGapMs - timing.characterGapMs;
        }
        text += group;
    }
    return text;
}

// A text file of today is UTF-8, one of the trainer's messages code page 437: the text is read
// as UTF-8 when every byte of it decodes so.
std::string asCodePage437(std::string text) {
    for (std::string_view rest = text; !rest.empty();) {
        char32_t codePoint = 0;
        const std::size_t used = decodeUtf8(rest, codePoint);
        if (used == 0) {
            // One sequence that does not decode settles it for the whole text, which goes back
            // byte for byte as it came. Plain ASCII decodes as UTF-8 and takes the other way.
            return text;
        }
        rest.remove_prefix(used);
    }
    return utf8ToCodePage437(text);
}

// Nothing comes back only when a named file cannot be opened; an empty file or an empty input
// gives an empty string.
std::optional<std::string> readText(const Options& o, std::istream& in) {
    if (!o.textFile) {
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Opened as binary so that the bytes reach asCodePage437 without any translation.
    std::ifstream file(*o.textFile, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

int runCourseCommandLine(std::span<const std::string_view> args, std::istream& in,
                         std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return -1;
    }
    Options o;
    if (auto error = parse(args, o)) {
        err << "signalcorso: " << *error << "\n" << Usage;
        return 2;
    }
    if (o.help) {
        out << Usage;
        return 0;
    }
    // Asked before the text is read, so standard input is not waited for when no MP3 could be
    // written.
    if (o.mp3 && !mp3Available()) {
        err << "signalcorso: questa versione non scrive file MP3\n";
        return 1;
    }
    MorseTable table;
    table.load();
    const CourseTiming timing = CourseTiming::fromSpeeds(o.wpm, o.effective.value_or(o.wpm));
    std::string text;
    if (o.lesson) {
        text = lessonText(o, timing, table);
    } else if (auto read = readText(o, in)) {
        // Text from outside goes through the code page conversion; a lesson's text is made from
        // the program's own characters and skips it.
        text = asCodePage437(*read);
    } else {
        err << "signalcorso: non riesco a leggere " << *o.textFile << "\n";
        return 1;
    }
    const SignalTimeline timeline = SignalTimeline::of(text, table, timing);
    // Stops here before any file is written.
    if (timeline.elements.empty()) {
        err << "signalcorso: nel testo non c'è niente da trasmettere\n";
        return 1;
    }
    ToneRender render(timeline, {o.tone, o.rise});
    // parse let through exactly one of the two names, so without wav there is an mp3.
    const std::string file = o.wav ? *o.wav : *o.mp3;
    const std::string problem =
        writeAudioFile(file, o.wav ? AudioFormat::Wav : AudioFormat::Mp3, render);
    // writeAudioFile reports success as an empty string.
    if (!problem.empty()) {
        err << "signalcorso: " << problem << "\n";
        return 1;
    }
    return 0;
}

} // namespace trainer
