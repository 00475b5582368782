#pragma once
// The message boxes of the program go through one replaceable prompter, so
// that the layers below the widgets can ask the user without knowing Qt and
// tests can script the answers.
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace varuno {

enum class Answer { Ok, Cancel, Yes, No };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void ShowWarning(const std::string& text) = 0;    // title "提示信息"
  virtual Answer AskOkCancel(const std::string& text) = 0;  // title "请选择下一步操作"
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
  virtual Answer AskYesNo(const std::string& text) = 0;
};

// The prompter in use. Without one installed, warnings are written to stderr
// and questions take their first answer (Ok / Yes).
Prompter& CurrentPrompter();
// Installs a prompter; returns the previous one so a test can restore it.
std::shared_ptr<Prompter> InstallPrompter(std::shared_ptr<Prompter> prompter);

inline void ShowWarning(const std::string& text) { CurrentPrompter().ShowWarning(text); }
inline Answer AskOkCancel(const std::string& text) { return CurrentPrompter().AskOkCancel(text); }
inline Answer AskYesNoCancel(const std::string& text) { return CurrentPrompter().AskYesNoCancel(text); }
inline Answer AskYesNo(const std::string& text) { return CurrentPrompter().AskYesNo(text); }

// Records every text shown and answers from a queue (then with a default).
class ScriptedPrompter : public Prompter {
 public:
  std::vector<std::string> shown;
  std::deque<Answer> answers;
  Answer fallback = Answer::Cancel;

  void ShowWarning(const std::string& text) override { shown.push_back(text); }
  Answer AskOkCancel(const std::string& text) override { return Next(text); }
  Answer AskYesNoCancel(const std::string& text) override { return Next(text); }
  Answer AskYesNo(const std::string& text) override { return Next(text); }

 private:
  Answer Next(const std::string& text) {
    shown.push_back(text);
    if (answers.empty()) return fallback;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Installs a prompter for the lifetime of the guard.
class PrompterScope {
 public:
  explicit PrompterScope(std::shared_ptr<Prompter> p) : previous_(InstallPrompter(std::move(p))) {}
  ~PrompterScope() { InstallPrompter(previous_); }
  PrompterScope(const PrompterScope&) = delete;
  PrompterScope& operator=(const PrompterScope&) = delete;

 private:
  std::shared_ptr<Prompter> previous_;
};

}  // namespace varuno
