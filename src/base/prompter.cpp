/*
 * Keeps the current prompter in one shared slot, which starts as a console prompter;
 * InstallPrompter swaps it and returns the previous one, so a scope can put it back.
 */
#include "base/prompter.h"

#include <cstdio>

namespace varuno {
namespace {

class ConsolePrompter : public Prompter {
 public:
  void ShowWarning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  Answer AskOkCancel(const std::string& text) override { return Say(text, Answer::Ok); }
  Answer AskYesNoCancel(const std::string& text) override { return Say(text, Answer::Yes); }
  Answer AskYesNo(const std::string& text) override { return Say(text, Answer::Yes); }

 private:
  Answer Say(const std::string& text, Answer a) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return a;
  }
};

std::shared_ptr<Prompter>& Slot() {
  static std::shared_ptr<Prompter> p = std::make_shared<ConsolePrompter>();
  return p;
}
}  // namespace

Prompter& CurrentPrompter() { return *Slot(); }

std::shared_ptr<Prompter> InstallPrompter(std::shared_ptr<Prompter> prompter) {
  // The copy keeps the previous prompter alive after the slot is replaced.
  auto previous = Slot();
  // A null prompter installs a fresh console one, so CurrentPrompter always has an object to
  // dereference.
  Slot() = prompter ? std::move(prompter) : std::make_shared<ConsolePrompter>();
  return previous;
}

}  // namespace varuno
