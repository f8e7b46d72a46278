#include "messages/MessageEditor.h"

#include "device/DeviceLayer.h"
#include "messages/EditorLayout.h"
#include "messages/MessageStore.h"
#include "trainer/FlowJump.h"
#include "trainer/OneKeyAnswer.h"
#include "trainer/Trainer.h"

#include <optional>

namespace trainer {

namespace {

// What every action of one visit to the message menu shares: M is counted when the menu is
// shown and holds until it is shown again.
struct Session {
    Trainer& trainer;
    DeviceLayer& device;
    const EditorLayout& layout;
    MessageStore store;
    std::optional<int> listed;
    int count;

    explicit Session(Trainer& t)
        : trainer(t), device(t.device), layout(editorLayoutOf(t.profile.edition)),
          store(t.device, t.profile.edition), listed(store.count()), count(listed.value_or(0)) {}
};

void printMenu(Session& s) {
    for (std::size_t i = 0; i < EditorMenuNames.size(); ++i) {
        s.device.printText(s.layout.menuNumbers[i], false);
        s.trainer.colour(TextColour::Name);
        s.device.printText(EditorMenuNames[i], true);
        s.trainer.colour(TextColour::Text);
    }
}

char waitForMenuChoice(DeviceLayer& device) {
    const OfferedKeys choices(device, KeyOffer::ofCharacters("12345"));
    for (;;) {
        const std::string key = device.pollKey();
        if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
            return key[0];
        }
        device.idleUntilKey();
    }
}

void printNumberedPhrase(Session& s, std::size_t index, const std::string& phrase) {
    s.trainer.printValue(static_cast<int>(index), false);
    s.device.printText(phrase, true);
}

// Every phrase is listed, also of a message made elsewhere with more than ten.
void showNumberedMessage(Session& s, int number, const Message& message) {
    s.device.clearTextWindow();
    s.trainer.colour(TextColour::Text);
    s.device.printText(MessageHeading, false);
    s.trainer.printValue(number, true);
    for (std::size_t i = 0; i < message.phrases.size(); ++i) {
        printNumberedPhrase(s, i + 1, message.phrases[i]);
    }
}

void promptAt(Session& s, int row, const char* text) {
    s.device.locate(row, 1);
    s.device.printText(text, false);
}

// With no message at all nothing could be chosen, so 0 leads back to the message menu.
enum class Choice { Message, Back };

Choice askExistingMessage(Session& s, const CountQuestion& question, int& number) {
    for (;;) {
        s.device.clearTextWindow();
        const float answer = askWithCount(s.trainer, question, s.count);
        if (s.count == 0 && answer == 0) {
            return Choice::Back;
        }
        if (isMessageNumber(answer, 1, s.count)) {
            number = static_cast<int>(answer);
            return Choice::Message;
        }
    }
}

// An action that cannot be carried out says so in one line instead of what it would have
// shown (the text, and the message's number where one is given), and waits for a key before
// the message menu comes back.
void reportLine(Session& s, TextColour colour, const NumberedLine& line,
                std::optional<int> number = {}) {
    s.device.clearTextWindow();
    s.trainer.colour(colour);
    s.device.printText(line.beforeNumber, !number);
    if (number) {
        s.device.printNumber(static_cast<float>(*number), false);
        s.device.printText(line.afterNumber, true);
    }
    s.trainer.colour(TextColour::Text);
    promptAt(s, s.trainer.profile.promptRow, ContinuePrompt);
    waitForAnyKey(s.device);
}

void reportFailure(Session& s, const NumberedLine& line, std::optional<int> number = {}) {
    reportLine(s, TextColour::Error, line, number);
}

void reportOutcome(Session& s, FileOutcome outcome, int number) {
    if (outcome == FileOutcome::Changed) {
        reportFailure(s, s.layout.changed, number);
    } else if (outcome != FileOutcome::Done) {
        reportFailure(s, {s.layout.notWritten, ""});
    }
}

// A new message never takes a name already in use, also where the numbering has a gap.
void addMessage(Session& s) {
    const int number = s.store.firstFreeNumber();
    s.device.clearTextWindow();
    s.device.printText(AddHeading, false);
    s.device.printNumber(static_cast<float>(number), false);
    s.device.printText(AddInstructions, true);
    Message message;
    for (int i = 1; i <= MaxPhrases; ++i) {
        s.trainer.printValue(i, false);
        std::string phrase = s.device.readLine("", false);
        if (phrase.empty()) {
            break;
        }
        message.phrases.push_back(std::move(phrase));
    }
    const std::optional<int> written = s.store.writeNewMessage(number, message);
    if (!written) {
        reportFailure(s, {s.layout.notWritten, ""});
    } else if (*written != number) {
        reportLine(s, TextColour::Text, s.layout.addedAs, *written);
    }
}

void modifyMessage(Session& s) {
    for (;;) {
        int number = 0;
        if (askExistingMessage(s, s.layout.modifyQuestion, number) == Choice::Back) {
            return;
        }
        StoredMessage stored = s.store.readStored(number);
        if (!stored.message) {
            reportFailure(s, s.layout.unreadable, number);
            return;
        }
        Message message = std::move(*stored.message);
        showNumberedMessage(s, number, message);
        promptAt(s, s.trainer.profile.promptRow, s.layout.phraseQuestion);
        const std::size_t phrase = static_cast<std::size_t>(readDigitKey(s.device));
        s.device.clearTextWindow();
        if (phrase > message.phrases.size()) {
            continue;
        }
        if (phrase > 0) {
            s.trainer.colour(TextColour::Value);
            s.device.printText(message.phrases[phrase - 1], true);
            s.trainer.colour(TextColour::Text);
            s.device.printText(NewPhraseText, true);
            message.phrases[phrase - 1] = s.device.readLine("", true);
        }
        if (!MessageStore::fitsReadLimit(message)) {
            reportFailure(s, s.layout.tooLarge, number);
            return;
        }
        reportOutcome(s, s.store.replaceMessage(number, message, stored.identity), number);
        return;
    }
}

void showMessage(Session& s) {
    int number = 0;
    if (askExistingMessage(s, s.layout.showQuestion, number) == Choice::Back) {
        return;
    }
    showNumberedMessage(s, number, s.store.readMessage(number));
    promptAt(s, s.layout.showPromptRow, ContinuePrompt);
    waitForAnyKey(s.device);
}

bool confirmed(Session& s) {
    return askYesNo(s.device, [&] { promptAt(s, s.trainer.profile.promptRow, ConfirmQuestion); });
}

// The last message takes the deleted one's number. It is written under its new number
// before its old file goes, so a stop at any moment loses nothing; when its old file cannot
// go, the deleted message is written back, so that no message is kept twice. Every file
// touched must still be the one read, and no message may have come after the last one.
FileOutcome removeMessage(Session& s, int number, const StoredMessage& deleted,
                          const StoredMessage& last) {
    if (number == s.count) {
        return s.store.deleteMessage(number, deleted.identity);
    }
    if (!s.store.unchangedSince(s.count, last.identity) ||
        !s.store.unchangedSince(s.count + 1, FileIdentity{})) {
        return FileOutcome::Changed;
    }
    const FileOutcome moved = s.store.replaceMessage(number, *last.message, deleted.identity);
    if (moved != FileOutcome::Done) {
        return moved;
    }
    const FileOutcome removed = s.store.deleteMessage(s.count, last.identity);
    if (removed != FileOutcome::Done) {
        s.store.writeMessage(number, *deleted.message);
    }
    return removed;
}

void reportDeletion(Session& s, int number) {
    s.device.clearTextWindow();
    s.trainer.colour(TextColour::Text);
    s.device.printText(DeletedText, false);
    s.trainer.printValue(number, false);
    s.device.printText(DeletedTail, true);
    if (number < s.count) {
        s.device.printText(MovedText, false);
        s.trainer.printValue(s.count, false);
        s.device.printText(MovedMiddle, false);
        s.trainer.printValue(number, true);
    }
    promptAt(s, s.trainer.profile.promptRow, ContinuePrompt);
    waitForAnyKey(s.device);
}

void deleteMessage(Session& s) {
    float answer = 0;
    do {
        s.device.clearTextWindow();
        answer = askWithCount(s.trainer, s.layout.deleteQuestion, s.count);
    } while (!isMessageNumber(answer, 0, s.count));
    const int number = static_cast<int>(answer);
    if (number == 0) {
        return;
    }
    // Neither the message deleted nor the one moved into its place may be one that could not
    // be read: it would be lost, or stored again without its phrases; and a message that is
    // not there is never moved over one that is.
    const StoredMessage deleted = s.store.readStored(number);
    const StoredMessage last = number < s.count ? s.store.readStored(s.count) : deleted;
    if (!deleted.message || !last.message || (number < s.count && !last.identity.present)) {
        reportFailure(s, s.layout.unreadable, deleted.message ? s.count : number);
        return;
    }
    showNumberedMessage(s, number, *deleted.message);
    if (!confirmed(s)) {
        return;
    }
    const FileOutcome outcome = removeMessage(s, number, deleted, last);
    if (outcome == FileOutcome::Done) {
        reportDeletion(s, number);
    } else if (outcome == FileOutcome::Changed) {
        reportFailure(s, s.layout.changed, number);
    } else {
        reportFailure(s, s.layout.notDeleted, number);
    }
}

} // namespace

void MessageEditor::run(Trainer& trainer) {
    for (;;) {
        trainer.device.clearTextWindow();
        trainer.colour(TextColour::Text);
        Session session(trainer);
        if (!session.listed) {
            reportFailure(session, {session.layout.notListed, ""});
            jumpTo(EntryPoint::MainMenu);
        }
        printMenu(session);
        switch (waitForMenuChoice(trainer.device)) {
        case '1':
            trainer::addMessage(session);
            break;
        case '2':
            trainer::modifyMessage(session);
            break;
        case '3':
            trainer::showMessage(session);
            break;
        case '4':
            trainer::deleteMessage(session);
            break;
        default:
            jumpTo(EntryPoint::MainMenu);
        }
    }
}

} // namespace trainer
