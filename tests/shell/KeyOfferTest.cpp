/*
 * Checks which keys the program says it would take at a given moment. The first test looks at
 * KeyOffer alone, the next two walk the program through its screens and compare the device's offer
 * at each stop, and the last ones record what the device passes on to the platform. Offers are
 * compared as short texts made by described(). A device gathers changes from scoped offers and hot
 * keys and reports them at its next sleep, so those tests sleep before they count.
 */
#include "device/KeyOffer.h"
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScanCodes.h"
#include "device/ScreenProfiles.h"
#include "support/FlowSession.h"
#include "support/MessageFiles.h"

#include <gtest/gtest.h>

#include <functional>

#include <stdexcept>
#include <string>
#include <vector>

namespace trainer::testing {
namespace {

// "s n F1": the keys by name or character, in the order offered; "*" for every key, and
// "line" when a typed line is wanted.
std::string described(const KeyOffer& offer) {
    // The order is that of the offer, not of the keyboard table: the outer loop goes over the
    // offer's scan codes and the inner one just finds the name. A key without a name is written as
    // its character.
    std::string text = offer.everyKeyWanted() ? "*" : "";
    text += offer.typedLineWanted() ? (text.empty() ? "line" : " line") : "";
    for (std::uint8_t scanCode : offer.scanCodes()) {
        for (const KeyCap& cap : PcKeyboard) {
            if (cap.scanCode == scanCode) {
                text += text.empty() ? "" : " ";
                text += cap.name.empty() ? std::string(1, static_cast<char>(cap.character))
                                         : std::string(cap.name);
            }
        }
    }
    return text;
}

TEST(KeyOfferTest, KeysByCharacterOrNameInOrderOnceEach) {
    EXPECT_EQ(described(KeyOffer::of({".", "-", "Return", "p", "Esc"})), ". - Return p Esc");
    EXPECT_EQ(described(KeyOffer::ofCharacters("dDnN")), "d n"); // one key types both cases
    // Joining keeps the first place of a key both sides have: 1 2 joined with 2 F1 gives 1 2 F1.
    EXPECT_EQ(described(KeyOffer::ofCharacters("12").with(KeyOffer::of({"2", "F1"}))), "1 2 F1");
    EXPECT_EQ(described(KeyOffer::typedLine()), "line Return Backspace");
    // A key named beside "every key" stays in the list.
    EXPECT_EQ(described(KeyOffer::everyKey().with(KeyOffer::of({"r"}))), "* r");
    EXPECT_EQ(described(KeyOffer{}), "");
    EXPECT_THROW(KeyOffer::of({"Enter"}), std::invalid_argument); // the PC's name is Return
    // A character that no key types is refused, not skipped.
    EXPECT_THROW(KeyOffer::ofCharacters("\x8a"), std::invalid_argument);
}

// What each wait of the program offers, hot keys that are on included: while the scouts key
// their answer, r and Esc are not the transmission's, and Esc is keying's own.
TEST(KeyOfferTest, EachWaitOffersTheKeysItTakes) {
    FlowSession s(Edition::Hi);
    // Ten letters of one dot each, so the transmission the script waits through is short.
    s.directory.write("messaggi.1", fileBytes({"eeeeeeeeee"}));
    // Builds a check to be run later, in the middle of a sleep. The text is captured by value
    // because the parameter is gone by then; the session outlives the run and is held by
    // reference.
    auto offerIs = [&](const std::string& expected) {
        return
            [&s, expected] { EXPECT_EQ(described(s.device.keyOffer()), expected) << s.screen(); };
    };
    // A stop is an until or a short wait, and the check after it sees the offer of the wait the
    // program is then in. The wait's own keys come first and the hot keys after them, which is why
    // F1 ends the lists of the menus and questions. In the pause Esc is missing too, as keying's
    // offer does not hold there, and it returns when Space ends the pause.
    s.script({"until -.../"})
        .then(offerIs("Space"))
        .script({"key Space", "until Termine trasmissioni"})
        .then(offerIs("1 2 3 4 5 F1"))
        .script({"key 3", "until Suono"})
        .then(offerIs("1 0 Return F1"))
        .script({"key Return", "until Trascrizione", "key Return", "until Velocita"})
        .then(offerIs("1 2 3 4 5 6 7 8 9 Return F1"))
        .script({"key Return", "until diurna"})
        .then(offerIs("d n Return F1"))
        .script({"key Return", "until Termine trasmissioni", "key 1", "until Vuoi scegliere"})
        .then(offerIs("s n F1"))
        .script({"key s", "until Quale vuoi"})
        .then(offerIs("line Return Backspace F1"))
        .script({"type 1", "key Return", "until Pronto a trasmettere"})
        .then(offerIs("Space Esc 1 2 3 4 5 6 7 8 9 r F1"))
        .script({"key Space", "wait 0.5"})
        .then(offerIs("Esc 1 2 3 4 5 6 7 8 9 r F1"))
        .script({"until rispondere"})
        .then(offerIs("Space Esc 1 2 3 4 5 6 7 8 9 r F1"))
        .script({"key Space", "wait 0.2"})
        .then(offerIs(". - Return p Esc 1 2 3 4 5 6 7 8 9 F1"))
        .script({"key p", "until Pausa"})
        .then(offerIs("Space 1 2 3 4 5 6 7 8 9 F1"))
        .script({"key Space", "wait 0.2"})
        .then(offerIs(". - Return p Esc 1 2 3 4 5 6 7 8 9 F1"))
        .script({"key Return", "until Vuoi sapere"})
        .then(offerIs("s n 1 2 3 4 5 6 7 8 9 F1"));
    EXPECT_EQ(s.runProgram(), FlowSession::End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

TEST(KeyOfferTest, TheEditorOffersItsMenuAndTypedLines) {
    FlowSession s(Edition::Lo);
    auto offerIs = [&](const std::string& expected) {
        return
            [&s, expected] { EXPECT_EQ(described(s.device.keyOffer()), expected) << s.screen(); };
    };
    // Key 4 of the main menu leads to the editor, whose own menu has five keys. Adding a text then
    // asks for a typed line, with the same offer as the choice of a message.
    s.script({"key Space", "until Termine trasmissioni", "key 4", "until Aggiungi"})
        .then(offerIs("1 2 3 4 5 F1"))
        .script({"key 1", "wait 0.5"})
        .then(offerIs("line Return Backspace F1"))
        .script({"type ciao", "key Return", "key Return", "wait 0.5"});
    EXPECT_EQ(s.runProgram(), FlowSession::End::ScriptDone);
    EXPECT_EQ(s.stepsLeft(), 0);
}

// A recording of what the platform is told.
class OfferRecorder : public HeadlessPlatform {
  public:
    // Keeps a copy of each offer in the order told, so its size counts the calls and back() is the
    // latest.
    void offerKeys(const KeyOffer& offer) override { told.push_back(offer); }
    std::vector<KeyOffer> told;
};

TEST(KeyOfferTest, ThePlatformIsToldAtTheNextSleepOnlyWhatChanged) {
    OfferRecorder platform;
    DeviceLayer device(profileOf(Edition::Hi), platform, ".");
    device.idle();
    ASSERT_EQ(platform.told.size(), 1U);
    EXPECT_TRUE(platform.told.back().everyKeyWanted()) << "nothing offered: every key";
    {
        // The offer lasts as long as this object. It needs a name: a temporary would be gone
        // before the next sleep.
        const OfferedKeys yesNo(device, KeyOffer::of({"s", "n"}));
        EXPECT_EQ(platform.told.size(), 1U) << "told only when the program sleeps";
        device.idle();
        // The second sleep has nothing new to tell, so the count stays at 2.
        device.idle();
        ASSERT_EQ(platform.told.size(), 2U) << "told once";
        EXPECT_EQ(platform.told.back(), KeyOffer::of({"s", "n"}));
        // 0x13 is 19, the scan code of r; defining the key alone does not offer it, enabling does.
        device.defineHotKey(3, 0x13, HotKeyStates::Any);
        device.enableHotKey(3);
        device.idle();
        ASSERT_EQ(platform.told.size(), 3U) << "a hot key switched on is offered";
        EXPECT_EQ(platform.told.back(), KeyOffer::of({"s", "n", "r"}));
        // Switched off just before the block ends. Both changes fall between two sleeps, so they
        // make one message, the fourth.
        device.disableHotKey(3);
    }
    device.idle();
    ASSERT_EQ(platform.told.size(), 4U);
    EXPECT_TRUE(platform.told.back().everyKeyWanted()) << "the offer before comes back";
}

// Every kind of sleep tells the platform an offer changed since the last one, before it
// sleeps: the course's timed waits (idleUntil) as much as the key waits.
TEST(KeyOfferTest, EverySleepTellsAChangedOffer) {
    // One way to sleep, with its name for the failure messages.
    struct Case {
        const char* sleep;
        std::function<void(DeviceLayer&)> run;
    };
    const Case cases[] = {
        {"idle", [](DeviceLayer& d) { d.idle(); }},
        {"idleUntil", [](DeviceLayer& d) { d.idleUntil(d.now() + 3 * PitUnitsPerTick); }},
        {"idleUntilKey", [](DeviceLayer& d) { d.idleUntilKey(); }},
        {"idleUntilDue", [](DeviceLayer& d) { d.idleUntilDue(d.now() + 5 * PitUnitsPerTick); }},
    };
    for (const Case& c : cases) {
        // A new platform and device for each way, so that the count starts from 0 and no earlier
        // offer is remembered.
        OfferRecorder platform;
        DeviceLayer device(profileOf(Edition::Hi), platform, ".");
        // The first sleep uses up the message a new device sends, so the second count can come
        // from the changed offer alone.
        c.run(device);
        ASSERT_EQ(platform.told.size(), 1U) << c.sleep;
        const OfferedKeys space(device, KeyOffer::of({"Space"}));
        c.run(device);
        ASSERT_EQ(platform.told.size(), 2U) << c.sleep;
        EXPECT_EQ(platform.told.back(), KeyOffer::of({"Space"})) << c.sleep;
    }
}

} // namespace
} // namespace trainer::testing
