#pragma once

namespace trainer {

struct Trainer;

// Main menu. Flows never call these to go back to the menu: they jumpTo(EntryPoint::...),
// and the program loop calls them.
namespace MainMenu {

[[noreturn]] void show(Trainer& trainer);
[[noreturn]] void redrawAndShow(Trainer& trainer);

} // namespace MainMenu

} // namespace trainer
