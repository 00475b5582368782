#include "model/planjson.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "base/dates.h"

namespace varuno {
namespace {

using Json = nlohmann::ordered_json;

// Each record's fields are listed once, in a Visit function; one visitor
// writes them to JSON and another reads them back.
template <class V>
void Visit(V& v, TFontRec& f) {
  v("name", f.name);
  v("size", f.size);
  v("colour", f.colour);
  v("charset", f.charset);
  v("style", f.style);
}
template <class V>
void Visit(V& v, TLineStyle& s) {
  v("Color", s.Color);
  v("Width", s.Width);
}
template <class V>
void Visit(V& v, TBarColumn& c) {
  v("Show", c.Show);
  v("Width", c.Width);
}

template <class V>
void Visit(V& v, Twork& w) {
  v("WorkID", w.WorkID);
  v("WorkCode", w.WorkCode);
  v("WorkName", w.WorkName);
  v("RunTime", w.RunTime);
  v("CalStart", w.CalStart);
  v("CalEnd", w.CalEnd);
  v("StartNodeTime", w.StartNodeTime);
  v("EndNodeTime", w.EndNodeTime);
  v("RealStart", w.RealStart);
  v("RealEnd", w.RealEnd);
  v("PlanStart", w.PlanStart);
  v("PlanEnd", w.PlanEnd);
  v("ForceStart", w.ForceStart);
  v("ForceEnd", w.ForceEnd);
  v("Rate", w.Rate);
  v("Holiday", w.Holiday);
  v("WorkType", w.WorkType);
  v("Leader", w.Leader);
  v("Address", w.Address);
  v("Memo", w.Memo);
  v("ES", w.ES);
  v("LS", w.LS);
  v("EF", w.EF);
  v("LF", w.LF);
  v("FF", w.FF);
  v("TF", w.TF);
  v("UsedFloat", w.UsedFloat);
  v("UsedTotalFloat", w.UsedTotalFloat);
  v("RestFloat", w.RestFloat);
  v("RestTotalFloat", w.RestTotalFloat);
  v("StartNode", w.StartNode);
  v("EndNode", w.EndNode);
  v("StartNodeCode", w.StartNodeCode);
  v("EndNodeCode", w.EndNodeCode);
  v("Critical", w.Critical);
  v("VertPos", w.VertPos);
  v("VertPos1", w.VertPos1);
  v("VertPos2", w.VertPos2);
  v("UseCustomColor", w.UseCustomColor);
  v("UseCustomWidth", w.UseCustomWidth);
  v("UseNameFont", w.UseNameFont);
  v("UseCodeFont", w.UseCodeFont);
  v("UseNamePos", w.UseNamePos);
  v("CustomColor", w.CustomColor);
  v("CustomWidth", w.CustomWidth);
  v("NameFont", w.NameFont);
  v("CodeFont", w.CodeFont);
  v("NamePosStyle", w.NamePosStyle);
  v("UseBarColor", w.UseBarColor);
  v("BarColor", w.BarColor);
  v("BarPattern", w.BarPattern);
  v("AsComponentA", w.AsComponentA);
  v("AsComponentB", w.AsComponentB);
  v("WorkLoad", w.WorkLoad);
  v("WorkLoadUnit", w.WorkLoadUnit);
}
template <class V>
void Visit(V& v, TNodeRec& n) {
  v("NodeID", n.NodeID);
  v("NodeCode", n.NodeCode);
  v("NodeTime", n.NodeTime);
  v("Earliest", n.Earliest);
  v("Latest", n.Latest);
  v("Xpos", n.Xpos);
  v("VertPos", n.VertPos);
  v("Holiday", n.Holiday);
}
// The password is handled apart: never written, optionally read.
template <class V>
void Visit(V& v, TProjectHeader& h) {
  v("ProjName", h.ProjName);
  v("StartDate", h.StartDate);
  v("EndDate", h.EndDate);
  v("ProjDays", h.ProjDays);
  v("ProjLeader", h.ProjLeader);
  v("Construct", h.Construct);
  v("Design", h.Design);
  v("Owner", h.Owner);
  v("Scout", h.Scout);
  v("Investment", h.Investment);
  v("Describe", h.Describe);
  v("Authorized", h.Authorized);
  v("NetTitle", h.NetTitle);
  v("BarTitle", h.BarTitle);
}
template <class V>
void Visit(V& v, TSectionDiv& s) {
  v("SectionID", s.SectionID);
  v("SectionName", s.SectionName);
  v("TextDistance", s.TextDistance);
  v("ShowLine", s.ShowLine);
  v("VertPos", s.VertPos);
  v("NameWidth", s.NameWidth);
  v("SectionHeight", s.SectionHeight);
}
template <class V>
void Visit(V& v, TChartNote_CellDesc& c) {
  v("Row", c.Row);
  v("Col", c.Col);
  v("TopRow", c.TopRow);
  v("LeftCol", c.LeftCol);
  v("BottomRow", c.BottomRow);
  v("RightCol", c.RightCol);
  v("Height", c.Height);
  v("Width", c.Width);
  v("HAlign", c.HAlign);
  v("VAlign", c.VAlign);
  v("Text", c.Text);
}
template <class V>
void Visit(V& v, TChartNote& n) {
  v("NoteHeight", n.NoteHeight);
  v("NoteWidth", n.NoteWidth);
  v("NotePlace", n.NotePlace);
  v("DescLeftSpace", n.DescLeftSpace);
  v("DescRightSpace", n.DescRightSpace);
  v("DescTopSpace", n.DescTopSpace);
  v("DescLineSpace", n.DescLineSpace);
  v("NoteText", n.NoteText);
}
template <class V>
void Visit(V& v, Treschart& r) {
  v("RecNo", r.RecNo);
  v("ResCode", r.ResCode);
  v("ResName", r.ResName);
  v("ResUnit", r.ResUnit);
  v("DisKind", r.DisKind);
  v("ProgKind", r.ProgKind);
  v("SSKind", r.SSKind);
  v("FillType", r.FillType);
  v("FillColor", r.FillColor);
  v("CustomPara", r.CustomPara);
  v("DisFont", r.DisFont);
  v("DisColor", r.DisColor);
  v("DisWidth", r.DisWidth);
  v("ProgFont", r.ProgFont);
  v("ProgColor", r.ProgColor);
  v("ProgWidth", r.ProgWidth);
  v("SSFont", r.SSFont);
  v("SSColor", r.SSColor);
  v("SSWidth", r.SSWidth);
  v("FrameHeight", r.FrameHeight);
  v("LinePara", r.LinePara);
}
template <class V>
void Visit(V& v, TOutlineEntry& e) {
  v("Caption", e.Caption);
  v("Data", e.Data);
  v("Index", e.Index);
  v("ParentIndex", e.ParentIndex);
  v("NextIndex", e.NextIndex);
}
// The settings without the legend, which the document shows on its own.
template <class V>
void Visit(V& v, TPlanSettings& s) {
  v("ShowFonts", s.ShowFonts);
  v("PrintFonts", s.PrintFonts);
  v("ShowStyles", s.ShowStyles);
  v("PrintStyles", s.PrintStyles);
  v("LineSpacing", s.LineSpacing);
  v("PrintLineSpacing", s.PrintLineSpacing);
  v("AddWorkDialog", s.AddWorkDialog);
  v("HolidayValid", s.HolidayValid);
  v("DrawEndFlag", s.DrawEndFlag);
  v("DrawVanguard", s.DrawVanguard);
  v("AutoSave", s.AutoSave);
  v("AutoSaveMinutes", s.AutoSaveMinutes);
  v("TitleFrame", s.TitleFrame);
  v("TitleDistance", s.TitleDistance);
  v("TitleHeight", s.TitleHeight);
  v("SectionNameWidth", s.SectionNameWidth);
  v("ResFrameHeight", s.ResFrameHeight);
  v("StateStandard", s.StateStandard);
  v("StaggerStyle", s.StaggerStyle);
  v("ExtraRows", s.ExtraRows);
  v("FreezeDay", s.FreezeDay);
  v("CalendarLine", s.CalendarLine);
  v("ProjectRuler", s.ProjectRuler);
  v("RulerStep", s.RulerStep);
  v("NaturalRuler", s.NaturalRuler);
  v("WorkNoCode", s.WorkNoCode);
  v("NodeNoCode", s.NodeNoCode);
  v("NodeRx1", s.NodeRx1);
  v("NodeRy1", s.NodeRy1);
  v("NodeRx2", s.NodeRx2);
  v("NodeRy2", s.NodeRy2);
  v("ArrowStyle", s.ArrowStyle);
  v("WorkNamePos", s.WorkNamePos);
  v("RowsPerPage", s.RowsPerPage);
  v("ShowSeparator", s.ShowSeparator);
  v("WorkMark", s.WorkMark);
  v("EndMark", s.EndMark);
  v("ShowLinks", s.ShowLinks);
  v("NumberWidth", s.NumberWidth);
  v("TimeShow", s.TimeShow);
  v("BarColumns", s.BarColumns);
  v("BarHeight", s.BarHeight);
  v("KeyBarHeight", s.KeyBarHeight);
  v("ShowAuxWorks", s.ShowAuxWorks);
  v("ShowSuspendWorks", s.ShowSuspendWorks);
  v("PrintKeep1", s.PrintKeep1);
  v("PrintKeep2", s.PrintKeep2);
  v("TopMargin", s.TopMargin);
  v("LeftMargin", s.LeftMargin);
  v("RightMargin", s.RightMargin);
  v("BottomMargin", s.BottomMargin);
  v("HeadText", s.HeadText);
  v("HeadFont", s.HeadFont);
  v("HeadDistance", s.HeadDistance);
  v("HeadAlign", s.HeadAlign);
  v("FootText", s.FootText);
  v("FootFont", s.FootFont);
  v("FootDistance", s.FootDistance);
  v("FootAlign", s.FootAlign);
  v("PageSize", s.PageSize);
  v("DrawBorder", s.DrawBorder);
  v("PrintFlag", s.PrintFlag);
  v("Landscape", s.Landscape);
  v("PageWidth", s.PageWidth);
  v("PageHeight", s.PageHeight);
  v("WithRuler", s.WithRuler);
  v("ViewMode", s.ViewMode);
  v("ResMode", s.ResMode);
  v("BarSort", s.BarSort);
  v("CanvasWidth", s.CanvasWidth);
  v("CanvasHeight", s.CanvasHeight);
  v("DayWidth", s.DayWidth);
  v("PrintDayWidth", s.PrintDayWidth);
  v("PrintScale", s.PrintScale);
}

template <class T, class = void>
struct IsRecord : std::false_type {};
struct Probe {
  template <class U>
  void operator()(const char*, U&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(Visit(std::declval<Probe&>(), std::declval<T&>()))>>
    : std::true_type {};

constexpr const char* kNaNText = "NaN";
constexpr const char* kInfinityText = "Infinity";
constexpr const char* kMinusInfinityText = "-Infinity";

// A whole number of type T, its range checked on the value as written
// (before any narrowing): numbers beyond 64 bits and decimals are refused.
template <class T>
T WholeNumber(const Json& j, const std::string& where) {
  const std::string range = " must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) +
                            " to " + std::to_string(std::numeric_limits<T>::max());
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      throw std::runtime_error(where + " is out of range (" + std::to_string(v) + "):" + range);
    return static_cast<T>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      throw std::runtime_error(where + " is out of range (" + std::to_string(v) + "):" + range);
    return static_cast<T>(v);
  }
  if (j.is_number_float())
    throw std::runtime_error(where + " is not a whole number (" + j.dump() + "):" + range);
  throw std::runtime_error(where + range);
}

// A number, or one of the texts a non-finite value is written as.
double Decimal(const Json& j, const std::string& where) {
  if (j.is_number()) {
    const double v = j.get<double>();
    // A literal too large for a double reads as infinity: say so rather than
    // store it silently.
    if (!std::isfinite(v)) throw std::runtime_error(where + " is too large for a number (" + j.dump() + ")");
    return v;
  }
  if (j.is_string()) {
    const std::string& t = j.get_ref<const std::string&>();
    if (t == kNaNText) return std::numeric_limits<double>::quiet_NaN();
    if (t == kInfinityText) return std::numeric_limits<double>::infinity();
    if (t == kMinusInfinityText) return -std::numeric_limits<double>::infinity();
  }
  throw std::runtime_error(where + " must be a number (or \"NaN\", \"Infinity\", \"-Infinity\")");
}

// --- To JSON -------------------------------------------------------------------

struct Writer {
  Json& out;
  template <class T>
  void operator()(const char* key, T& value) {
    out[key] = Convert(value);
  }

  template <class T>
  static Json Convert(T& value) {
    if constexpr (IsRecord<T>::value) {
      Json j = Json::object();
      Writer w{j};
      Visit(w, value);
      return j;
    } else if constexpr (std::is_same_v<T, bool>) {
      return value;
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<long long>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      // JSON has no NaN or infinity; they are written as texts the reader
      // takes back.
      if (std::isnan(value)) return kNaNText;
      if (std::isinf(value)) return value > 0 ? kInfinityText : kMinusInfinityText;
      return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return value;
    } else {  // arrays and vectors of records
      Json a = Json::array();
      for (auto& item : value) a.push_back(Convert(item));
      return a;
    }
  }
};

template <class T>
Json ListToJson(const std::vector<std::unique_ptr<T>>& list) {
  Json a = Json::array();
  for (const auto& p : list) a.push_back(Writer::Convert(const_cast<T&>(*p)));
  return a;
}

const char* KindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Plan:
      return "plan";
    case JsonKind::Defaults:
      return "defaults";
    case JsonKind::Params:
      return "params";
  }
  return "plan";
}

// --- From JSON -----------------------------------------------------------------

struct Reader {
  const Json& in;
  std::string path;
  template <class T>
  void operator()(const char* key, T& value) {
    auto it = in.find(key);
    if (it == in.end()) return;  // absent: the field keeps its default
    Read(*it, value, path + "." + key);
  }

  template <class T>
  static void Read(const Json& j, T& value, const std::string& where) {
    if constexpr (IsRecord<T>::value) {
      if (!j.is_object()) throw std::runtime_error(where + " must be an object");
      Reader r{j, where};
      Visit(r, value);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) throw std::runtime_error(where + " must be true or false");
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      value = WholeNumber<T>(j, where);
    } else if constexpr (std::is_floating_point_v<T>) {
      value = static_cast<T>(Decimal(j, where));
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) throw std::runtime_error(where + " must be a text");
      value = j.get<std::string>();
    } else {  // std::array of records
      if (!j.is_array() || j.size() != value.size())
        throw std::runtime_error(where + " must be a list of " + std::to_string(value.size()));
      for (std::size_t i = 0; i < value.size(); ++i)
        Read(j[i], value[i], where + "[" + std::to_string(i) + "]");
    }
  }
};

// One entry of a list of records, read as the document is parsed; the
// list's limit on entries is held as they come.
template <class T>
void ReadListEntry(const Json& entry, std::size_t index, const char* key,
                   std::vector<std::unique_ptr<T>>& list, std::size_t limit) {
  if (index >= limit)
    throw std::runtime_error(std::string(key) + " has more than " + std::to_string(limit) + " entries");
  auto record = std::make_unique<T>();
  Reader::Read(entry, *record, std::string(key) + "[" + std::to_string(index) + "]");
  list.push_back(std::move(record));
}

}  // namespace

std::string PlanToJson(const TPlan& plan, JsonKind kind, int version) {
  Json doc = Json::object();
  doc["kind"] = KindName(kind);
  doc["version"] = version;
  TPlan& p = const_cast<TPlan&>(plan);  // the writer only reads
  Json header = Writer::Convert(p.Header);
  header["hasPassword"] = !plan.Header.Password.empty();
  doc["header"] = header;
  doc["settings"] = Writer::Convert(p.Settings);
  Json legend = Writer::Convert(p.Settings.Note);
  const TChartNote& note = plan.Settings.Note;
  bool hasLabels = !note.NoteRemark.empty();
  for (int i = 1; i <= 19; ++i) hasLabels |= !note.NoteLabels[i].empty();
  if (hasLabels) {
    // Only plans of the oldest format carry these.
    legend["NoteRemark"] = note.NoteRemark;
    Json labels = Json::array();
    for (int i = 1; i <= 19; ++i) labels.push_back(note.NoteLabels[i]);
    legend["NoteLabels"] = labels;
  }
  doc["legend"] = legend;
  doc["noteCells"] = ListToJson(plan.NoteCells);
  doc["resCharts"] = ListToJson(plan.ResCharts);
  doc["works"] = ListToJson(plan.Works);
  doc["nodes"] = ListToJson(plan.Nodes);
  Json rest = Json::array();
  for (int i = 0; i < kCalendarDays; ++i)
    if (plan.Calendar.Days[i] == 1) rest.push_back(FormatDate(AddDays(Date{1990, 1, 1}, i)));
  doc["restDays"] = rest;
  doc["sections"] = ListToJson(plan.Sections);
  doc["outline"] = ListToJson(plan.Outline);
  return doc.dump(2) + "\n";
}

// The document of PlanToJson, byte for byte, written a part at a time: the
// long lists go out record by record, so no whole document is held.
void WritePlanJson(const TPlan& plan, const std::function<void(std::string_view)>& out, JsonKind kind,
                   int version) {
  TPlan& p = const_cast<TPlan&>(plan);  // the writer only reads
  // A value dumped at the given depth: every line after the first indented.
  auto write = [&](const Json& value, int depth) {
    std::string text = value.dump(2);
    const std::string pad(2 * depth, ' ');
    std::size_t from = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
      out(std::string_view(text).substr(from, nl + 1 - from));
      out(pad);
      from = nl + 1;
    }
    out(std::string_view(text).substr(from));
  };
  bool first = true;
  auto key = [&](const char* name) {
    out(first ? "{\n  \"" : ",\n  \"");
    first = false;
    out(name);
    out("\": ");
  };
  auto list = [&](const char* name, const auto& records) {
    key(name);
    if (records.empty()) {
      out("[]");
      return;
    }
    out("[\n    ");
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) out(",\n    ");
      write(Writer::Convert(*records[i]), 2);
    }
    out("\n  ]");
  };
  key("kind");
  write(Json(KindName(kind)), 1);
  key("version");
  write(Json(version), 1);
  Json header = Writer::Convert(p.Header);
  header["hasPassword"] = !plan.Header.Password.empty();
  key("header");
  write(header, 1);
  key("settings");
  write(Writer::Convert(p.Settings), 1);
  Json legend = Writer::Convert(p.Settings.Note);
  const TChartNote& note = plan.Settings.Note;
  bool hasLabels = !note.NoteRemark.empty();
  for (int i = 1; i <= 19; ++i) hasLabels |= !note.NoteLabels[i].empty();
  if (hasLabels) {
    legend["NoteRemark"] = note.NoteRemark;
    Json labels = Json::array();
    for (int i = 1; i <= 19; ++i) labels.push_back(note.NoteLabels[i]);
    legend["NoteLabels"] = labels;
  }
  key("legend");
  write(legend, 1);
  list("noteCells", p.NoteCells);
  list("resCharts", p.ResCharts);
  list("works", p.Works);
  list("nodes", p.Nodes);
  Json rest = Json::array();
  for (int i = 0; i < kCalendarDays; ++i)
    if (plan.Calendar.Days[i] == 1) rest.push_back(FormatDate(AddDays(Date{1990, 1, 1}, i)));
  key("restDays");
  write(rest, 1);
  list("sections", p.Sections);
  list("outline", p.Outline);
  out("\n}\n");
}

namespace {

struct JsonLimitExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses with the limits held while the document is read: nesting depth,
// entries of any one list or object, and values in all. A first pass only
// counts (it builds nothing, so a hostile document costs no memory); the
// document is built once the counts are known to be within the limits.
class LimitCounter {
 public:
  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool string(Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool key(Json::string_t& k) {
    if (levels_.size() <= 2) lastKey_ = k;
    return true;
  }
  bool start_object(std::size_t) { return Open(); }
  bool start_array(std::size_t) { return Open(); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    auto at = what.find("] ");
    throw JsonLimitExceeded("not a JSON document (" + (at == std::string::npos ? what : what.substr(at + 2)) +
                            ")");
  }

 private:
  struct Level {
    std::size_t entries;
    std::string key;  // of the value that holds this level, for messages
  };
  std::string Where() const {
    std::string path;
    for (const Level& l : levels_)
      if (!l.key.empty()) path += (path.empty() ? "" : ".") + l.key;
    return path.empty() ? std::string("the document") : path;
  }
  void Count() {
    if (++values_ > kJsonMaxValues)
      throw JsonLimitExceeded("the document holds more than " + std::to_string(kJsonMaxValues) + " values");
    if (!levels_.empty() && ++levels_.back().entries > kJsonMaxEntries)
      throw JsonLimitExceeded(Where() + " has more than " + std::to_string(kJsonMaxEntries) + " entries");
  }
  bool Value() {
    Count();
    lastKey_.clear();
    return true;
  }
  bool Open() {
    Count();
    if (levels_.size() >= kJsonMaxDepth)
      throw JsonLimitExceeded("the document is nested more than " + std::to_string(kJsonMaxDepth) +
                              " levels deep");
    levels_.push_back({0, std::move(lastKey_)});
    lastKey_.clear();
    return true;
  }
  bool Close() {
    if (!levels_.empty()) levels_.pop_back();
    return true;
  }
  std::vector<Level> levels_;
  std::size_t values_ = 0;
  std::string lastKey_;
};

// Builds the document from the parser's events, except the entries of the
// top-level lists of records (works, nodes, ...): each of those is built
// alone, handed to `entry` and let go, so a large plan never stands in
// memory twice. The list itself stays in the document, empty.
class StreamingBuilder {
 public:
  using EntrySink = std::function<void(const std::string& list, std::size_t index, const Json& entry)>;
  StreamingBuilder(std::vector<std::string> lists, EntrySink entry,
                   std::function<void(const std::string&)> begin)
      : lists_(std::move(lists)), entry_(std::move(entry)), begin_(std::move(begin)) {}

  Json& Document() { return root_; }

  bool null() { return Value(Json()); }
  bool boolean(bool v) { return Value(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Value(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Value(Json(v)); }
  bool string(Json::string_t& v) { return Value(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Value(Json::binary(std::move(v))); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { throw e; }

 private:
  // The top of the stack is the list whose entries are streamed.
  bool AtList() const { return streaming_ && stack_.size() == 2; }
  Json* Put(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    Json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }
  bool Value(Json&& v) {
    if (AtList())
      entry_(list_, index_++, v);
    else
      Put(std::move(v));
    return true;
  }
  bool Open(Json&& v) {
    if (AtList()) {
      current_ = std::move(v);
      stack_.push_back(&current_);
      return true;
    }
    const bool list = stack_.size() == 1 && root_.is_object() && v.is_array() &&
                      std::find(lists_.begin(), lists_.end(), key_) != lists_.end();
    stack_.push_back(Put(std::move(v)));
    if (list) {
      streaming_ = true;
      list_ = key_;
      index_ = 0;
      begin_(list_);  // a list given twice: the last one counts
    }
    return true;
  }
  bool Close() {
    const Json* closed = stack_.back();
    stack_.pop_back();
    if (AtList() && closed == &current_) {
      entry_(list_, index_++, current_);
      current_ = Json();
    } else if (streaming_ && stack_.size() < 2) {
      streaming_ = false;
    }
    return true;
  }

  std::vector<std::string> lists_;
  EntrySink entry_;
  std::function<void(const std::string&)> begin_;
  Json root_;
  std::vector<Json*> stack_;
  std::string key_;
  bool streaming_ = false;
  std::string list_;
  std::size_t index_ = 0;
  Json current_;
};

}  // namespace

bool PlanFromJson(const std::string& text, TPlan& plan, std::string& error, JsonKind* kindOut) {
  // Everything goes into a fresh plan first, so a bad document changes nothing.
  TPlan fresh;
  fresh.Settings = DefaultSettings();
  // The lists of records, read entry by entry as the document is parsed.
  auto entry = [&fresh](const std::string& list, std::size_t i, const Json& e) {
    if (list == "works")
      ReadListEntry(e, i, "works", fresh.Works, 65535);
    else if (list == "nodes")
      ReadListEntry(e, i, "nodes", fresh.Nodes, 65535);
    else if (list == "noteCells")
      ReadListEntry(e, i, "noteCells", fresh.NoteCells, 65535);
    else if (list == "resCharts")
      ReadListEntry(e, i, "resCharts", fresh.ResCharts, 255);
    else if (list == "sections")
      ReadListEntry(e, i, "sections", fresh.Sections, 65535);
    else
      ReadListEntry(e, i, "outline", fresh.Outline, 65535);
  };
  auto begin = [&fresh](const std::string& list) {
    if (list == "works")
      fresh.Works.clear();
    else if (list == "nodes")
      fresh.Nodes.clear();
    else if (list == "noteCells")
      fresh.NoteCells.clear();
    else if (list == "resCharts")
      fresh.ResCharts.clear();
    else if (list == "sections")
      fresh.Sections.clear();
    else
      fresh.Outline.clear();
  };
  const std::vector<std::string> lists{"noteCells", "resCharts", "works", "nodes", "sections", "outline"};
  Json doc;
  try {
    LimitCounter counter;
    Json::sax_parse(text, &counter);
    StreamingBuilder builder(lists, entry, begin);
    Json::sax_parse(text, &builder);
    doc = std::move(builder.Document());
  } catch (const JsonLimitExceeded& e) {
    error = e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    auto at = what.find("] ");
    error = "not a JSON document (" + (at == std::string::npos ? what : what.substr(at + 2)) + ")";
    return false;
  } catch (const std::bad_alloc&) {
    error = "the JSON document is too large for the memory available";
    return false;
  } catch (const std::exception& e) {  // an entry of a list that is not right
    error = e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = "the JSON document must be an object";
    return false;
  }
  try {
    JsonKind kind = JsonKind::Plan;
    if (auto it = doc.find("kind"); it != doc.end()) {
      const std::string name = it->is_string() ? it->get<std::string>() : it->dump();
      if (name == "plan")
        kind = JsonKind::Plan;
      else if (name == "defaults")
        kind = JsonKind::Defaults;
      else if (name == "params")
        kind = JsonKind::Params;
      else
        throw std::runtime_error("kind must be \"plan\", \"defaults\" or \"params\" (not " + name + ")");
    }
    int version = kFileVersion;
    if (auto it = doc.find("version"); it != doc.end()) {
      version = WholeNumber<int>(*it, "version");
      if (version < 0) throw std::runtime_error("version must be 0 or more");
      if (version > kFileVersion)
        throw std::runtime_error("written by a newer version (file version " + std::to_string(version) + ")");
    }
    if (auto it = doc.find("header"); it != doc.end()) {
      Reader::Read(*it, fresh.Header, "header");
      auto pw = it->find("Password");
      if (pw != it->end()) {
        Reader::Read(*pw, fresh.Header.Password, "header.Password");
      } else if (it->value("hasPassword", false)) {
        throw std::runtime_error(
            "the plan has a password, which JSON documents never carry; give it as header.Password");
      }
    }
    if (auto it = doc.find("settings"); it != doc.end()) Reader::Read(*it, fresh.Settings, "settings");
    if (auto it = doc.find("legend"); it != doc.end()) {
      Reader::Read(*it, fresh.Settings.Note, "legend");
      if (auto r = it->find("NoteRemark"); r != it->end())
        Reader::Read(*r, fresh.Settings.Note.NoteRemark, "legend.NoteRemark");
      if (auto l = it->find("NoteLabels"); l != it->end()) {
        if (!l->is_array() || l->size() != 19)
          throw std::runtime_error("legend.NoteLabels must be a list of 19");
        for (int i = 0; i < 19; ++i)
          Reader::Read((*l)[i], fresh.Settings.Note.NoteLabels[i + 1], "legend.NoteLabels");
      }
    }
    fresh.Settings.FootAlignAsRead = fresh.Settings.FootAlign;
    if (fresh.Settings.DayWidth == 0) fresh.Settings.DayWidth = 10;
    for (const std::string& key : lists)
      if (auto it = doc.find(key); it != doc.end() && !it->is_array())
        throw std::runtime_error(key + " must be a list");
    if (auto it = doc.find("restDays"); it != doc.end()) {
      if (!it->is_array()) throw std::runtime_error("restDays must be a list of dates");
      for (const auto& d : *it) {
        std::string text = d.is_string() ? d.get<std::string>() : std::string();
        auto date = ParseDate(text);
        int index = date ? TRestCalendar::IndexOf(date->year, date->month, date->day) : -1;
        if (index < 0)
          throw std::runtime_error("restDays: \"" + text + "\" is not a date from 1990-01-01 to 2049-12-31");
        fresh.Calendar.Days[index] = 1;
      }
    }
    plan.Header = fresh.Header;
    plan.Settings = fresh.Settings;
    plan.Calendar = fresh.Calendar;
    plan.NoteCells = std::move(fresh.NoteCells);
    plan.ResCharts = std::move(fresh.ResCharts);
    plan.Works = std::move(fresh.Works);
    plan.Nodes = std::move(fresh.Nodes);
    plan.Sections = std::move(fresh.Sections);
    plan.Outline = std::move(fresh.Outline);
    plan.SetVersionRead(fmPlan, TFileVersion{"spt", 0, 0, version});
    LinkPlan(plan);
    if (kindOut) *kindOut = kind;
    return true;
  } catch (const std::bad_alloc&) {
    error = "the JSON document is too large for the memory available";
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace varuno
