// The runner looks for a text on the grid only when the grid's change count has moved, so
// every way the cells can change must move it, and what leaves them alone must not.
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace trainer::testing {
namespace {

TEST(TextChanges, EveryChangeOfTheCellsIsCountedAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(DeviceLayer&)> act;
        bool changesText;
    };
    const std::array<Case, 13> cases{{
        {"print", [](DeviceLayer& d) { d.printText("ciao", false); }, true},
        {"spaces", [](DeviceLayer& d) { d.printSpaces(3); }, true},
        {"a line end that scrolls", [](DeviceLayer& d) { d.printText("", true); }, true},
        {"clear the window", [](DeviceLayer& d) { d.clearTextWindow(); }, true},
        {"clear the screen", [](DeviceLayer& d) { d.clearScreen(); }, true},
        {"screen mode", [](DeviceLayer& d) { d.setScreenMode(); }, true},
        {"a box over text",
         [](DeviceLayer& d) {
             d.fillBox({0, 0}, {63, 7}, 2);
         },
         true},
        {"a filled viewport",
         [](DeviceLayer& d) {
             d.setGraphicsViewport({0, 8}, {639, 15}, 1);
         },
         true},
        {"colours", [](DeviceLayer& d) { d.setColor(4, 1); }, false},
        {"the cursor", [](DeviceLayer& d) { d.locate(3, 7); }, false},
        {"the window", [](DeviceLayer& d) { d.setTextWindow(2, 10); }, false},
        {"a line",
         [](DeviceLayer& d) {
             d.line({0, 200}, {100, 200}, 3);
         },
         false},
        {"a pixel",
         [](DeviceLayer& d) {
             d.setPixel({5, 300}, 3);
         },
         false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        m.device.setTextWindow(1, 2);
        m.device.printText("x", true);
        m.device.printText("x", false); // the cursor on the window's last row
        const std::uint64_t before = m.device.textChanges();
        c.act(m.device);
        EXPECT_EQ(m.device.textChanges() != before, c.changesText);
    }
}

} // namespace
} // namespace trainer::testing
