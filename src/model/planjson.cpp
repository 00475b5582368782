#include "model/planjson.h"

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
      if (!j.is_number_integer()) throw std::runtime_error(where + " must be a whole number");
      long long v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          v > static_cast<long long>(std::numeric_limits<T>::max()))
        throw std::runtime_error(where + " is out of range (" + std::to_string(v) + ")");
      value = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) throw std::runtime_error(where + " must be a number");
      value = j.get<double>();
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

template <class T>
void ListFromJson(const Json& doc, const char* key, std::vector<std::unique_ptr<T>>& list,
                  std::size_t limit) {
  list.clear();
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_array()) throw std::runtime_error(std::string(key) + " must be a list");
  if (it->size() > limit)
    throw std::runtime_error(std::string(key) + " has more than " + std::to_string(limit) + " entries");
  for (std::size_t i = 0; i < it->size(); ++i) {
    auto record = std::make_unique<T>();
    Reader::Read((*it)[i], *record, std::string(key) + "[" + std::to_string(i) + "]");
    list.push_back(std::move(record));
  }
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

bool PlanFromJson(const std::string& text, TPlan& plan, std::string& error) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not a JSON document";
    return false;
  }
  if (!doc.is_object()) {
    error = "the JSON document must be an object";
    return false;
  }
  try {
    // Everything goes into a fresh plan first, so a bad document changes nothing.
    TPlan fresh;
    fresh.Settings = DefaultSettings();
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
    ListFromJson(doc, "noteCells", fresh.NoteCells, 65535);
    ListFromJson(doc, "resCharts", fresh.ResCharts, 255);
    ListFromJson(doc, "works", fresh.Works, 65535);
    ListFromJson(doc, "nodes", fresh.Nodes, 65535);
    ListFromJson(doc, "sections", fresh.Sections, 65535);
    ListFromJson(doc, "outline", fresh.Outline, 65535);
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
    int version = doc.value("version", kFileVersion);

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
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace varuno
