#include "cli/planio.h"

#include <algorithm>
#include <filesystem>

#include "base/atomicfile.h"

namespace varuno::cli {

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
    if (!ReadWholeFile(path, text, 1u << 30, &error)) return false;
    if (!PlanFromJson(text, plan, error)) {
      error = path + ": " + error;
      return false;
    }
    kind = JsonKind::Plan;
    // The document says what it describes.
    if (text.find("\"kind\": \"defaults\"") != std::string::npos) kind = JsonKind::Defaults;
    if (text.find("\"kind\": \"params\"") != std::string::npos) kind = JsonKind::Params;
    version = plan.VersionRead(fmPlan).Version;
    return true;
  }
  FileMode mode = form == FileForm::Defaults ? fmDefaults : form == FileForm::Params ? fmParams : fmPlan;
  if (!plan.LoadFromFile(path, mode)) {
    error = plan.LastError().empty() ? path + ": not a plan file" : plan.LastError();
    return false;
  }
  kind = form == FileForm::Defaults ? JsonKind::Defaults
         : form == FileForm::Params ? JsonKind::Params
                                    : JsonKind::Plan;
  version = plan.VersionRead(mode).Version;
  return true;
}

bool SaveAny(const std::string& path, TPlan& plan, JsonKind kind, int version, std::string& error) {
  switch (FormOf(path)) {
    case FileForm::Json:
      if (!WriteFileAtomically(path, PlanToJson(plan, kind, version), &error)) return false;
      return true;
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
  error = plan.LastError();
  return false;
}

}  // namespace varuno::cli
