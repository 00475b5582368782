#pragma once
// The error log "Except.log" in the program folder. Each line holds the date
// and time, "---" and the message.
#include <exception>
#include <string>

namespace varuno {

void AppendToLog(const std::string& message);
// Writes "在" + operation + "中出现以下错误" + message.
void LogError(const std::string& operation, const std::string& message);

// Runs `body`; an exception is written to the log under `operation` and
// `neutral` is returned instead.
template <class F, class R>
R Guarded(const std::string& operation, R neutral, F&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    LogError(operation, e.what());
  } catch (...) {
    LogError(operation, "unknown exception");
  }
  return neutral;
}

}  // namespace varuno
