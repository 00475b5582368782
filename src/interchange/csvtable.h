#pragma once
// Schedule tables as CSV: one work a row, the columns found by their header
// (code, name, duration in days, predecessors such as "3,5FS+2", start no
// earlier than, person in charge, completion, outline folder), in UTF-8 or
// GBK, separated by commas, semicolons or tabs.
#include <string>
#include <string_view>

#include "interchange/table.h"

namespace varuno {

// Reads a table. `startDate` ("yyyy-mm-dd", may be empty) is day 0 for the
// dates of the start column; when it is empty the earliest such date is
// taken. False with `error` naming the row (or the header) on bad input;
// `out` is then left unchanged.
bool ReadCsvTable(std::string_view bytes, const std::string& startDate, TScheduleTable& out,
                  std::string& error);

// Writes a table in the form the reader reads: UTF-8 with a byte-order mark
// (so that spreadsheets take it as UTF-8), comma-separated, CR LF lines.
std::string WriteCsvTable(const TScheduleTable& table);

// Parses one predecessor item ("12", "12FS+3", "A2 SS", "7FS-1d") against the
// set of known codes. False when no known code starts the item or the rest
// is not a link type and lag.
bool ParsePredecessorItem(std::string_view item, const std::vector<std::string>& knownSorted,
                          TTableLink& link);

}  // namespace varuno
