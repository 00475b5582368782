#include "model/planjson.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "base/dates.h"
#include "model/jsonread.h"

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
// The checks and messages are shared by the two readers: the one over Json
// values (header, settings, legend) and the one over the text (the lists).
template <class T>
std::string WholeRangeText() {
  return " must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
         std::to_string(std::numeric_limits<T>::max());
}
// The Json text of a double, as messages show it.
std::string FloatText(double v) { return Json(v).dump(); }

// Sets `value` and gives true, or sets `error`.
template <class T, class WhereText>
bool WholeNumberOf(const JsonNumber& n, T& value, const WhereText& where, std::string& error) {
  switch (n.kind) {
    case JsonNumber::Unsigned:
      if (n.u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        error = where() + " is out of range (" + std::to_string(n.u) + "):" + WholeRangeText<T>();
        return false;
      }
      value = static_cast<T>(n.u);
      return true;
    case JsonNumber::Integer:
      if (n.i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (n.i > 0 &&
           static_cast<std::uint64_t>(n.i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
        error = where() + " is out of range (" + std::to_string(n.i) + "):" + WholeRangeText<T>();
        return false;
      }
      value = static_cast<T>(n.i);
      return true;
    case JsonNumber::Float:
      break;
  }
  error = where() + " is not a whole number (" + FloatText(n.f) + "):" + WholeRangeText<T>();
  return false;
}

// A Json number as the text reader gives it; false when `j` is no number.
bool NumberOf(const Json& j, JsonNumber& n) {
  if (j.is_number_unsigned()) {
    n.kind = JsonNumber::Unsigned;
    n.u = j.get<std::uint64_t>();
  } else if (j.is_number_integer()) {
    n.kind = JsonNumber::Integer;
    n.i = j.get<std::int64_t>();
  } else if (j.is_number_float()) {
    n.kind = JsonNumber::Float;
    n.f = j.get<double>();
  } else {
    return false;
  }
  return true;
}

template <class T>
T WholeNumber(const Json& j, const std::string& where) {
  JsonNumber n;
  if (!NumberOf(j, n)) throw std::runtime_error(where + WholeRangeText<T>());
  T value{};
  std::string error;
  if (!WholeNumberOf(
          n, value, [&] { return where; }, error))
    throw std::runtime_error(error);
  return value;
}

double NumberValue(const JsonNumber& n) {
  switch (n.kind) {
    case JsonNumber::Unsigned:
      return static_cast<double>(n.u);
    case JsonNumber::Integer:
      return static_cast<double>(n.i);
    case JsonNumber::Float:
      break;
  }
  return n.f;
}

// One of the texts a non-finite value is written as; false for any other.
bool NonFiniteOf(std::string_view t, double& v) {
  if (t == kNaNText)
    v = std::numeric_limits<double>::quiet_NaN();
  else if (t == kInfinityText)
    v = std::numeric_limits<double>::infinity();
  else if (t == kMinusInfinityText)
    v = -std::numeric_limits<double>::infinity();
  else
    return false;
  return true;
}

std::string DecimalRangeText() { return " must be a number (or \"NaN\", \"Infinity\", \"-Infinity\")"; }

// A number, or one of the texts a non-finite value is written as.
double Decimal(const Json& j, const std::string& where) {
  if (j.is_number()) {
    const double v = j.get<double>();
    // A literal too large for a double reads as infinity: say so rather than
    // store it silently.
    if (!std::isfinite(v)) throw std::runtime_error(where + " is too large for a number (" + j.dump() + ")");
    return v;
  }
  double v = 0;
  if (j.is_string() && NonFiniteOf(j.get_ref<const std::string&>(), v)) return v;
  throw std::runtime_error(where + DecimalRangeText());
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

// nlohmann's parser with the limits held as JsonCursor holds them, building
// nothing. Run only on a text the cursor found not to be JSON: it stops at
// the same place and says there what is wrong, with line and column.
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

// --- The lists of records, read straight from the text ---------------------

// Where a value stands in the document, made into a text only for a message:
// a list's name, an entry's index, a field's key.
struct Where {
  const Where* parent;
  std::string_view key;  // empty for an entry of a list
  std::size_t index;
  std::string Text() const {
    std::string text = parent ? parent->Text() : std::string();
    if (key.empty()) return text + "[" + std::to_string(index) + "]";
    if (parent) text += '.';
    text += key;
    return text;
  }
};

struct FieldInfo;
// Reads the value next in the text into the field; a value of the wrong kind
// is passed over and leaves a message in `error`.
using FieldRead = void (*)(JsonCursor&, void* field, const FieldInfo&, const Where&, std::string& error);
struct FieldInfo {
  std::string_view name;
  std::size_t offset;  // of the field in its record
  FieldRead read;
  const void* initial;  // the field in a record as made, for a record field given again
};

// The fields of a record type in the order its Visit lists them.
struct RecordTable {
  std::vector<FieldInfo> fields;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Documents list the fields in order, so the field after the last one
  // found is tried first.
  std::size_t Find(std::string_view key, std::size_t hint) const {
    if (hint < fields.size() && fields[hint].name == key) return hint;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == key) return i;
    return kNone;
  }
};

template <class T>
const RecordTable& TableOf();

void ReadRecord(JsonCursor& c, const RecordTable& table, void* record, const Where& where,
                std::string& error);

template <class>
constexpr bool kAlwaysFalse = false;

template <class U>
void ReadField(JsonCursor& c, void* field, const FieldInfo& info, const Where& where, std::string& error) {
  U& value = *static_cast<U*>(field);
  const JsonType type = c.Peek();
  if constexpr (IsRecord<U>::value) {
    // Given again, a record field is read afresh, as the last one given.
    value = *static_cast<const U*>(info.initial);
    if (type != JsonType::Object) {
      c.Skip();
      error = where.Text() + " must be an object";
      return;
    }
    ReadRecord(c, TableOf<U>(), &value, where, error);
  } else if constexpr (std::is_same_v<U, bool>) {
    if (type != JsonType::True && type != JsonType::False) {
      c.Skip();
      error = where.Text() + " must be true or false";
      return;
    }
    value = c.ReadBool();
  } else if constexpr (std::is_integral_v<U>) {
    if (type != JsonType::Number) {
      c.Skip();
      error = where.Text() + WholeRangeText<U>();
      return;
    }
    WholeNumberOf(
        c.ReadNumber(), value, [&] { return where.Text(); }, error);
  } else if constexpr (std::is_floating_point_v<U>) {
    double v = 0;
    if (type == JsonType::Number) {
      const JsonNumber n = c.ReadNumber();
      v = NumberValue(n);
      if (!std::isfinite(v)) {  // the cursor refuses such numbers; kept for safety
        error = where.Text() + " is too large for a number (" + FloatText(v) + ")";
        return;
      }
    } else if (type != JsonType::String || !NonFiniteOf(c.ReadString(), v)) {
      if (type != JsonType::String) c.Skip();
      error = where.Text() + DecimalRangeText();
      return;
    }
    value = static_cast<U>(v);
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (type != JsonType::String) {
      c.Skip();
      error = where.Text() + " must be a text";
      return;
    }
    value.assign(c.ReadString());
  } else {
    static_assert(kAlwaysFalse<U>, "a field kind the lists of records do not have");
  }
}

template <class T>
struct TableBuilder {
  T& record;
  RecordTable& table;
  template <class U>
  void operator()(const char* key, U& field) {
    const auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&field) -
                                                 reinterpret_cast<const char*>(&record));
    table.fields.push_back({key, offset, &ReadField<U>, &field});
  }
};

template <class T>
const RecordTable& TableOf() {
  static T initial{};
  static const RecordTable table = [] {
    RecordTable t;
    TableBuilder<T> builder{initial, t};
    Visit(builder, initial);
    return t;
  }();
  return table;
}

// One object into a record. Every field is read as it comes; a field given
// twice counts as given last (its earlier fault, if any, is forgotten), and
// of the faults that remain the one of the field listed first is reported.
void ReadRecord(JsonCursor& c, const RecordTable& table, void* record, const Where& where,
                std::string& error) {
  c.OpenObject();
  std::vector<std::pair<std::size_t, std::string>> faults;
  std::string_view key;
  std::size_t hint = 0;
  while (c.NextKey(key)) {
    const std::size_t i = table.Find(key, hint);
    if (i == RecordTable::kNone) {
      c.Skip();
      continue;
    }
    hint = i + 1;
    const FieldInfo& field = table.fields[i];
    std::string fault;
    field.read(c, static_cast<char*>(record) + field.offset, field, Where{&where, field.name, 0}, fault);
    if (!faults.empty())
      faults.erase(std::remove_if(faults.begin(), faults.end(), [i](const auto& f) { return f.first == i; }),
                   faults.end());
    if (!fault.empty()) faults.emplace_back(i, std::move(fault));
  }
  if (!faults.empty())
    error = std::min_element(faults.begin(), faults.end(), [](const auto& a, const auto& b) {
              return a.first < b.first;
            })->second;
}

// The entries of one list, each read into a new record. After the first
// fault nothing more is built; the text is still read to its end, so a later
// syntax fault or breached limit is what gets reported.
template <class T>
void ReadList(JsonCursor& c, const char* name, std::vector<std::unique_ptr<T>>& list, std::size_t limit,
              std::string& error) {
  list.clear();  // a list given twice: the last one counts
  c.OpenArray();
  const Where where{nullptr, name, 0};
  for (std::size_t index = 0; c.NextEntry(); ++index) {
    if (!error.empty()) {
      c.Skip();
    } else if (index >= limit) {
      c.Skip();
      error = std::string(name) + " has more than " + std::to_string(limit) + " entries";
    } else if (c.Peek() != JsonType::Object) {
      c.Skip();
      error = Where{&where, {}, index}.Text() + " must be an object";
    } else {
      auto record = std::make_unique<T>();
      ReadRecord(c, TableOf<T>(), record.get(), Where{&where, {}, index}, error);
      if (error.empty()) list.push_back(std::move(record));
    }
  }
}

// A value as a Json value, for the small parts of the document that are read
// from one (kind, version, header, settings, legend, restDays). A member
// given twice keeps its first place and its last value, as nlohmann builds it.
Json BuildJson(JsonCursor& c) {
  switch (c.Peek()) {
    case JsonType::Object: {
      Json object = Json::object();
      // The members go straight into the object's list: its own insertion
      // searches the members one by one, which would make an object of
      // many members cost the square of their number. Keys given before
      // are found through an index once there are more than a few.
      auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
      std::unordered_map<std::string, std::size_t> index;
      c.OpenObject();
      std::string_view key;
      while (c.NextKey(key)) {
        std::string name(key);
        Json value = BuildJson(c);
        std::size_t at = members.size();
        if (index.empty()) {
          for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == name) at = i;
        } else if (auto it = index.find(name); it != index.end()) {
          at = it->second;
        }
        if (at < members.size()) {
          members[at].second = std::move(value);
          continue;
        }
        if (members.size() == 16)
          for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        if (!index.empty()) index.emplace(name, members.size());
        members.emplace_back(std::move(name), std::move(value));
      }
      return object;
    }
    case JsonType::Array: {
      Json array = Json::array();
      c.OpenArray();
      while (c.NextEntry()) array.push_back(BuildJson(c));
      return array;
    }
    case JsonType::String:
      return Json(std::string(c.ReadString()));
    case JsonType::Number: {
      const JsonNumber n = c.ReadNumber();
      if (n.kind == JsonNumber::Unsigned) return Json(n.u);
      if (n.kind == JsonNumber::Integer) return Json(n.i);
      return Json(n.f);
    }
    case JsonType::True:
    case JsonType::False:
      return Json(c.ReadBool());
    case JsonType::Null:
      c.ReadNull();
      return Json();
  }
  return Json();
}

// The message for a text that is not JSON, with nlohmann's line, column and
// words for the fault.
std::string SyntaxMessage(const std::string& text, std::size_t offset) {
  try {
    LimitCounter counter;
    Json::sax_parse(text, &counter);
  } catch (const JsonLimitExceeded& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a JSON document (") + e.what() + ")";
  }
  return "not a JSON document (fault at byte " + std::to_string(offset + 1) + ")";
}

}  // namespace

bool PlanFromJson(const std::string& text, TPlan& plan, std::string& error, JsonKind* kindOut) {
  // Everything goes into a fresh plan first, so a bad document changes nothing.
  TPlan fresh;
  fresh.Settings = DefaultSettings();
  const std::vector<std::string> lists{"noteCells", "resCharts", "works", "nodes", "sections", "outline"};
  // The top-level values read as Json values, and for each list given
  // whether it was a list (the last one given counts).
  Json doc = Json::object();
  // The first fault of an entry of a list; reported only when the whole text
  // is JSON within the limits.
  std::string entryError;
  try {
    JsonCursor c(text, JsonLimits{kJsonMaxDepth, kJsonMaxEntries, kJsonMaxValues});
    if (c.Peek() != JsonType::Object) {
      c.Skip();
      c.Finish();
      error = "the JSON document must be an object";
      return false;
    }
    c.OpenObject();
    std::string_view key;
    while (c.NextKey(key)) {
      if (!entryError.empty()) {
        c.Skip();
      } else if (std::find(lists.begin(), lists.end(), key) != lists.end()) {
        const std::string name(key);
        if (c.Peek() != JsonType::Array) {
          c.Skip();
          doc[name] = nullptr;  // not a list: refused below
        } else {
          doc[name] = Json::array();
          if (name == "works")
            ReadList(c, "works", fresh.Works, 65535, entryError);
          else if (name == "nodes")
            ReadList(c, "nodes", fresh.Nodes, 65535, entryError);
          else if (name == "noteCells")
            ReadList(c, "noteCells", fresh.NoteCells, 65535, entryError);
          else if (name == "resCharts")
            ReadList(c, "resCharts", fresh.ResCharts, 255, entryError);
          else if (name == "sections")
            ReadList(c, "sections", fresh.Sections, 65535, entryError);
          else
            ReadList(c, "outline", fresh.Outline, 65535, entryError);
        }
      } else if (key == "kind" || key == "version" || key == "header" || key == "settings" ||
                 key == "legend" || key == "restDays") {
        const std::string name(key);
        Json value = BuildJson(c);
        doc[name] = std::move(value);
      } else {
        c.Skip();  // not part of a plan: checked, counted, not kept
      }
    }
    c.Finish();
  } catch (const JsonLimitError& e) {
    error = e.what();
    return false;
  } catch (const JsonSyntaxError& e) {
    error = SyntaxMessage(text, e.offset);
    return false;
  } catch (const std::bad_alloc&) {
    error = "the JSON document is too large for the memory available";
    return false;
  }
  if (!entryError.empty()) {
    error = entryError;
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
