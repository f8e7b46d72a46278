#pragma once

namespace trainer {

struct Trainer;

// Main menu. Flows never call these to go back to the menu: they jumpTo(EntryPoint::...),
// and the program loop calls them.
class MainMenu {
  public:
    [[noreturn]] static void show(Trainer& trainer);
    [[noreturn]] static void redrawAndShow(Trainer& trainer);
};

} // namespace trainer
