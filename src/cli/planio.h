#pragma once
// Loading and saving any of the forms the tool reads and writes, chosen by
// the file name: ".spt"/".spex" plans, "pert.dat" defaults, ".ss" parameter
// files and ".json" documents.
#include <string>

#include "model/plan.h"
#include "model/planjson.h"

namespace varuno::cli {

enum class FileForm { Plan, Defaults, Params, Json, Unknown };

FileForm FormOf(const std::string& path);
// Loads into `plan`; on failure `error` holds one line for the user.
bool LoadAny(const std::string& path, TPlan& plan, JsonKind& kind, int& version, std::string& error);
bool SaveAny(const std::string& path, TPlan& plan, JsonKind kind, int version, std::string& error);

}  // namespace varuno::cli
