/*
 * Runs a drill from choosing its text to saving its result. The learner's record gives the
 * weights, the weights shape the random text, and SignalPlayer sends it while an AnswerEntry takes
 * the keys; the text sent and the text typed are then aligned and scored. Single characters go
 * through a loop of their own that times each answer, the other kinds through sendAndAnswer. An
 * empty optional from either path ends run before it changes the record.
 */
#include "course/DrillSession.h"

#include "course/AnswerEntry.h"
#include "course/Course.h"
#include "course/CourseLayout.h"
#include "course/CourseScreen.h"
#include "course/LearningOrder.h"
#include "course/SignalPlayer.h"
#include "messages/MessageStore.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

// The character set and the new character must be asked for with the same order and lesson, or the
// extra weight could fall on a letter outside the set.
DrillWeights weightsOf(Course& course) {
    const LearnerRecord& record = course.record();
    const OrderKind order = record.settings.order;
    return DrillWeights::of(LearningOrder::lessonCharacters(order, record.lesson),
                            LearningOrder::newCharacter(order, record.lesson),
                            record.characterTotals(), record.confusionTotals());
}

// Single characters give an empty text here; run handles that kind apart and does not call this
// for it.
std::string contentOf(Course& course, DrillKind kind) {
    const DrillWeights weights = weightsOf(course);
    switch (kind) {
    case DrillKind::Groups:
        return DrillContent::groups(weights, course::GroupsPerSession, course.random);
    case DrillKind::Words:
        return DrillContent::words(weights, course::WordsPerSession, course.random);
    case DrillKind::Message:
        return DrillSession::storedMessage(course);
    case DrillKind::SingleCharacters:
        break;
    }
    return {};
}

std::string_view modeName(DrillKind kind) {
    switch (kind) {
    case DrillKind::Groups:
        return "gruppi";
    case DrillKind::Words:
        return "parole";
    case DrillKind::Message:
        return "messaggio";
    case DrillKind::SingleCharacters:
        return "caratteri";
    }
    return "gruppi";
}

std::string headingOf(Course& course, std::string_view what) {
    const LearnerRecord& record = course.record();
    return std::string(what) + " - lezione " + std::to_string(record.lesson) + ": " +
           std::string(LearningOrder::lessonCharacters(record.settings.order, record.lesson));
}

void showAnswerPlace(Course& course) {
    CourseScreen::printAt(course, course::AnswerLabelRow, 1,
                          "Scrivi le lettere che ricevi (Invio: fine, Esc: rinuncia):");
}

// Sends the text and takes the answer, while it is sent and after; nothing when given up.
std::optional<std::string> sendTaking(Course& course, const std::string& text,
                                      const CourseTiming& timing, CourseChannel channel) {
    const SignalTimeline timeline = SignalTimeline::of(text, course.trainer.morseTable, timing);
    const OfferedKeys keys(course.device, CourseScreen::answerKeys(timeline.text));
    AnswerEntry answer(course::AnswerRow, course::AnswerColumn, course::AnswerWidth);
    showAnswerPlace(course);
    // The start is reckoned after the answer line is drawn, so the drawing takes nothing from the
    // lead-in.
    const PitTime start = course.device.now() + pitOfMs(course::LeadInMs);
    SignalPlayer::play(course, timeline, channel, course.tone(), start, &answer);
    // The answer may already have been ended while the text was being sent; the prompt and the
    // wait are only for one still open.
    if (!answer.ended()) {
        CourseScreen::printAt(course, course::NoticeRow, 1,
                              "Trasmissione finita: completa e batti Invio.");
        answer.finish(course.device);
    }
    if (answer.abandoned()) {
        return std::nullopt;
    }
    return answer.text();
}

// One character after another, each answered by one key, the time to it measured from the
// end of the character's last element.
std::optional<DrillSession::Outcome> singleCharacters(Course& course) {
    const std::vector<char> characters = DrillContent::singleCharacters(
        weightsOf(course), course::SingleCharactersPerSession, course.random);
    DrillSession::Outcome outcome;
    // The offer is built from the whole draw, so it need not change from one character to the
    // next.
    const OfferedKeys keys(
        course.device, CourseScreen::answerKeys(std::string(characters.begin(), characters.end())));
    double totalMs = 0;
    for (char character : characters) {
        const std::string text(1, character);
        const SignalTimeline timeline =
            SignalTimeline::of(text, course.trainer.morseTable, course.timing());
        AnswerEntry answer(course::AnswerRow, course::AnswerColumn, 1);
        const SignalPlayer::Played played =
            SignalPlayer::play(course, timeline, course.settings().channel, course.tone(),
                               course.device.now() + pitOfMs(course::LeadInMs), &answer);
        // Reckoned from the start that play reports; a timeline without elements counts from that
        // start itself.
        const PitTime sentAt =
            played.start +
            pitOfMs(timeline.elements.empty() ? 0 : timeline.elements.back().endMs());
        // The time the card stood open is no time to answer in.
        const PitTime pausedBefore = course.pausedFor;
        // A letter typed while the character was being sent is already in the answer, and the loop
        // is then skipped.
        while (!answer.ended() && !answer.firstTypedAt()) {
            answer.takeKeys(course.device);
            course.device.idle();
        }
        if (answer.abandoned()) {
            return std::nullopt;
        }
        // An answer ended without a letter has no first key; it is taken as given at sentAt and
        // adds 0 ms to the total.
        const PitTime typedAt = answer.firstTypedAt().value_or(sentAt);
        // A key 2600 ms after the character's end, with the card open for 2000 ms of that wait,
        // counts as 600 ms.
        const PitTime answerTime = typedAt - sentAt - (course.pausedFor - pausedBefore);
        // A letter typed before the character's end gives a negative time, which counts as 0.
        totalMs +=
            static_cast<double>(std::max<PitTime>(answerTime, 0)) * 1000.0 / PitUnitsPerSecond;
        outcome.sent += text;
        // The question mark holds the place of an unanswered character, so that typed stays in
        // step with sent.
        outcome.typed += answer.text().empty() ? std::string("?") : answer.text();
        CourseScreen::printAt(course, course::AnswerRow, course::AnswerColumn, outcome.typed + " ");
    }
    outcome.answerMs = characters.empty() ? 0 : totalMs / static_cast<double>(characters.size());
    return outcome;
}

} // namespace

std::string DrillSession::storedMessage(Course& course) {
    MessageStore store(course.device, course.trainer.profile.edition);
    const int count = store.count().value_or(0);
    if (count == 0) {
        return {};
    }
    // Messages are numbered from 1: with three stored and unit() at 0.5, the product 1.5 is cut to
    // 1 and message 2 is read. The min below keeps the number in range should the product come out
    // equal to count.
    const int number = 1 + static_cast<int>(course.random.unit() * static_cast<float>(count));
    return DrillContent::message(store.readMessage(std::min(number, count)));
}

SessionRecord DrillSession::sessionOf(Course& course, std::string_view mode,
                                      const AnswerAlignment& alignment, const CourseTiming& timing,
                                      CourseChannel channel, int visualRate) {
    SessionRecord session;
    session.date = course.device.localDateTime();
    session.lesson = course.record().lesson;
    session.mode = std::string(mode);
    session.channel = channel;
    session.characterWpm = timing.characterWpm;
    session.effectiveWpm = timing.effectiveWpm;
    // A channel that shows nothing has no visual rate, and the session stores 0 for it.
    session.visualRate = channelShows(channel) ? visualRate : 0;
    session.percent = alignment.percent();
    session.characters = alignment.perCharacter;
    session.confusions = alignment.confusions;
    return session;
}

std::optional<DrillSession::Outcome>
DrillSession::sendAndAnswer(Course& course, const std::string& text, std::string_view heading,
                            const CourseTiming& timing, CourseChannel channel) {
    CourseScreen::begin(course, heading);
    auto typed = sendTaking(course, text, timing, channel);
    if (!typed) {
        return std::nullopt;
    }
    Outcome outcome;
    outcome.sent = text;
    outcome.typed = *typed;
    outcome.alignment = AnswerAlignment::of(outcome.sent, outcome.typed);
    // Nothing here moves the lesson, so both are the current one; run sets them again once it has
    // scored the drill.
    outcome.lessonBefore = outcome.lessonAfter = course.record().lesson;
    return outcome;
}

// An empty result means either that the learner gave up or that there was no text to send; in the
// second case the notice has already been shown here.
std::optional<DrillSession::Outcome> DrillSession::run(Course& course, DrillKind kind) {
    std::optional<Outcome> outcome;
    if (kind == DrillKind::SingleCharacters) {
        CourseScreen::begin(course, headingOf(course, "Segni singoli"),
                            "Un segno alla volta: batti la sua lettera appena lo riconosci.");
        showAnswerPlace(course);
        outcome = singleCharacters(course);
    } else {
        const std::string text = contentOf(course, kind);
        if (text.empty()) {
            CourseScreen::begin(course, headingOf(course, "Esercizio"));
            CourseScreen::printAt(course, course::FirstListRow, 1,
                                  kind == DrillKind::Message
                                      ? "Non c'\x8A nessun messaggio da trasmettere."
                                      : "Nessuna parola \x8A fatta solo di queste lettere.",
                                  TextColour::Error);
            CourseScreen::waitForKey(course);
            return std::nullopt;
        }
        outcome = sendAndAnswer(course, text, headingOf(course, "Ascolta e scrivi"),
                                course.timing(), course.settings().channel);
    }
    if (!outcome) {
        return std::nullopt;
    }
    // Needed for single characters, whose outcome comes back without an alignment. For the other
    // kinds it repeats the one sendAndAnswer made from the same two strings.
    outcome->alignment = AnswerAlignment::of(outcome->sent, outcome->typed);
    LearnerRecord& record = course.record();
    // Made before the lesson can change below, so the session carries the lesson it was drilled
    // at.
    SessionRecord session = sessionOf(course, modeName(kind), outcome->alignment, course.timing(),
                                      course.settings().channel, course.settings().visualRate);
    session.answerMs = outcome->answerMs;
    record.sessions.push_back(session);
    outcome->lessonBefore = record.lesson;
    if (kind == DrillKind::Groups || kind == DrillKind::Words) {
        record.lesson = LearningOrder::lessonAfter(record.settings.order, record.lesson,
                                                   outcome->alignment.percent());
    }
    outcome->lessonAfter = record.lesson;
    // The session and the new lesson stay in the record in memory even when saving fails; saved
    // only passes the result on.
    outcome->saved = course.saveRecord();
    return outcome;
}

} // namespace trainer
