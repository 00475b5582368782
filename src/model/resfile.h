#pragma once
// The resource database file "res.kys": records of three short strings
// (code, name, unit) each followed by a separator byte, 0 when another record
// follows and 4 after the last.
#include <string>
#include <vector>

#include "model/records.h"

namespace varuno {

// Reads every record; false when the file cannot be opened. A file cut short
// inside a record keeps the records before it.
bool ReadResFile(const std::string& path, std::vector<TResRecord>& records);
// Writes the records (an empty list as one record of three empty strings)
// through a temporary file renamed over the target; on failure the old file
// is untouched and `error` says why.
bool WriteResFile(const std::string& path, const std::vector<TResRecord>& records,
                  std::string* error = nullptr);

}  // namespace varuno
