/*
 * Reads a spread list of entries "#time#steps*id$kind" into SpreadEntry records, parsing each part
 * with ParseInt. An empty list gives no entries and succeeds. Any malformed entry fails the whole
 * call.
 */
#include "schedule/spreadparse.h"

#include <charconv>

namespace varuno {

namespace {
// Succeeds only when the whole range [from, to) is one integer. An empty range, trailing
// characters or overflow fail; for example "12x" stops at 'x', so p != e.
bool ParseInt(const std::string& text, std::size_t from, std::size_t to, long long& out) {
  if (from >= to || to > text.size()) return false;
  const char* b = text.data() + from;
  const char* e = text.data() + to;
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}
}  // namespace

bool ParseSpreadList(const std::string& list, std::vector<SpreadEntry>& entries) {
  entries.clear();
  if (list.empty()) return true;
  if (list[0] != '#') return false;
  std::size_t pos = 0;
  while (pos < list.size()) {
    // "#" day "#" n "*" id "$" kind
    std::size_t h2 = list.find('#', pos + 1);
    if (h2 == std::string::npos) return false;
    std::size_t star = list.find('*', h2 + 1);
    std::size_t dollar = list.find('$', h2 + 1);
    std::size_t next = list.find('#', h2 + 1);
    if (next == std::string::npos) next = list.size();
    // An entry needs '*' before '$', and both before the next '#' or the end. For example
    // "#3#2*7$1" gives time 3, steps 2, id 7, kind 1.
    if (star == std::string::npos || dollar == std::string::npos || star > dollar || dollar > next)
      return false;
    SpreadEntry e;
    if (!ParseInt(list, pos + 1, h2, e.time) || !ParseInt(list, h2 + 1, star, e.steps) ||
        !ParseInt(list, star + 1, dollar, e.id) || !ParseInt(list, dollar + 1, next, e.kind))
      return false;
    entries.push_back(e);
    pos = next;
  }
  return true;
}

}  // namespace varuno
