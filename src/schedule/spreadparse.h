#pragma once
// Parsing of the spread list text "#day#n*id$kind...".
#include <string>
#include <vector>

namespace varuno {

struct SpreadEntry {
  long long time = 0;
  long long steps = 0;
  long long id = 0;
  long long kind = 0;
};

// False when some entry misses a part or a part is not an integer.
bool ParseSpreadList(const std::string& list, std::vector<SpreadEntry>& entries);

}  // namespace varuno
