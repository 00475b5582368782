/*
 * Converts between MS Project's XML interchange format and the schedule table in both directions.
 * Reading decodes and parses the bytes, then collects the non-null tasks with their outline
 * levels. Summary tasks become folder paths, and links that point at a summary task or hang on one
 * are spread over the leaf tasks beneath it. Durations and lags become whole days at the file's
 * MinutesPerDay, with a warning whenever rounding was needed. Writing does the reverse using an
 * 8-hour day, with every calendar day working, so that reading the output back gives the same day
 * counts. The table is built locally and assigned to `out` only on success, so a failed read
 * leaves `out` as it was.
 */
#include "interchange/msproject.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cerrno>
#include <functional>
#include <optional>
#include <set>

#include "base/dates.h"
#include "interchange/textcodec.h"
#include "interchange/xmlparse.h"

namespace varuno {

namespace {

// Strips leading and trailing whitespace. An all-space text comes back empty, because `b` stops at
// `e`.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Every field the reader inspects goes through here, so surrounding whitespace in the file never
// affects comparisons such as `== "1"`.
std::string Field(const XmlElement& e, const char* name) { return Trim(e.ChildText(name)); }

// Succeeds only when the whole text is a base-10 integer. An empty text, trailing characters, or a
// value that overflows `long long` (reported by `strtoll` through `errno`) all give false.
bool ToLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end == s.c_str() + s.size() && errno == 0;
}

// "PT40H0M0S", "P2DT4H", "PT0H0M0S" -> minutes; false when it is not such a
// text.
bool DurationMinutes(const std::string& s, double& minutes) {
  // Each element is a number followed by one unit letter. For example, "P2DT4H" gives 2 × 1440 + 4
  // × 60 = 3120 minutes. 'M' before the 'T' counts months of 30 days; after the 'T' it counts
  // minutes.
  if (s.size() < 2 || s[0] != 'P') return false;
  minutes = 0;
  bool time = false;
  std::size_t i = 1;
  while (i < s.size()) {
    if (s[i] == 'T') {
      time = true;
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
    // A unit letter without a number before it, or a number with no unit after it, makes the whole
    // text invalid.
    if (j == i || j >= s.size()) return false;
    const double v = std::strtod(s.substr(i, j - i).c_str(), nullptr);
    switch (s[j]) {
      case 'D':
        minutes += v * 24 * 60;  // whole days in an interchange text are 24-hour days
        break;
      case 'H':
        minutes += v * 60;
        break;
      case 'M':
        minutes += time ? v : v * 30 * 24 * 60;
        break;
      case 'S':
        minutes += v / 60;
        break;
      case 'W':
        minutes += v * 7 * 24 * 60;
        break;
      case 'Y':
        minutes += v * 365 * 24 * 60;
        break;
      default:
        return false;
    }
    i = j + 1;
  }
  return std::isfinite(minutes);
}

// Keeps only the first ten characters of a date-time text, which hold the date. Shorter texts give
// no date.
std::optional<Date> DatePart(const std::string& s) {
  if (s.size() < 10) return std::nullopt;
  return ParseDate(s.substr(0, 10));
}

}  // namespace

// Collects error messages in Chinese, each naming the element, or the task by UID and name, that
// caused the failure.
bool ReadProjectXml(std::string_view bytes, TScheduleTable& out, std::string& error) {
  std::string text;
  if (!DecodeTextFile(bytes, text, error)) return false;
  XmlElement root;
  if (!ParseXml(text, root, error)) return false;
  if (root.name != "Project") {
    error = "根元素是 <" + root.name + ">，不是 MS Project 的 <Project>";
    return false;
  }
  TScheduleTable table;
  table.projectName = Field(root, "Title");
  if (table.projectName.empty()) table.projectName = Field(root, "Name");
  // Drops a trailing ".xml" so that the Name the writer stores (the title plus ".xml") reads back
  // as the plain title.
  if (table.projectName.size() > 4 && table.projectName.substr(table.projectName.size() - 4) == ".xml")
    table.projectName.resize(table.projectName.size() - 4);
  std::optional<Date> start = DatePart(Field(root, "StartDate"));
  long long minutesPerDay = 480;
  // Only values from 1 to 1440 minutes are accepted; anything else keeps the default of 480
  // minutes (8 hours).
  if (long long v; ToLong(Field(root, "MinutesPerDay"), v) && v > 0 && v <= 1440) minutesPerDay = v;

  const XmlElement* tasks = root.Child("Tasks");
  if (!tasks) {
    error = "元素 <Project> 中没有 <Tasks>";
    return false;
  }
  // Tasks in file order with their outline levels.
  struct Task {
    const XmlElement* e;
    std::string uid;
    int level = 1;
    bool summary = false;
  };
  std::vector<Task> list;
  std::set<std::string> uids;
  for (const XmlElement& t : tasks->children) {
    if (t.name != "Task") continue;
    Task k{&t, Field(t, "UID")};
    const std::string where = "元素 <Task>（第" + std::to_string(t.line) + "行）";
    // Null tasks are placeholders in the task list and are skipped before their UID is checked.
    if (Field(t, "IsNull") == "1") continue;
    long long uid;
    if (!ToLong(k.uid, uid) || uid < 0) {
      error = where + "：缺少有效的 <UID>";
      return false;
    }
    // Normalises the UID text, so "007" and "7" count as the same task here and in predecessor
    // lookups, which also go through `std::to_string`.
    k.uid = std::to_string(uid);
    if (long long lv; ToLong(Field(t, "OutlineLevel"), lv))
      k.level = static_cast<int>(std::clamp<long long>(lv, 0, 100));
    // UID 0 or outline level 0 is the project's own summary task. It is neither a folder nor a
    // work.
    if (uid == 0 || k.level == 0) continue;  // the project's own summary task
    if (!uids.insert(k.uid).second) {
      error = where + "：任务 UID " + k.uid + " 重复";
      return false;
    }
    k.summary = Field(t, "Summary") == "1";
    list.push_back(k);
  }
  // Folders from the summary tasks; leaves under each summary task.
  std::map<std::string, std::vector<std::string>> leavesOf;  // summary uid -> leaf uids
  std::map<std::string, std::string> folderOf;
  {
    std::vector<std::pair<int, const Task*>> stack;
    for (const Task& k : list) {
      while (!stack.empty() && stack.back().first >= k.level) stack.pop_back();
      if (k.summary) {
        stack.push_back({k.level, &k});
        continue;
      }
      std::string path;
      for (auto& [lv, s] : stack) {
        std::string name = Field(*s->e, "Name");
        // '/' separates folder levels in a path, so a '/' inside a task name is replaced with '-'
        // to avoid creating a false extra level.
        std::replace(name.begin(), name.end(), '/', '-');
        path += (path.empty() ? "" : "/") + name;
        // Each enclosing summary collects the leaf, so a summary at any depth knows every leaf
        // task under it.
        leavesOf[s->uid].push_back(k.uid);
      }
      folderOf[k.uid] = path;
    }
  }
  // Turns a predecessor UID into the leaves under it when it names a summary task. Any other UID,
  // including a summary with no leaves, stays as it is.
  auto expand = [&](const std::string& uid) -> std::vector<std::string> {
    auto it = leavesOf.find(uid);
    if (it != leavesOf.end()) return it->second;
    return {uid};
  };
  std::map<std::string, std::vector<TTableLink>> extraPreds;  // from links on summary tasks
  for (const Task& k : list) {
    if (!k.summary) continue;
    for (const XmlElement& l : k.e->children) {
      if (l.name != "PredecessorLink") continue;
      TTableLink link;
      link.code = Field(l, "PredecessorUID");
      // A link on a summary task applies to each of its leaves. Only the predecessor code is
      // carried over from the file; type and lag are not read here.
      for (const std::string& leaf : leavesOf[k.uid]) extraPreds[leaf].push_back(link);
    }
  }
  for (const Task& k : list) {
    if (k.summary) continue;
    const XmlElement& t = *k.e;
    TTableWork w;
    w.code = k.uid;
    w.name = Field(t, "Name");
    if (w.name.empty()) w.name = "任务" + k.uid;
    w.place = "任务 UID " + k.uid;
    const std::string label = w.place + "（" + w.name + "）";
    const std::string dur = Field(t, "Duration");
    double minutes = 0;
    if (!dur.empty() && !DurationMinutes(dur, minutes)) {
      error = label + "：工期“" + dur + "”不是有效的时间长度";
      return false;
    }
    // For example, "P2DT4H" is 3120 minutes, which at 480 minutes per day is 6.5 days. That is
    // imported as 7 days with a warning.
    const double days = minutes / double(minutesPerDay);
    if (days > 65535) {
      error = label + "：工期太长";
      return false;
    }
    // Rounds up, but subtracts 1e-9 first so that a floating-point result like 5.0000000001 stays
    // 5.
    w.duration = static_cast<int>(std::ceil(days - 1e-9));
    if (std::fabs(days - w.duration) > 1e-9)
      table.warnings.push_back(label + "：工期" + dur + "不是整天数，按" + std::to_string(w.duration) +
                               "天导入");
    w.milestone = Field(t, "Milestone") == "1" && w.duration == 0;
    // Any task that ends up with zero days becomes a milestone, whatever its Milestone field says.
    if (!w.milestone && w.duration == 0) w.milestone = true;
    w.leader = Field(t, "Contact");
    if (std::string pc = Field(t, "PercentComplete"); !pc.empty()) {
      long long v;
      if (ToLong(pc, v) && v >= 0 && v <= 100) w.rate = static_cast<double>(v);
    }
    const std::string ctype = Field(t, "ConstraintType");
    // Types 2 and 4 carry a start date, which is stored as a day offset from the project start.
    // Offsets of zero or less, and dates read without a project start, set nothing. Types 0 and 1
    // pass silently; any other type gets a warning.
    if (ctype == "2" || ctype == "4") {
      auto d = DatePart(Field(t, "ConstraintDate"));
      if (d && start) {
        const long days = DaysBetween(*start, *d);
        if (days > 65535) {
          error = label + "：限制日期离项目开始太远";
          return false;
        }
        if (days > 0) w.startNoEarlier = static_cast<int>(days);
      }
    } else if (!ctype.empty() && ctype != "0" && ctype != "1") {
      table.warnings.push_back(label + "：限制类型" + ctype + "不能表示，已忽略（只导入“不得早于...开始”）");
    }
    w.folder = folderOf[k.uid];
    for (const XmlElement& l : t.children) {
      if (l.name != "PredecessorLink") continue;
      const std::string pred = Field(l, "PredecessorUID");
      long long puid;
      if (!ToLong(pred, puid)) {
        error = label + "：<PredecessorLink> 缺少有效的 <PredecessorUID>";
        return false;
      }
      if (Field(l, "CrossProject") == "1") {
        error = label + "：与其他项目的任务有链接（CrossProject），不能导入";
        return false;
      }
      TTableLink link;
      const std::string type = Field(l, "Type");
      // A missing or unknown Type falls back to FS.
      link.type = type == "0"   ? LinkType::FF
                  : type == "2" ? LinkType::SF
                  : type == "3" ? LinkType::SS
                                : LinkType::FS;
      if (std::string lagText = Field(l, "LinkLag"); !lagText.empty()) {
        long long lag;
        if (!ToLong(lagText, lag)) {
          error = label + "：<LinkLag>“" + lagText + "”不是数字";
          return false;
        }
        const std::string format = Field(l, "LagFormat");
        // Formats 19 and 20 give the lag as a percentage of the predecessor's duration, which has
        // no fixed day count.
        if (format == "19" || format == "20") {
          error = label + "：与紧前任务 UID " + pred + " 的间隔是百分比，不能表示为天数";
          return false;
        }
        // Tenths of a minute; elapsed formats count 24-hour days.
        const bool elapsed =
            format == "4" || format == "6" || format == "8" || format == "10" || format == "12";
        // LinkLag is in tenths of a minute. For example, 4800 at 480 minutes per day is 4800 /
        // 4800 = 1 day. An elapsed format divides by 14400 instead.
        const double lagDays = double(lag) / (10.0 * (elapsed ? 1440 : minutesPerDay));
        if (std::fabs(lagDays) > 65535) {
          error = label + "：与紧前任务 UID " + pred + " 的间隔太长";
          return false;
        }
        // Rounds away from zero, so a lag of 0.5 becomes 1 and a lead of -0.5 becomes -1. The 1e-9
        // margin keeps exact whole days from being pushed over by floating-point error.
        link.lag = static_cast<int>(lagDays >= 0 ? std::ceil(lagDays - 1e-9) : std::floor(lagDays + 1e-9));
        if (std::fabs(lagDays - link.lag) > 1e-9)
          table.warnings.push_back(label + "：与紧前任务 UID " + pred + " 的间隔不是整天数，按" +
                                   std::to_string(link.lag) + "天导入");
      }
      for (const std::string& leaf : expand(std::to_string(puid))) {
        TTableLink l2 = link;
        l2.code = leaf;
        w.preds.push_back(l2);
      }
    }
    // Links inherited from enclosing summary tasks are added after the task's own links. Their
    // codes are expanded in the same way, so a summary predecessor again becomes its leaves.
    for (const TTableLink& l : extraPreds[k.uid])
      for (const std::string& leaf : expand(l.code)) {
        TTableLink l2 = l;
        l2.code = leaf;
        w.preds.push_back(l2);
      }
    table.works.push_back(std::move(w));
  }
  // Fails when only summary or null tasks were found, since then there is nothing to schedule.
  if (table.works.empty()) {
    error = "元素 <Tasks> 中没有任务";
    return false;
  }
  // Calendar exceptions of the project calendar (or of the first base
  // calendar) become rest days.
  if (const XmlElement* cals = root.Child("Calendars")) {
    const std::string want = Field(root, "CalendarUID");
    const XmlElement* cal = nullptr;
    for (const XmlElement& c : cals->children)
      if (c.name == "Calendar" && (Field(c, "UID") == want || (!cal && want.empty()))) cal = &c;
    if (cal) {
      std::set<std::string> days;
      auto addRange = [&](const XmlElement& period) {
        auto from = DatePart(Field(period, "FromDate")), to = DatePart(Field(period, "ToDate"));
        if (!from || !to) return;
        const long n = DaysBetween(*from, *to);
        // Marks each day from FromDate through ToDate, but at most 3661 days per period. A period
        // that ends before it starts adds nothing.
        for (long k = 0; k <= std::min(n, 3660L); ++k) days.insert(FormatDate(AddDays(*from, k)));
      };
      // WeekDay entries of day type 0 hold dated periods rather than days of the week. This is how
      // the writer stores rest days, so a written file reads back with the same rest days.
      if (const XmlElement* wd = cal->Child("WeekDays"))
        for (const XmlElement& d : wd->children)
          if (d.name == "WeekDay" && Field(d, "DayType") == "0" && Field(d, "DayWorking") != "1")
            if (const XmlElement* tp = d.Child("TimePeriod")) addRange(*tp);
      if (const XmlElement* ex = cal->Child("Exceptions"))
        for (const XmlElement& d : ex->children) {
          if (d.name != "Exception" || Field(d, "DayWorking") == "1") continue;
          long long occ = 1;
          // A recurring exception would require expanding its recurrence pattern, so it is skipped
          // with a warning. A missing or unreadable count is treated as a single occurrence.
          if (ToLong(Field(d, "Occurrences"), occ) && occ > 1) {
            table.warnings.push_back("日历例外“" + Field(d, "Name") + "”是重复例外，未导入为休息日");
            continue;
          }
          if (const XmlElement* tp = d.Child("TimePeriod")) addRange(*tp);
        }
      // The set has already removed duplicates where periods overlapped.
      table.restDays.assign(days.begin(), days.end());
    }
  }
  if (start) table.startDate = FormatDate(*start);
  out = std::move(table);
  return true;
}

namespace {

std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '&':
        o += "&amp;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        // Control characters other than newline, carriage return and tab are dropped, because XML
        // 1.0 does not allow them in text. Bytes of 0x80 and above pass through unchanged, so
        // UTF-8 text stays intact.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') continue;
        o += c;
    }
  }
  return o;
}

std::string Tag(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + Escape(value) + "</" + name + ">";
}

}  // namespace

std::string WriteProjectXml(const TScheduleTable& table) {
  const std::optional<Date> start = ParseDate(table.startDate);
  // A start date that does not parse falls back to today, so that constraint dates always have a
  // base to count from.
  const Date base = start ? *start : Today();
  const std::string startText = FormatDate(base) + "T08:00:00";
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  x += "<Project xmlns=\"http://schemas.microsoft.com/project\">\n";
  x += "  " + Tag("SaveVersion", "14") + "\n";
  x += "  " + Tag("Name", table.projectName + ".xml") + "\n";
  x += "  " + Tag("Title", table.projectName) + "\n";
  x += "  " + Tag("ScheduleFromStart", "1") + "\n";
  x += "  " + Tag("StartDate", startText) + "\n";
  x += "  " + Tag("MinutesPerDay", "480") + "\n";
  x += "  " + Tag("MinutesPerWeek", "3360") + "\n";
  x += "  " + Tag("DaysPerMonth", "30") + "\n";
  x += "  " + Tag("DurationFormat", "7") + "\n";
  x += "  " + Tag("CalendarUID", "1") + "\n";
  // One calendar: every day a working day (plan days are calendar days),
  // the rest days as exceptions.
  x += "  <Calendars>\n    <Calendar>\n      <UID>1</UID>\n      <Name>标准</Name>\n"
       "      <IsBaseCalendar>1</IsBaseCalendar>\n      <BaseCalendarUID>-1</BaseCalendarUID>\n      "
       "<WeekDays>\n";
  // Every day of the week works from 08:00 to 12:00 and from 13:00 to 17:00. That is 8 hours,
  // matching the MinutesPerDay of 480 above and the duration conversion below.
  for (int d = 1; d <= 7; ++d)
    x += "        <WeekDay><DayType>" + std::to_string(d) +
         "</DayType><DayWorking>1</DayWorking><WorkingTimes>"
         "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
         "<WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
         "</WorkingTimes></WeekDay>\n";
  // Each rest day is written as a non-working dated period covering that whole day.
  for (const std::string& day : table.restDays)
    x += "        <WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod><FromDate>" + day +
         "T00:00:00</FromDate><ToDate>" + day + "T23:59:00</ToDate></TimePeriod></WeekDay>\n";
  x += "      </WeekDays>\n    </Calendar>\n  </Calendars>\n  <Tasks>\n";

  // UIDs: the codes when they are whole numbers, else numbers of our own.
  std::map<std::string, long long> uidOf;
  long long next = 1;
  bool numeric = true;
  for (const auto& w : table.works) {
    long long v;
    // `&=` keeps `numeric` false once any code fails to be a positive integer below 2000000000, or
    // repeats an earlier code. All works are then renumbered from 1 in table order.
    numeric &= ToLong(w.code, v) && v > 0 && v < 2000000000 && !uidOf.count(w.code);
    if (numeric) uidOf[w.code] = v;
  }
  if (!numeric) {
    uidOf.clear();
    for (const auto& w : table.works) uidOf[w.code] = next++;
  }
  // Raises `next` above the largest work UID, so the UIDs given to folder summary tasks never
  // collide with any work UID.
  for (auto& [c, v] : uidOf) next = std::max(next, v + 1);

  // Works grouped under their folders, in table order of first appearance.
  struct Folder {
    std::string name;
    std::vector<int> folders;  // child folders
    std::vector<int> works;
    std::vector<std::pair<bool, int>> order;  // (is folder, index)
  };
  // Entry 0 is the unnamed root. `order` interleaves child folders and works in the order they
  // first appear, which keeps the table's sequence in the written outline.
  std::vector<Folder> folders{{"", {}, {}, {}}};
  std::map<std::pair<int, std::string>, int> folderIndex;
  for (int i = 0; i < static_cast<int>(table.works.size()); ++i) {
    int parent = 0;
    const std::string& path = table.works[i].folder;
    std::size_t p = 0;
    // `p <= path.size()` lets the last segment be read. After it, `p` becomes size + 1 and the
    // loop ends.
    while (!path.empty() && p <= path.size()) {
      std::size_t q = path.find('/', p);
      if (q == std::string::npos) q = path.size();
      const std::string part = path.substr(p, q - p);
      p = q + 1;
      // Empty segments, as from a leading '/' or from "a//b", add no folder level.
      if (part.empty()) continue;
      // The key is the pair (parent, name), so folders with the same name under different parents
      // stay separate.
      auto [it, fresh] = folderIndex.emplace(std::make_pair(parent, part), static_cast<int>(folders.size()));
      if (fresh) {
        folders.push_back({part, {}, {}, {}});
        folders[parent].order.push_back({true, it->second});
      }
      parent = it->second;
    }
    folders[parent].order.push_back({false, i});
  }
  int id = 1;
  // The ID counts up in emission order, giving each task its row position. The UID stays the
  // work's identity.
  auto taskHead = [&](long long uid, const std::string& name, int level) {
    std::string t = "    <Task>\n";
    t += "      " + Tag("UID", std::to_string(uid)) + "\n";
    t += "      " + Tag("ID", std::to_string(id++)) + "\n";
    t += "      " + Tag("Name", name) + "\n";
    t += "      " + Tag("OutlineLevel", std::to_string(level)) + "\n";
    return t;
  };
  // Walks the folder tree in pre-order. Each folder is written as a summary task directly followed
  // by its contents one level deeper, which the reader's outline-level stack turns back into the
  // same path.
  std::function<void(int, int)> emit = [&](int f, int level) {
    for (auto [isFolder, k] : folders[f].order) {
      if (isFolder) {
        x += taskHead(next++, folders[k].name, level);
        x += "      <Summary>1</Summary>\n      <Milestone>0</Milestone>\n    </Task>\n";
        emit(k, level + 1);
        continue;
      }
      const TTableWork& w = table.works[k];
      x += taskHead(uidOf[w.code], w.name, level);
      x += "      <Summary>0</Summary>\n";
      x += "      " + Tag("Milestone", w.milestone ? "1" : "0") + "\n";
      // Days become 8-hour blocks. For example, 3 days is written as "PT24H0M0S", which reads back
      // as 1440 / 480 = 3 days.
      x += "      " + Tag("Duration", "PT" + std::to_string(w.milestone ? 0 : w.duration * 8) + "H0M0S") +
           "\n";
      x += "      <DurationFormat>7</DurationFormat>\n";
      if (w.startNoEarlier) {
        x += "      <ConstraintType>4</ConstraintType>\n";
        x += "      " + Tag("ConstraintDate", FormatDate(AddDays(base, *w.startNoEarlier)) + "T08:00:00") +
             "\n";
      }
      // A negative rate means none is set, so no PercentComplete is written. Otherwise the value
      // is rounded to an integer, the only form the reader accepts.
      if (w.rate >= 0)
        x += "      " + Tag("PercentComplete", std::to_string(static_cast<int>(std::lround(w.rate)))) + "\n";
      if (!w.leader.empty()) x += "      " + Tag("Contact", w.leader) + "\n";
      for (const TTableLink& l : w.preds) {
        auto it = uidOf.find(l.code);
        // A predecessor whose code matches no work in the table is left out of the file.
        if (it == uidOf.end()) continue;
        // Uses the same type numbers as the reader, with FS written explicitly as 1.
        const int type = l.type == LinkType::FF   ? 0
                         : l.type == LinkType::SF ? 2
                         : l.type == LinkType::SS ? 3
                                                  : 1;
        // Each lag day is written as 4800 tenths of a minute (480 minutes × 10). With LagFormat 7,
        // which is not an elapsed format, the reader divides by 10 × 480 and gets the same number
        // of days.
        x += "      <PredecessorLink><PredecessorUID>" + std::to_string(it->second) +
             "</PredecessorUID><Type>" + std::to_string(type) +
             "</Type><CrossProject>0</CrossProject><LinkLag>" +
             std::to_string(static_cast<long long>(l.lag) * 4800) +
             "</LinkLag><LagFormat>7</LagFormat></PredecessorLink>\n";
      }
      x += "    </Task>\n";
    }
  };
  // Emission starts at the root with outline level 1, so a top-level folder or work is written at
  // level 1, which the reader does not treat as the project's own summary.
  emit(0, 1);
  x += "  </Tasks>\n</Project>\n";
  return x;
}

}  // namespace varuno
