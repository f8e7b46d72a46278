#pragma once

namespace trainer {

struct Trainer;

class MessageEditor {
  public:
    [[noreturn]] static void run(Trainer& trainer); // "5" ends it at the main menu
    static void addMessage(Trainer& trainer);
    static void modifyMessage(Trainer& trainer);
    static void showMessage(Trainer& trainer);
    static void deleteMessage(Trainer& trainer);
};

} // namespace trainer
