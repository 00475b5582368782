#include "base/errorlog.h"

#include <cstdio>
#include <ctime>

#include "base/programfolder.h"

namespace varuno {

void AppendToLog(const std::string& message) {
  std::string path = ProgramFolder() + "Except.log";
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return;  // the log is best effort: nothing else may fail because of it
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(f, "%s---%s\n", stamp, message.c_str());
  std::fclose(f);
}

void LogError(const std::string& operation, const std::string& message) {
  AppendToLog("在" + operation + "中出现以下错误" + message);
}

}  // namespace varuno
