/*
 * Reads and writes the resource list as a flat run of records, each of three short strings
 * followed by a separator byte. Reading stops at a separator of 4, at the end of the data, or at a
 * record cut short. Writing replaces the target atomically.
 */
#include "model/resfile.h"

#include "base/atomicfile.h"
#include "model/binio.h"

namespace varuno {

bool ReadResFile(const std::string& path, std::vector<TResRecord>& records) {
  records.clear();
  std::string data;
  if (!ReadWholeFile(path, data, 64u << 20)) return false;
  ByteReader in(data);
  while (in.remaining() > 0) {
    TResRecord r;
    r.ResCode = in.ShortString(limits::kResCode);
    r.ResName = in.ShortString(limits::kResName);
    r.ResUnit = in.ShortString(limits::kResUnit);
    if (!in.ok()) break;  // cut short inside a record: keep what came before
    records.push_back(std::move(r));
    if (in.remaining() == 0) break;
    // Any separator other than 4 means another record follows; data ending right after a record
    // also ends the list.
    if (in.U8() == 4) break;
  }
  return true;
}

bool WriteResFile(const std::string& path, const std::vector<TResRecord>& records, std::string* error) {
  ByteWriter out;
  if (records.empty()) {
    out.Raw(std::string_view("\0\0\0\4", 4));
  } else {
    for (std::size_t i = 0; i < records.size(); ++i) {
      out.ShortString(records[i].ResCode, limits::kResName);
      out.ShortString(records[i].ResName, limits::kResName);
      out.ShortString(records[i].ResUnit, limits::kResName);
      out.U8(i + 1 == records.size() ? 4 : 0);
    }
  }
  return WriteFileAtomically(path, out.bytes(), error);
}

}  // namespace varuno
