#pragma once
// Loading and saving any of the forms the tool reads and writes, chosen by
// the file name: ".spt"/".spex" plans, "pert.dat" defaults, ".ss" parameter
// files and ".json" documents.
#include <string>

#include "model/plan.h"
#include "model/planjson.h"
#include "schedule/schedule.h"

namespace varuno::cli {

enum class FileForm { Plan, Defaults, Params, Json, Unknown };

FileForm FormOf(const std::string& path);
// Loads into `plan`; on failure `error` holds one line for the user.
bool LoadAny(const std::string& path, TPlan& plan, JsonKind& kind, int& version, std::string& error);
// Saves by the name's kind; on failure `error` holds one line naming the path once.
bool SaveAny(const std::string& path, TPlan& plan, JsonKind kind, int version, std::string& error);

// True for the names a whole plan is written under: .spt, .spex and .json.
bool IsPlanOutput(const std::string& path);
// The exit status a computed plan gives, the same in every command.
int ExitCodeOf(const ScheduleResult& result);
// The computation's message as one line on stderr naming the plan's path
// (as an error when the plan was not computed, else as a warning).
void ReportSchedule(const std::string& path, const ScheduleResult& result);
// For the commands that do not compute (dump, convert): computes a copy of
// the plan, reports what the computation would say, and gives the exit
// status compute and render give for the same plan. The plan is unchanged.
int CheckedStatus(const std::string& path, const TPlan& plan);

}  // namespace varuno::cli
