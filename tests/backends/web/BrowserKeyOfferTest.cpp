#include "backends/web/BrowserKeyOffer.h"
#include "backends/web/BrowserKeyboard.h"
#include "device/KeyOffer.h"
#include "device/ScanCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trainer {
namespace {

// A key put on the screen sends what browserKeyOf names; the program must get from it the
// press the PC's own key makes, unshifted, for every key of the keyboard.
TEST(BrowserKeyOfferTest, EveryOfferedKeyArrivesAsThePressOfItsPcKey) {
    for (const KeyCap& cap : PcKeyboard) {
        SCOPED_TRACE(cap.name.empty() ? std::string(1, static_cast<char>(cap.character))
                                      : std::string(cap.name));
        std::optional<BrowserKeyName> name = browserKeyOf(cap.scanCode);
        ASSERT_TRUE(name);
        std::optional<KeyEvent> press = BrowserKeyboard::press({name->code, name->key, 0});
        ASSERT_TRUE(press);
        EXPECT_EQ(press->scanCode, cap.scanCode);
        EXPECT_EQ(press->character, cap.character);
        EXPECT_FALSE(press->shift || press->ctrl || press->alt);
    }
    EXPECT_FALSE(browserKeyOf(0x00));
    EXPECT_FALSE(browserKeyOf(0x7F));
}

// Characters from a text field have no physical key: they come as the US keyboard's key
// typing them, so that the program cannot tell them from typed ones.
TEST(BrowserKeyOfferTest, CharactersOfATextFieldComeAsTheKeysTypingThem) {
    struct Case {
        const char* character;
        int expected;
        int scanCode;
        bool shift;
    };
    const std::vector<Case> cases{
        {"a", 'a', 0x1E, false}, {"A", 'A', 0x1E, true},       {"1", '1', 0x02, false},
        {" ", ' ', 0x39, false}, {"?", '?', 0x35, true},       {".", '.', 0x34, false},
        {"-", '-', 0x0C, false}, {"\xC3\xA8", 0x8A, 0, false}, // è: no US key types it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        std::optional<KeyEvent> press = BrowserKeyboard::press({"", c.character, 0});
        ASSERT_TRUE(press);
        EXPECT_EQ(press->character, c.expected);
        EXPECT_EQ(press->scanCode, c.scanCode);
        EXPECT_EQ(press->shift, c.shift);
    }
}

TEST(BrowserKeyOfferTest, TheOfferReachesThePageAsCodeAndKeyLines) {
    EXPECT_EQ(
        browserOfferText(KeyOffer::of({"s", "Return", "F1", "Space", "Esc", "-", "Up"})),
        "KeyS\ts\nEnter\tEnter\nF1\tF1\nSpace\t \nEscape\tEscape\nMinus\t-\nArrowUp\tArrowUp\n");
    EXPECT_EQ(browserOfferText(KeyOffer::everyKey()), "");
}

} // namespace
} // namespace trainer
