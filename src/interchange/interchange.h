#pragma once
// Import and export of whole schedules: a CSV table or an MS Project XML
// file becomes a drawn, computed plan; a plan becomes a table or an MS
// Project XML file again. The file kind goes by the extension (".csv",
// ".txt" for tab-separated tables, ".xml").
//
// Every function leaves its output untouched when it fails, and says why in
// `error` (one line naming the row, task or element at fault).
#include <string>

#include "interchange/network.h"
#include "interchange/table.h"
#include "model/plan.h"

namespace varuno {

enum class TableFormat { Csv, ProjectXml, Unknown };
TableFormat TableFormatOf(const std::string& path);

// Reads a table file into a schedule table (no network yet). `startDate`
// may be empty (see ReadCsvTable).
bool ReadTableFile(const std::string& path, const std::string& startDate, TScheduleTable& table,
                   std::string& error);

// A new plan from a table file: reads it, builds and places the network and
// computes it into `out` (whose settings are kept). `stats` may be null.
bool ImportTable(const std::string& path, TPlan* out, std::string* error, TNetworkStats* stats = nullptr,
                 const std::string& startDate = {});

// Adds the works of a table file to an existing plan: the imported network
// is placed below the plan's rows, dated from the plan's start date, with
// fresh work and node IDs, and the plan is recomputed. The caller takes the
// undo snapshot before and rebuilds the chart after. `out` is unchanged on
// failure.
bool ImportTableInto(const std::string& path, TPlan* plan, std::string* error,
                     TNetworkStats* stats = nullptr);
// The same with a plan already built (by ImportTable or BuildNetwork).
bool AppendPlan(const TPlan& imported, TPlan& plan, std::string* error);

// The schedule of a plan as a table: every work but dummies and lag works,
// each with the works before it through dummies (lag works become lags),
// start constraints, person in charge, completion and outline folder.
TScheduleTable PlanToTable(const TPlan& plan);

// Writes a plan as a CSV table or an MS Project XML file, by extension,
// through a temporary file (the old file stays on failure).
bool ExportTable(const TPlan& plan, const std::string& path, std::string* error);

}  // namespace varuno
