/*
 * Chooses a file's form from its name and loads or saves plans in that form, turning reader errors
 * into one line that names the path once. It also maps a schedule result to the exit status shared
 * by the commands and prints the computation's message. `CheckedStatus` computes a copy, so
 * commands that do not compute still report the same status.
 */
#include "cli/planio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/atomicfile.h"
#include "cli/command.h"

namespace varuno::cli {

// Matching ignores case, and the full name is tested before the extension, so "PERT.DAT" is
// defaults while "Plan.SPT" is a plan.
FileForm FormOf(const std::string& path) {
  std::filesystem::path p(path);
  std::string name = p.filename().string();
  std::string ext = p.extension().string();
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  name = lower(name);
  ext = lower(ext);
  if (name == "pert.dat") return FileForm::Defaults;
  if (ext == ".ss") return FileForm::Params;
  if (ext == ".json") return FileForm::Json;
  if (ext == ".spt" || ext == ".spex") return FileForm::Plan;
  return FileForm::Unknown;
}

bool LoadAny(const std::string& path, TPlan& plan, JsonKind& kind, int& version, std::string& error) {
  FileForm form = FormOf(path);
  if (form == FileForm::Unknown) {
    error = path + ": unknown kind of file (use .spt, .spex, .ss, pert.dat or .json)";
    return false;
  }
  if (form == FileForm::Json) {
    std::string text;
    // JSON text is read whole under the `kJsonMaxFileBytes` limit; the parser reports which kind
    // of document it read.
    if (!ReadWholeFile(path, text, kJsonMaxFileBytes, &error)) return false;
    JsonKind read = JsonKind::Plan;
    if (!PlanFromJson(text, plan, error, &read)) {
      error = path + ": " + error;
      return false;
    }
    // `kind` and `version` are set only on success; JSON takes its version from the plan form.
    kind = read;
    version = plan.VersionRead(fmPlan).Version;
    return true;
  }
  FileMode mode = form == FileForm::Defaults ? fmDefaults : form == FileForm::Params ? fmParams : fmPlan;
  if (!plan.LoadFromFile(path, mode)) {
    // The reader's messages name the path already.
    const std::string& last = plan.LastError();
    // An empty reader message gets a generic one; the path is prefixed only when the message lacks
    // it.
    if (last.empty())
      error = path + ": not a plan file";
    else
      error = last.find(path) == std::string::npos ? path + ": " + last : last;
    return false;
  }
  kind = form == FileForm::Defaults ? JsonKind::Defaults
         : form == FileForm::Params ? JsonKind::Params
                                    : JsonKind::Plan;
  version = plan.VersionRead(mode).Version;
  return true;
}

bool IsPlanOutput(const std::string& path) {
  const FileForm form = FormOf(path);
  return form == FileForm::Plan || form == FileForm::Json;
}

// Ok, Empty and NodesMoved give 0; every other status gives 2.
int ExitCodeOf(const ScheduleResult& result) {
  switch (result.status) {
    case ScheduleStatus::Ok:
    case ScheduleStatus::Empty:
    case ScheduleStatus::NodesMoved:  // repaired, computed, and said so
      return kExitOk;
    default:
      return kExitPlan;
  }
}

void ReportSchedule(const std::string& path, const ScheduleResult& result) {
  const std::string message = result.Message();
  // A result with no message prints nothing.
  if (message.empty()) return;
  if (result.stopped())
    std::fprintf(stderr, "varuno-cli: %s: %s\n", path.c_str(), message.c_str());
  else
    std::fprintf(stderr, "varuno-cli: warning: %s: %s\n", path.c_str(), message.c_str());
}

int CheckedStatus(const std::string& path, const TPlan& plan) {
  TPlan copy;
  // The computation runs on a copy, so the caller's plan is left as it was.
  CopyPlan(plan, copy);
  const ScheduleResult result = ComputeSchedule(copy);
  ReportSchedule(path, result);
  return ExitCodeOf(result);
}

bool SaveAny(const std::string& path, TPlan& plan, JsonKind kind, int version, std::string& error) {
  error.clear();
  switch (FormOf(path)) {
    case FileForm::Json:
      // A JSON write reports through `error`; the other forms report through the plan's last
      // error, taken at the end.
      if (WriteFileAtomically(path, PlanToJson(plan, kind, version), &error)) return true;
      break;
    case FileForm::Plan:
      if (plan.SaveToFile(path, fmPlan)) return true;
      break;
    case FileForm::Defaults:
      if (plan.SaveToFile(path, fmDefaults)) return true;
      break;
    case FileForm::Params:
      if (plan.SaveToFile(path, fmParams)) return true;
      break;
    case FileForm::Unknown:
      error = path + ": unknown kind of file (use .spt, .spex, .ss, pert.dat or .json)";
      return false;
  }
  if (error.empty()) error = plan.LastError();
  // The path is added only when the message does not name it already.
  if (error.find(path) == std::string::npos) error = path + ": " + error;
  return false;
}

}  // namespace varuno::cli
