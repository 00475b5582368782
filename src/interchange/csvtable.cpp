/*
 * Reads a schedule table from CSV bytes and writes one back as CSV text. ReadCsvTable decodes the
 * bytes, picks the separator from the header line and splits the text with SplitCsv. It then maps
 * header cells to columns through NormalizeHeader and ColumnOf, and fills the table in three
 * passes over the data rows: plain cells first, then start constraints, which need a base date
 * that may come from any row, then predecessors, which need every code to be known. Every error
 * message starts with the Row label of the source line it concerns. WriteCsvTable writes the same
 * columns in the order of ColumnCaption, and its start column is shaped so that a re-read finds
 * the same base date.
 */
#include "interchange/csvtable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "base/dates.h"
#include "interchange/textcodec.h"

namespace varuno {

// Any value outside the four named cases, such as an integer cast to LinkType, comes out as "FS".
const char* LinkTypeName(LinkType type) {
  switch (type) {
    case LinkType::FS:
      return "FS";
    case LinkType::SS:
      return "SS";
    case LinkType::FF:
      return "FF";
    case LinkType::SF:
      return "SF";
  }
  return "FS";
}

namespace {

// Strips ASCII blanks from both ends first, then the three-byte sequence below from either end as
// often as it repeats there.
std::string Trim(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  // Full-width spaces around a cell are as good as none.
  std::string t(s.substr(b, e - b));
  const std::string ideo = "\xE3\x80\x80";
  while (t.size() >= 3 && t.compare(0, 3, ideo) == 0) t.erase(0, 3);
  while (t.size() >= 3 && t.compare(t.size() - 3, 3, ideo) == 0) t.erase(t.size() - 3);
  return t;
}

// Row turns a 1-based source line into the label that every error message begins with.
std::string Row(int line) { return "第" + std::to_string(line) + "行"; }

// Splits CSV text into records of cells; `lines` gets the line each record
// starts on. Quoted cells may hold separators, quotes ("") and line breaks.
bool SplitCsv(const std::string& text, char sep, std::vector<std::vector<std::string>>& records,
              std::vector<int>& lines, std::string& error) {
  std::vector<std::string> record;
  std::string cell;
  // quoted is true while inside quotes; cellWasQuoted makes the finished cell be kept as written
  // instead of trimmed. line counts every break, including those inside quotes, and recordLine
  // holds the line the current record began on.
  bool quoted = false, cellWasQuoted = false;
  int line = 1, recordLine = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a quote closes the quoting unless another quote follows. Text after the
      // closing quote joins the same cell, so "ab"c gives abc, and it is not trimmed.
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    // A quote opens quoting only when the cell so far is blank, and clear() drops that leading
    // blank. A quote in the middle of a cell, as in 5"x, stays an ordinary character.
    if (c == '"' && Trim(cell).empty()) {
      quoted = true;
      cellWasQuoted = true;
      cell.clear();
    } else if (c == sep) {
      record.push_back(cellWasQuoted ? cell : Trim(cell));
      cell.clear();
      cellWasQuoted = false;
    } else if (c == '\n' || c == '\r') {
      // A CR LF pair counts as one break, and a lone CR also ends a record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      record.push_back(cellWasQuoted ? cell : Trim(cell));
      records.push_back(std::move(record));
      lines.push_back(recordLine);
      record.clear();
      cell.clear();
      cellWasQuoted = false;
      // Advancing line on every break outside quotes keeps recordLine equal to the true line of
      // the next record, even after a quoted cell that spanned several lines.
      ++line;
      recordLine = line;
    } else {
      cell += c;
    }
  }
  // An unclosed quote is reported at the line where its record began, not at the end of the text.
  if (quoted) {
    error = Row(recordLine) + "：引号没有结束";
    return false;
  }
  // Text without a final break still yields its last record. Text that ends with a break adds no
  // empty record. cellWasQuoted keeps a last cell written as "" from being lost.
  if (!cell.empty() || !record.empty() || cellWasQuoted) {
    record.push_back(cellWasQuoted ? cell : Trim(cell));
    records.push_back(std::move(record));
    lines.push_back(recordLine);
  }
  return true;
}

// Lower-case ASCII, no spaces, no unit in brackets: "工期（天）" -> "工期".
std::string NormalizeHeader(std::string h) {
  // Each opener cuts the header at its first occurrence, and only when something precedes it, so a
  // header that begins with a bracket keeps it.
  for (const char* open : {"(", "\xEF\xBC\x88", "["}) {
    std::size_t p = h.find(open);
    if (p != std::string::npos && p > 0) h.erase(p);
  }
  std::string out;
  for (char c : h) {
    if (c == ' ' || c == '\t' || c == ':' || c == '_' || c == '-') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A trailing occurrence of this three-byte sequence is dropped once, after the ASCII separators
  // were skipped above.
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "\xEF\xBC\x9A") == 0) out.erase(out.size() - 3);
  return out;
}

// The order must match the captions in ColumnCaption and the header that WriteCsvTable writes.
// kColumnCount sizes the column vectors in ReadCsvTable.
enum Column { kCode, kName, kDuration, kPreds, kStart, kLeader, kRate, kFolder, kColumnCount };

// Keys are NormalizeHeader results; "%complete" can match because the normalizer keeps '%'. A
// header with no entry gives -1, and its column is ignored.
int ColumnOf(const std::string& normalized) {
  static const std::map<std::string, int> names = {
      {"代号", kCode},
      {"工作代号", kCode},
      {"编号", kCode},
      {"工作编号", kCode},
      {"任务编号", kCode},
      {"序号", kCode},
      {"标识号", kCode},
      {"code", kCode},
      {"id", kCode},
      {"no", kCode},
      {"no.", kCode},
      {"名称", kName},
      {"工作名称", kName},
      {"任务名称", kName},
      {"工作", kName},
      {"name", kName},
      {"task", kName},
      {"taskname", kName},
      {"activity", kName},
      {"工期", kDuration},
      {"持续时间", kDuration},
      {"持续天数", kDuration},
      {"天数", kDuration},
      {"duration", kDuration},
      {"days", kDuration},
      {"紧前工作", kPreds},
      {"紧前", kPreds},
      {"前置任务", kPreds},
      {"紧前工作代号", kPreds},
      {"predecessors", kPreds},
      {"predecessor", kPreds},
      {"pred", kPreds},
      {"preds", kPreds},
      {"开始不早于", kStart},
      {"最早开始日期", kStart},
      {"约束开始", kStart},
      {"计划开始", kStart},
      {"计划开始时间", kStart},
      {"startnoearlierthan", kStart},
      {"start", kStart},
      {"constraint", kStart},
      {"负责人", kLeader},
      {"责任人", kLeader},
      {"leader", kLeader},
      {"owner", kLeader},
      {"personincharge", kLeader},
      {"responsible", kLeader},
      {"完成率", kRate},
      {"完成百分比", kRate},
      {"实际完成率", kRate},
      {"完成", kRate},
      {"completion", kRate},
      {"%complete", kRate},
      {"percentcomplete", kRate},
      {"progress", kRate},
      {"分部", kFolder},
      {"分部工程", kFolder},
      {"大纲", kFolder},
      {"分组", kFolder},
      {"所属", kFolder},
      {"group", kFolder},
      {"folder", kFolder},
      {"summary", kFolder},
      {"outline", kFolder},
  };
  auto it = names.find(normalized);
  return it == names.end() ? -1 : it->second;
}

// c must lie in 0..kColumnCount-1, since the array is indexed unchecked.
const char* ColumnCaption(int c) {
  static const char* captions[] = {"代号",       "名称",   "工期",   "紧前工作",
                                   "开始不早于", "负责人", "完成率", "分部"};
  return captions[c];
}

// A whole number of days: "5", "5d", "5天", "5 days", "5.0". Returns an
// error text (empty when fine).
std::string ParseDays(const std::string& text, const char* what, long long maxValue, int& out) {
  std::string t = Trim(text);
  // At most one unit is stripped, tried in list order, and only when text remains before it. "5
  // days" matches "days" before "day", so it leaves "5", while a lone "d" stays and fails as no
  // number.
  for (const char* unit : {"工作日", "days", "day", "天", "d", "D"}) {
    const std::string u = unit;
    if (t.size() > u.size() && t.compare(t.size() - u.size(), u.size(), u) == 0) {
      t = Trim(t.substr(0, t.size() - u.size()));
      break;
    }
  }
  if (t.empty()) return std::string(what) + "为空";
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  // strtod would also accept hex, exponents, inf and nan, so any text holding one of these letters
  // is refused: "1e2" is not a number. "5.0" passes and the next check accepts it as 5.
  if (end != t.c_str() + t.size() || !std::isfinite(v) || t.find_first_of("xXpPeEnNiI") != std::string::npos)
    return std::string(what) + "“" + text + "”不是数字";
  if (v < 0) return std::string(what) + "“" + text + "”不能为负数";
  if (v != std::floor(v)) return std::string(what) + "“" + text + "”不是整天数";
  if (v > static_cast<double>(maxValue))
    return std::string(what) + "“" + text + "”太大（最多" + std::to_string(maxValue) + "天）";
  out = static_cast<int>(v);
  return {};
}

// Compares ASCII letters without case; other bytes must match exactly.
bool StartsWithCi(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// "FS+2", "SS", "+3d", "" -> type and lag. False when it is none of these.
bool ParseLinkRest(std::string_view rest, LinkType& type, int& lag) {
  // Without a type keyword the link is FS, and without a sign part the lag is 0. "SS+2d" gives SS
  // with 2, "-1" gives FS with -1, and "x" gives false. The empty `what` only matters because the
  // caller checks whether the error is empty.
  std::string r = Trim(rest);
  type = LinkType::FS;
  lag = 0;
  static const std::pair<const char*, LinkType> types[] = {
      {"FS", LinkType::FS}, {"SS", LinkType::SS}, {"FF", LinkType::FF}, {"SF", LinkType::SF}};
  for (const auto& [name, t] : types) {
    if (StartsWithCi(r, name)) {
      type = t;
      r = Trim(r.substr(2));
      break;
    }
  }
  if (r.empty()) return true;
  if (r[0] != '+' && r[0] != '-') return false;
  const bool negative = r[0] == '-';
  int days = 0;
  if (!ParseDays(r.substr(1), "", 65535, days).empty()) return false;
  lag = negative ? -days : days;
  return true;
}

}  // namespace

// knownSorted must be sorted for binary_search. Prefixes are tried from longest down, so with
// codes "1" and "12" the item "12FS" resolves to "12". A known prefix whose rest is not a link
// text is passed over for a shorter one.
bool ParsePredecessorItem(std::string_view item, const std::vector<std::string>& knownSorted,
                          TTableLink& link) {
  const std::string t = Trim(item);
  if (t.empty()) return false;
  // The longest known code that starts the item and leaves a valid link text.
  for (std::size_t len = t.size(); len > 0; --len) {
    const std::string code = Trim(t.substr(0, len));
    if (code.empty() || !std::binary_search(knownSorted.begin(), knownSorted.end(), code)) continue;
    LinkType type;
    int lag;
    if (ParseLinkRest(std::string_view(t).substr(len), type, lag)) {
      link.code = code;
      link.type = type;
      link.lag = lag;
      return true;
    }
  }
  return false;
}

bool ReadCsvTable(std::string_view bytes, const std::string& startDate, TScheduleTable& out,
                  std::string& error) {
  std::string text;
  if (!DecodeTextFile(bytes, text, error)) return false;
  // The separator: whichever of tab, semicolon and comma the header line
  // holds most of (outside quotes is good enough for a header).
  const std::string head = text.substr(0, text.find('\n'));
  // Ties keep the earlier candidate, so comma wins unless tab or semicolon occurs strictly more
  // often. A header with no separator at all uses comma.
  char sep = ',';
  std::size_t best = std::count(head.begin(), head.end(), ',');
  for (char c : {'\t', ';'}) {
    std::size_t n = std::count(head.begin(), head.end(), c);
    if (n > best) {
      best = n;
      sep = c;
    }
  }
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  if (!SplitCsv(text, sep, records, lines, error)) return false;

  // The header: the first non-empty record.
  std::size_t r = 0;
  auto blank = [](const std::vector<std::string>& rec) {
    return std::all_of(rec.begin(), rec.end(), [](const std::string& c) { return c.empty(); });
  };
  while (r < records.size() && blank(records[r])) ++r;
  // A text with only blank records ends here; `out` is assigned only on success, so on any error
  // it keeps its old contents.
  if (r == records.size()) {
    error = "表格是空的：没有表头，也没有工作";
    return false;
  }
  const int headerLine = lines[r];
  // Headers that only may mean a column ("序号" is often a plain row
  // number beside the code, "工作" a heading beside the name) give way to
  // the plain ones.
  static const std::set<std::string> weak = {"序号", "id", "no", "no.", "标识号", "工作", "task", "start"};
  std::vector<int> col(kColumnCount, -1);
  std::vector<char> colWeak(kColumnCount, 0);
  for (std::size_t c = 0; c < records[r].size(); ++c) {
    const std::string h = NormalizeHeader(records[r][c]);
    const int k = ColumnOf(h);
    if (k < 0) continue;
    const bool isWeak = weak.count(h) > 0;
    // A plain header replaces a weak one already seen for the same column, and a weak header after
    // a plain one is ignored. So "序号,代号" and "代号,序号" both take 代号. Two plain or two weak headers
    // for one column are an error, with 1-based column numbers.
    if (col[k] >= 0 && colWeak[k] != isWeak) {
      if (colWeak[k]) {
        col[k] = static_cast<int>(c);
        colWeak[k] = 0;
      }
      continue;
    }
    colWeak[k] = isWeak;
    if (col[k] >= 0) {
      error = Row(headerLine) + "（表头）：“" + ColumnCaption(k) + "”列出现了两次（第" +
              std::to_string(col[k] + 1) + "列和第" + std::to_string(c + 1) + "列）";
      return false;
    }
    col[k] = static_cast<int>(c);
  }
  // Only code and duration columns are required; a missing column makes `cell` return empty for
  // every row.
  for (int k : {kCode, kDuration}) {
    if (col[k] < 0) {
      error = Row(headerLine) + "（表头）：找不到“" + std::string(ColumnCaption(k)) + "”列";
      return false;
    }
  }

  struct RawRow {
    int line;
    std::vector<std::string> cells;
  };
  std::vector<RawRow> rows;
  // Blank records after the header are skipped wherever they occur, and each kept row keeps its
  // source line for messages.
  for (++r; r < records.size(); ++r)
    if (!blank(records[r])) rows.push_back({lines[r], std::move(records[r])});
  if (rows.empty()) {
    error = "表格中没有工作（表头之后没有数据行）";
    return false;
  }
  // A row shorter than the header gives empty text for the columns it lacks.
  auto cell = [&](const RawRow& row, int k) -> std::string {
    if (col[k] < 0 || col[k] >= static_cast<int>(row.cells.size())) return {};
    return row.cells[col[k]];
  };

  TScheduleTable table;
  table.startDate = startDate;
  std::unordered_map<std::string, int> codeLine;
  for (const RawRow& row : rows) {
    TTableWork w;
    w.place = Row(row.line);
    w.code = cell(row, kCode);
    if (w.code.empty()) {
      error = w.place + "：缺少工作代号";
      return false;
    }
    // Codes must be unique as exact trimmed strings; the message names the line where the code
    // first appeared.
    if (auto [it, fresh] = codeLine.emplace(w.code, row.line); !fresh) {
      error = w.place + "：工作代号“" + w.code + "”与" + Row(it->second) + "重复";
      return false;
    }
    w.name = cell(row, kName);
    if (w.name.empty()) w.name = w.code;
    if (std::string e = ParseDays(cell(row, kDuration), "工期", 65535, w.duration); !e.empty()) {
      error = w.place + "（" + w.code + "）：" + e;
      return false;
    }
    // A duration of 0 makes the work a milestone; the name falls back to the code.
    w.milestone = w.duration == 0;
    w.leader = cell(row, kLeader);
    w.folder = cell(row, kFolder);
    if (std::string rate = Trim(cell(row, kRate)); !rate.empty()) {
      // One trailing '%' is allowed, so "45.5%" gives 45.5. An empty cell leaves the rate at its
      // default, which WriteCsvTable omits when negative.
      if (rate.back() == '%') rate = Trim(rate.substr(0, rate.size() - 1));
      char* end = nullptr;
      const double v = std::strtod(rate.c_str(), &end);
      if (end != rate.c_str() + rate.size() || !std::isfinite(v) || v < 0 || v > 100) {
        error = w.place + "（" + w.code + "）：完成率“" + cell(row, kRate) + "”不是 0 到 100 之间的数";
        return false;
      }
      w.rate = v;
    }
    table.works.push_back(std::move(w));
  }

  // Start constraints: day numbers, or dates counted from the start date.
  std::optional<Date> base;
  // The base is the given start date when it parses. Otherwise, and only when a start column
  // exists, it is the earliest date found in that column.
  if (!startDate.empty()) base = ParseDate(startDate);
  if (col[kStart] >= 0 && !base) {
    for (const RawRow& row : rows) {
      if (auto d = ParseDate(Trim(cell(row, kStart)))) {
        if (!base || DaySerial(*d) < DaySerial(*base)) base = d;
      }
    }
  }
  // When no base is found, startDate stays as passed in, even if it does not parse.
  if (base) table.startDate = FormatDate(*base);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string s = Trim(cell(rows[i], kStart));
    if (s.empty()) continue;
    TTableWork& w = table.works[i];
    // A cell that parses as a date implies a base, since the scan above would then have found one.
    // A date two days after the base gives startNoEarlier 2.
    if (auto d = ParseDate(s)) {
      const long days = DaysBetween(*base, *d);
      if (days < 0) {
        error = w.place + "（" + w.code + "）：开始日期“" + s + "”早于项目开始日期" + FormatDate(*base);
        return false;
      }
      if (days > 65535) {
        error = w.place + "（" + w.code + "）：开始日期“" + s + "”离项目开始太远";
        return false;
      }
      // An offset or day number of 0 sets no constraint.
      if (days > 0) w.startNoEarlier = static_cast<int>(days);
    } else {
      int day = 0;
      if (std::string e = ParseDays(s, "开始时间", 65535, day); !e.empty()) {
        error = w.place + "（" + w.code + "）：" + e + "（应为日期或天数）";
        return false;
      }
      if (day > 0) w.startNoEarlier = day;
    }
  }

  // Predecessors, now that every code is known.
  std::vector<std::string> known;
  // Built only after every row is read, so a predecessor may name a work on a later row.
  known.reserve(table.works.size());
  for (const auto& w : table.works) known.push_back(w.code);
  std::sort(known.begin(), known.end());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TTableWork& w = table.works[i];
    const std::string preds = cell(rows[i], kPreds);
    // Items are separated by commas, semicolons or the Chinese list marks.
    std::string normalized;
    for (std::size_t k = 0; k < preds.size();) {
      bool replaced = false;
      for (const char* mark : {"\xEF\xBC\x8C", "\xEF\xBC\x9B", "\xE3\x80\x81"}) {  // ， ； 、
        if (preds.compare(k, 3, mark) == 0) {
          normalized += ',';
          k += 3;
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
      normalized += preds[k] == ';' ? ',' : preds[k];
      ++k;
    }
    // Using <= handles the text after the last comma; the empty items left by ",," or a trailing
    // comma are skipped.
    std::size_t p = 0;
    while (p <= normalized.size()) {
      std::size_t q = normalized.find(',', p);
      if (q == std::string::npos) q = normalized.size();
      const std::string item = Trim(normalized.substr(p, q - p));
      p = q + 1;
      if (item.empty()) continue;
      TTableLink link;
      // When the whole item fails and it holds spaces, each space-separated part must parse alone,
      // so "3 5 7" gives three FS links. One failing part rejects the whole item, and the message
      // quotes the whole item.
      if (!ParsePredecessorItem(item, known, link)) {
        // Items separated by spaces only ("3 5 7") are also accepted.
        bool all = item.find(' ') != std::string::npos;
        std::vector<TTableLink> parts;
        if (all) {
          std::size_t a = 0;
          while (a < item.size()) {
            std::size_t b = item.find(' ', a);
            if (b == std::string::npos) b = item.size();
            const std::string part = Trim(item.substr(a, b - a));
            a = b + 1;
            if (part.empty()) continue;
            TTableLink l;
            if (!ParsePredecessorItem(part, known, l)) {
              all = false;
              break;
            }
            parts.push_back(l);
          }
        }
        if (!all) {
          error = w.place + "（" + w.code + "）：紧前工作“" + item + "”不存在";
          return false;
        }
        for (auto& l : parts) w.preds.push_back(l);
        continue;
      }
      w.preds.push_back(link);
    }
  }
  out = std::move(table);
  return true;
}

namespace {

// Quotes a cell holding a comma, quote, CR or LF, or one with a space at either end, and doubles
// its quotes: a"b becomes "a""b".
std::string CsvCell(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos && (s.empty() || (s.front() != ' ' && s.back() != ' ')))
    return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Whole values print without decimals, as in 50; others get two, so 33.333 becomes 33.33. The 1e15
// bound keeps the cast to long long in range.
std::string FormatNumber(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

std::string WriteCsvTable(const TScheduleTable& table) {
  std::string out = "\xEF\xBB\xBF";
  out += "代号,名称,工期,紧前工作,开始不早于,负责人,完成率,分部\r\n";
  std::optional<Date> base;
  if (!table.startDate.empty()) base = ParseDate(table.startDate);
  // The reader takes the earliest date of the start column as the project
  // start: the first work without predecessors carries it.
  const TTableWork* anchor = nullptr;
  // The anchor is the first work with no predecessors and no constraint. It gets the base date
  // written, so a re-read with no start date takes that date as its earliest and finds the same
  // base.
  if (base)
    for (const TTableWork& w : table.works)
      if (w.preds.empty() && !w.startNoEarlier) {
        anchor = &w;
        break;
      }
  for (const TTableWork& w : table.works) {
    std::string preds;
    for (const TTableLink& l : w.preds) {
      if (!preds.empty()) preds += ',';
      preds += l.code;
      // The type is written only for a link that is not plain FS with no lag: FS with lag 2 gives
      // "codeFS+2", SS with no lag gives "codeSS", and plain FS gives the bare code.
      if (l.type != LinkType::FS || l.lag != 0) preds += LinkTypeName(l.type);
      if (l.lag > 0) preds += "+" + std::to_string(l.lag);
      if (l.lag < 0) preds += std::to_string(l.lag);
    }
    std::string start;
    // With a base date, constraints are written as dates; without one, as day numbers, both of
    // which the reader accepts.
    if (w.startNoEarlier)
      start = base ? FormatDate(AddDays(*base, *w.startNoEarlier)) : std::to_string(*w.startNoEarlier);
    else if (&w == anchor)
      start = FormatDate(*base);
    out += CsvCell(w.code) + ',' + CsvCell(w.name) + ',' + std::to_string(w.duration) + ',' + CsvCell(preds) +
           ',' + CsvCell(start) + ',' + CsvCell(w.leader) + ',' +
           (w.rate >= 0 ? FormatNumber(w.rate) : std::string()) + ',' + CsvCell(w.folder) + "\r\n";
  }
  return out;
}

}  // namespace varuno
