#pragma once

#include "course/AnswerAlignment.h"
#include "course/CourseChannel.h"
#include "course/DrillContent.h"
#include "course/LearningOrder.h"
#include "course/SendingCoach.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

class DeviceLayer;

// One lesson session or badge test: when, what was sent and how, and how it went.
struct SessionRecord {
    std::string date; // "2026-12-25 14:30"
    int lesson = 1;
    std::string mode = "gruppi"; // "gruppi", "parole", "messaggio", "caratteri", "esame"
    CourseChannel channel = CourseChannel::Sound;
    double characterWpm = 20;
    double effectiveWpm = 10;
    int visualRate = 0; // the scout rate sent at, 0 when the speeds were used
    double percent = 0;
    int errors = 0; // characters wrong, dropped or added
    CharacterCounts characters;
    ConfusionCounts confusions;
    double answerMs = 0; // single characters: the mean time to answer, else 0
    bool operator==(const SessionRecord&) const = default;

    // The score, each character's counts and the confused pairs of an answer, added to those
    // already kept (a session of several texts is scored text by text).
    void add(const AnswerAlignment& answer);
};

// One session of the sending coach: the speed keyed at, what was decoded and the figures.
struct SendingRecord {
    std::string date;
    double wpm = 15;     // the speed chosen
    double dotMs = 0;    // the mean dot keyed
    double dashDots = 0; // the mean dash in dots keyed
    double characterGapDots = 0;
    double wordGapDots = 0;
    std::string decoded;
    bool operator==(const SendingRecord&) const = default;

    static SendingRecord of(const SendingCoach::Result& result, std::string date, double wpm);
};

// A learner's settings, kept between sessions.
struct LearnerSettings {
    OrderKind order = OrderKind::Radio;
    CourseChannel channel = CourseChannel::Sound;
    double characterWpm = 20;
    double effectiveWpm = 10;
    int visualRate = 0; // 0: the speeds above; 1 to 6: the scout rate, for flags and lamp
    double hertz = 700;
    double edgeMs = 5;
    bool operator==(const LearnerSettings&) const = default;
};

// Everything the course keeps of one learner, as the plain text of docs/course-record.md.
struct LearnerRecord {
    std::string name; // code page 437, as typed
    int lesson = 1;
    LearnerSettings settings;
    std::vector<SessionRecord> sessions;
    std::vector<SendingRecord> sending;
    bool operator==(const LearnerRecord&) const = default;

    std::string text() const;
    // Nothing when the text is not a record of this format: a record is read whole or not at
    // all.
    static std::optional<LearnerRecord> parse(std::string_view text);
    // One row a session, for a spreadsheet: the header row, then the sessions in order.
    std::string csv() const;

    // Each character's counts over every session, and the pairs confused.
    CharacterCounts characterTotals() const;
    ConfusionCounts confusionTotals() const;
    // The characters with the lowest share right (at least one sent), weakest first.
    std::string weakestCharacters(int count) const;
    std::optional<double> lastPercent() const;

    // The record's file in the program's folder: "corso." and the name, each byte that is not
    // a lower-case letter or digit written as "_" and two hex digits, so that every name has
    // a file of its own, whatever letters it has.
    static std::string fileName(std::string_view learner);
    static std::optional<std::string> learnerOfFileName(std::string_view fileName);
};

// A learner's record as read from the program's folder. A record that is there but cannot be
// read is never written over: the program says so (unreadableNotice) and goes on without
// saving for that learner.
class LearnerRecordFile {
  public:
    enum class State { New, Read, Unreadable };

    static LearnerRecordFile load(DeviceLayer& device, std::string_view learner);
    // Every learner with a record in the folder, by name.
    static std::vector<std::string> learners(DeviceLayer& device);

    State state() const { return state_; }
    LearnerRecord& record() { return record_; }
    const LearnerRecord& record() const { return record_; }
    // Writes the record the device's safe way (a new file, synced, renamed over the old one,
    // the folder synced). False, writing nothing, when the record was unreadable.
    bool save(DeviceLayer& device) const;
    // The CSV export, as "<record's file name>.csv".
    bool exportCsv(DeviceLayer& device) const;
    static std::string unreadableNotice(std::string_view learner);

  private:
    State state_ = State::New;
    LearnerRecord record_;
};

} // namespace trainer
