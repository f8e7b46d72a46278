#include "course/CourseCommandLine.h"

#include "course/AudioFile.h"
#include "course/DrillContent.h"
#include "course/LearningOrder.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "device/CodePage437.h"
#include "trainer/MorseTable.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace trainer {
namespace {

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
    "  --wpm C           velocita' dei caratteri, parole al minuto, da 5 a 40 (20)\n"
    "  --effective E     velocita' effettiva (Farnsworth), da 2 a C (come C)\n"
    "  --tone HZ         frequenza del tono, da 400 a 1000 Hz (700)\n"
    "  --rise MS         salita e discesa del tono, da 1 a 10 ms (5)\n"
    "  --lesson N        i segni della lezione N, in gruppi di cinque\n"
    "  --minutes M       minuti di lezione (5)\n"
    "  --seed S          la stessa estrazione dei gruppi, per rifare lo stesso file\n"
    "  --help            questo aiuto\n";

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

std::optional<double> numberOf(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !(value == value)) {
        return std::nullopt;
    }
    return value;
}

// The options, or the line that says what is wrong with them.
std::optional<std::string> parse(std::span<const std::string_view> args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            o.help = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            if (o.textFile) {
                return "un solo file di testo, per favore";
            }
            o.textFile = std::string(arg);
            continue;
        }
        if (i + 1 == args.size()) {
            return std::string(arg) + " vuole un valore";
        }
        const std::string_view value = args[++i];
        const std::optional<double> n = numberOf(value);
        auto need = [&](double& into) -> std::optional<std::string> {
            if (!n) {
                return std::string(arg) + ": \"" + std::string(value) + "\" non e' un numero";
            }
            into = *n;
            return std::nullopt;
        };
        std::optional<std::string> error;
        if (arg == "--wav") {
            o.wav = std::string(value);
        } else if (arg == "--mp3") {
            o.mp3 = std::string(value);
        } else if (arg == "--wpm") {
            error = need(o.wpm);
        } else if (arg == "--effective") {
            double e = 0;
            error = need(e);
            o.effective = e;
        } else if (arg == "--tone") {
            error = need(o.tone);
        } else if (arg == "--rise") {
            error = need(o.rise);
        } else if (arg == "--minutes") {
            error = need(o.minutes);
        } else if (arg == "--lesson" || arg == "--seed") {
            double whole = 0;
            error = need(whole);
            if (!error &&
                (whole < 1 || whole != static_cast<double>(static_cast<long long>(whole)))) {
                error = std::string(arg) + " vuole un numero intero da 1 in su";
            }
            if (arg == "--lesson") {
                o.lesson = static_cast<int>(std::min(whole, 1000.0));
            } else {
                o.seed = static_cast<unsigned long long>(whole);
            }
        } else {
            error = "opzione sconosciuta " + std::string(arg);
        }
        if (error) {
            return error;
        }
    }
    if (o.help) {
        return std::nullopt;
    }
    if (o.wav.has_value() == o.mp3.has_value()) {
        return "serve --wav FILE oppure --mp3 FILE (uno dei due)";
    }
    if (o.lesson && o.textFile) {
        return "--lesson oppure un testo, non tutti e due";
    }
    if (o.minutes <= 0 || o.minutes > 600) {
        return "--minutes va da poco piu' di 0 a 600";
    }
    return std::nullopt;
}

// Groups of five of the lesson's characters until the lesson lasts the minutes asked for.
std::string lessonText(const Options& o, const CourseTiming& timing, const MorseTable& table) {
    RandomSource random;
    random.seed(o.seed.value_or(static_cast<unsigned long long>(
        std::chrono::system_clock::now().time_since_epoch().count())));
    const int lesson = std::min(*o.lesson, LearningOrder::lessonCount(OrderKind::Radio));
    const DrillWeights weights =
        DrillWeights::of(LearningOrder::lessonCharacters(OrderKind::Radio, lesson),
                         LearningOrder::newCharacter(OrderKind::Radio, lesson), {}, {});
    // A group and the word gap after it: a timeline's length ends a character gap after its
    // last element, and the blank makes that gap a word gap.
    const double wantedMs = o.minutes * 60000;
    std::string text;
    double ms = 0;
    while (ms < wantedMs) {
        const std::string group = DrillContent::groups(weights, 1, random);
        ms += SignalTimeline::of(group, table, timing).lengthMs;
        if (!text.empty()) {
            text += ' ';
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
            return text;
        }
        rest.remove_prefix(used);
    }
    return utf8ToCodePage437(text);
}

std::optional<std::string> readText(const Options& o, std::istream& in) {
    if (!o.textFile) {
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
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
        text = asCodePage437(*read);
    } else {
        err << "signalcorso: non riesco a leggere " << *o.textFile << "\n";
        return 1;
    }
    const SignalTimeline timeline = SignalTimeline::of(text, table, timing);
    if (timeline.elements.empty()) {
        err << "signalcorso: nel testo non c'e' niente da trasmettere\n";
        return 1;
    }
    ToneRender render(timeline, {o.tone, o.rise});
    const std::string file = o.wav ? *o.wav : *o.mp3;
    const std::string problem =
        writeAudioFile(file, o.wav ? AudioFormat::Wav : AudioFormat::Mp3, render);
    if (!problem.empty()) {
        err << "signalcorso: " << problem << "\n";
        return 1;
    }
    return 0;
}

} // namespace trainer
