#pragma once
// The layout of every record of the plan file, described once. Each layout
// is a function template that names the record's fields in file order with
// their kind on disk; it is called with a FieldReader, which fills the
// fields from a file, or with a FieldWriter, which writes them, so reading
// and writing cannot disagree about the order or the kind of a field.
//
// Field kinds: U8, U16, I16, U32, I32, F64 (the field's type must be the
// kind's type); Flag01, FlagNonZero, FlagIsOne (a bool byte: "0/1" leaves the
// field as it was for other values, "nonzero" and "=1" as named); U8UpTo (a
// byte kept only when it is at most a limit); Short and Long (texts with a
// u8 or u16 length, at most the given number of bytes kept); Font; DayFlags
// (the calendar, one 0/1 byte a day); Unread8 (eight bytes written from the
// field and skipped on reading); List8 and List16 (a count and the records).
// Since(v) says whether the file carries fields added in version v; the
// writer always writes the newest version. OnRead(field, value) gives a
// field the value reading leaves in it when the file does not carry it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/binio.h"
#include "model/records.h"

namespace varuno::planlayout {

constexpr int kNewestVersion = 5;

class FieldReader {
 public:
  static constexpr bool kReading = true;
  FieldReader(ByteReader& in, int version) : in_(in), version_(version) {}

  bool Since(int version) const { return version_ >= version; }

  // Every field binds only to its own type, so a layout that names a field
  // with a kind of another size or sign does not compile.
  void U8(uint8_t& f) { f = in_.U8(); }
  void U16(uint16_t& f) { f = in_.U16(); }
  void I16(int16_t& f) { f = in_.I16(); }
  void U32(uint32_t& f) { f = in_.U32(); }
  void I32(int32_t& f) { f = in_.I32(); }
  void F64(double& f) { f = in_.F64(); }
  void Flag01(bool& f) { in_.Bool01(f); }
  void FlagNonZero(bool& f) { f = in_.BoolNonZero(); }
  void FlagIsOne(bool& f) { f = in_.BoolIsOne(); }
  void U8UpTo(uint8_t& f, uint8_t most) {
    uint8_t v = in_.U8();
    if (v <= most) f = v;
  }
  void Short(std::string& f, std::size_t most) { f = in_.ShortString(most); }
  void Long(std::string& f, std::size_t most) { f = in_.LongText(most); }
  void Font(TFontRec& f) { in_.Font(f); }
  template <std::size_t N>
  void DayFlags(std::array<uint8_t, N>& days) {
    std::string_view bytes = in_.Bytes(N);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      uint8_t v = static_cast<uint8_t>(bytes[i]);
      if (v <= 1) days[i] = v;
    }
  }
  void Unread8(const double&) { in_.Bytes(8); }
  template <class T, class V>
  void OnRead(T& f, const V& value) {
    f = value;
  }

  // A u8 count and the records; nothing limits the count further.
  template <class T, class Layout>
  bool List8(std::vector<std::unique_ptr<T>>& list, Layout layout) {
    return ReadRecords(list, in_.U8(), layout);
  }
  // A u16 count and the records; a count whose records, at their smallest,
  // cannot fit in what is left of the file refuses the file.
  template <class T, class Layout>
  bool List16(std::vector<std::unique_ptr<T>>& list, std::size_t smallestRecordBytes, Layout layout) {
    uint16_t count = in_.U16();
    if (count * smallestRecordBytes > in_.remaining()) return false;
    return ReadRecords(list, count, layout);
  }

 private:
  template <class T, class Layout>
  bool ReadRecords(std::vector<std::unique_ptr<T>>& list, std::size_t count, Layout layout) {
    list.clear();
    list.reserve(count);
    for (std::size_t i = 0; i < count && in_.ok(); ++i) {
      auto record = std::make_unique<T>();
      layout(*this, *record);
      list.push_back(std::move(record));
    }
    return true;
  }

  ByteReader& in_;
  int version_;
};

class FieldWriter {
 public:
  static constexpr bool kReading = false;
  explicit FieldWriter(ByteWriter& out) : out_(out) {}

  bool Since(int version) const { return kNewestVersion >= version; }

  void U8(const uint8_t& f) { out_.U8(f); }
  void U16(const uint16_t& f) { out_.U16(f); }
  void I16(const int16_t& f) { out_.I16(f); }
  void U32(const uint32_t& f) { out_.U32(f); }
  void I32(const int32_t& f) { out_.I32(f); }
  void F64(const double& f) { out_.F64(f); }
  void Flag01(bool f) { out_.Bool(f); }
  void FlagNonZero(bool f) { out_.Bool(f); }
  void FlagIsOne(bool f) { out_.Bool(f); }
  void U8UpTo(uint8_t f, uint8_t) { out_.U8(f); }
  void Short(const std::string& f, std::size_t most) { out_.ShortString(f, most); }
  void Long(const std::string& f, std::size_t most) { out_.LongText(f, most); }
  void Font(const TFontRec& f) { out_.Font(f); }
  template <std::size_t N>
  void DayFlags(const std::array<uint8_t, N>& days) {
    out_.Raw(std::string_view(reinterpret_cast<const char*>(days.data()), N));
  }
  void Unread8(const double& f) { out_.F64(f); }
  template <class T, class V>
  void OnRead(const T&, const V&) {}

  // The writer's callers make sure a list fits its count; a u8 list keeps
  // its first 255 records.
  template <class T, class Layout>
  bool List8(const std::vector<std::unique_ptr<T>>& list, Layout layout) {
    const std::size_t count = std::min<std::size_t>(list.size(), 255);
    out_.U8(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) layout(*this, *list[i]);
    return true;
  }
  template <class T, class Layout>
  bool List16(const std::vector<std::unique_ptr<T>>& list, std::size_t, Layout layout) {
    out_.U16(static_cast<uint16_t>(list.size()));
    for (const auto& record : list) layout(*this, *record);
    return true;
  }

 private:
  ByteWriter& out_;
};

// --- Record layouts ---------------------------------------------------------------
// `R` is the record type, const for the writer.

template <class IO, class R>
void HeaderLayout(IO& io, R& h) {
  io.Short(h.ProjName, limits::kName80);
  io.Short(h.StartDate, limits::kDate);
  io.Short(h.EndDate, limits::kDate);
  io.U16(h.ProjDays);
  io.Short(h.ProjLeader, limits::kName20);
  io.Short(h.Construct, limits::kName80);
  io.Short(h.Design, limits::kName80);
  io.Short(h.Owner, limits::kName80);
  io.Short(h.Scout, limits::kName80);
  io.Short(h.Investment, limits::kName80);
  io.Long(h.Describe, limits::kLongText);
  io.Short(h.Authorized, limits::kName20);
  io.Short(h.Password, limits::kName20);
  io.Short(h.NetTitle, limits::kName80);
  io.Short(h.BarTitle, limits::kName80);
}

template <class IO, class R>
void LineStyleLayout(IO& io, R& s) {
  io.U32(s.Color);
  io.U8(s.Width);
}

template <class IO, class R>
void GeneralOptionsLayout(IO& io, R& s) {
  io.U8(s.LineSpacing);
  if (io.Since(2)) io.U8(s.PrintLineSpacing);
  io.Flag01(s.AddWorkDialog);
  io.Flag01(s.HolidayValid);
  io.Flag01(s.DrawEndFlag);
  io.Flag01(s.DrawVanguard);
  io.Flag01(s.AutoSave);
  io.U8(s.AutoSaveMinutes);
  io.Flag01(s.TitleFrame);
  if (io.Since(2)) {
    io.U16(s.TitleDistance);
    io.U16(s.TitleHeight);
    io.U16(s.SectionNameWidth);
  }
  io.U16(s.ResFrameHeight);
  if (io.Since(2)) {
    io.FlagIsOne(s.StateStandard);
    io.U8(s.StaggerStyle);
  }
  if (io.Since(5)) io.U16(s.ExtraRows);
}

template <class IO, class R>
void TimeOptionsLayout(IO& io, R& s) {
  io.U16(s.FreezeDay);
  io.U8(s.CalendarLine);
  io.U8(s.ProjectRuler);
  io.U8(s.RulerStep);
  io.U8(s.NaturalRuler);
}

template <class IO, class R>
void LegendCellLayout(IO& io, R& c) {
  io.U8(c.Row);
  io.U8(c.Col);
  io.U8(c.TopRow);
  io.U8(c.LeftCol);
  io.U8(c.BottomRow);
  io.U8(c.RightCol);
  io.I16(c.Height);
  io.I16(c.Width);
  io.U8(c.HAlign);
  io.U8(c.VAlign);
  io.Long(c.Text, 65535);
}

// The legend record and its cells. Files before version 2 kept nineteen
// labels and a remark in place of the cells; only readers meet that layout.
template <class IO, class R, class Cells>
bool LegendLayout(IO& io, R& n, Cells& cells) {
  if (io.Since(2)) {
    io.U8(n.NotePlace);
    io.Long(n.NoteText, limits::kLongText);
    io.U16(n.NoteHeight);
    io.U16(n.NoteWidth);
    io.U8(n.DescLeftSpace);
    io.U8(n.DescRightSpace);
    io.U8(n.DescTopSpace);
    io.U8(n.DescLineSpace);
    return io.List16(cells, 14, [](auto& io, auto& c) { LegendCellLayout(io, c); });
  } else if constexpr (IO::kReading) {
    cells.clear();
    io.U16(n.NoteHeight);
    io.U16(n.NoteWidth);
    uint8_t place = 255;  // 0 was below the chart, 1 right of it; anything else leaves it
    io.U8(place);
    if (place == 0)
      n.NotePlace = 2;
    else if (place == 1)
      n.NotePlace = 0;
    io.U8(n.DescLeftSpace);
    io.U8(n.DescRightSpace);
    io.U8(n.DescTopSpace);
    io.U8(n.DescLineSpace);
    io.Long(n.NoteText, limits::kLongText);
    io.Long(n.NoteRemark, limits::kLongText);
    for (int i = 1; i <= 19; ++i) io.Short(n.NoteLabels[i], limits::kShort255);
  }
  return true;
}

template <class IO, class R>
void NetworkOptionsLayout(IO& io, R& s) {
  io.U8(s.WorkNoCode);
  io.U8(s.NodeNoCode);
  io.U8(s.NodeRx1);
  io.U8(s.NodeRy1);
  io.U8(s.NodeRx2);
  io.U8(s.NodeRy2);
  io.U8(s.ArrowStyle);
  io.U8(s.WorkNamePos);
}

template <class IO, class R>
void ResChartLayout(IO& io, R& r) {
  io.U8(r.RecNo);
  io.Short(r.ResCode, limits::kResCode);
  io.Short(r.ResName, limits::kResName);
  io.Short(r.ResUnit, limits::kResUnit);
  io.U8(r.DisKind);
  io.U8(r.ProgKind);
  io.U8(r.SSKind);
  io.U8(r.FillType);
  io.U32(r.FillColor);
  io.Flag01(r.CustomPara);
  io.Font(r.DisFont);
  io.U32(r.DisColor);
  io.U8(r.DisWidth);
  io.Font(r.ProgFont);
  io.U32(r.ProgColor);
  io.U8(r.ProgWidth);
  io.Font(r.SSFont);
  io.U32(r.SSColor);
  io.U8(r.SSWidth);
  io.I16(r.FrameHeight);
  io.Long(r.LinePara, 65535);
}

template <class IO, class R>
void BarOptionsLayout(IO& io, R& s) {
  io.U8(s.RowsPerPage);
  io.Flag01(s.ShowSeparator);
  io.Flag01(s.WorkMark);
  io.Flag01(s.EndMark);
  io.Flag01(s.ShowLinks);
  io.U8(s.NumberWidth);
  io.U8(s.TimeShow);
  for (auto& c : s.BarColumns) {
    io.Flag01(c.Show);
    io.U16(c.Width);
  }
  if (io.Since(1)) {
    io.I16(s.BarHeight);
    io.I16(s.KeyBarHeight);
  }
  if (io.Since(2)) {
    io.FlagIsOne(s.ShowAuxWorks);
    io.FlagIsOne(s.ShowSuspendWorks);
  }
}

template <class IO, class R>
void WorkLayout(IO& io, R& w) {
  io.U16(w.WorkID);
  io.U16(w.WorkCode);
  io.Short(w.WorkName, limits::kWorkName);
  io.U16(w.RunTime);
  io.U16(w.CalStart);
  io.U16(w.CalEnd);
  io.U16(w.StartNodeTime);
  io.U16(w.EndNodeTime);
  io.U16(w.RealStart);
  io.U16(w.RealEnd);
  io.U16(w.PlanStart);
  io.U16(w.PlanEnd);
  io.U16(w.ForceStart);
  io.I16(w.ForceEnd);
  io.F64(w.Rate);
  io.FlagNonZero(w.Holiday);
  io.U8(w.WorkType);
  io.Short(w.Leader, limits::kLeader);
  io.Short(w.Address, limits::kAddress);
  io.Short(w.Memo, limits::kMemo);
  io.U16(w.ES);
  io.U16(w.LS);
  io.U16(w.EF);
  io.U16(w.LF);
  io.U16(w.FF);
  io.U16(w.TF);
  io.U16(w.UsedFloat);
  io.U16(w.UsedTotalFloat);
  io.U16(w.RestFloat);
  io.I16(w.RestTotalFloat);
  io.U16(w.StartNode);
  io.U16(w.EndNode);
  io.I16(w.StartNodeCode);
  io.I16(w.EndNodeCode);
  io.FlagNonZero(w.Critical);
  io.U16(w.VertPos);
  io.U16(w.VertPos1);
  io.U16(w.VertPos2);
  io.FlagNonZero(w.UseCustomColor);
  io.FlagNonZero(w.UseCustomWidth);
  io.FlagNonZero(w.UseNameFont);
  io.FlagNonZero(w.UseCodeFont);
  io.FlagNonZero(w.UseNamePos);
  io.U32(w.CustomColor);
  io.U8(w.CustomWidth);
  io.Font(w.NameFont);
  io.Font(w.CodeFont);
  io.U8(w.NamePosStyle);
  io.FlagIsOne(w.UseBarColor);
  io.U32(w.BarColor);
  io.U8(w.BarPattern);
  if (io.Since(3)) {
    io.U8(w.AsComponentA);
    io.U8(w.AsComponentB);
  }
  if (io.Since(5)) {
    io.Short(w.WorkLoad, limits::kShort255);
    io.Short(w.WorkLoadUnit, limits::kShort255);
  } else {
    io.OnRead(w.WorkLoad, "0");
    io.OnRead(w.WorkLoadUnit, "土方");
  }
  io.OnRead(w.EndNodeTimeCopy, w.EndNodeTime);
}

template <class IO, class R>
void NodeLayout(IO& io, R& n) {
  io.U16(n.NodeID);
  io.I16(n.NodeCode);
  io.U16(n.NodeTime);
  io.U16(n.Earliest);
  io.I16(n.Latest);
  io.I16(n.Xpos);
  io.U16(n.VertPos);
  io.I16(n.Holiday);
}

template <class IO, class R>
void PrintOptionsLayout(IO& io, R& s) {
  io.U16(s.PrintKeep1);
  io.U16(s.PrintKeep2);
  io.U16(s.TopMargin);
  io.U16(s.LeftMargin);
  io.U16(s.RightMargin);
  io.U16(s.BottomMargin);
  io.Short(s.HeadText, limits::kShort255);
  io.Font(s.HeadFont);
  io.U16(s.HeadDistance);
  io.U8UpTo(s.HeadAlign, 2);
  io.Short(s.FootText, limits::kShort255);
  io.Font(s.FootFont);
  io.U16(s.FootDistance);
  io.U8UpTo(s.FootAlign, 2);
  // Eight reserved bytes: written from the alignment a read found, never read.
  io.Unread8(s.FootAlignAsRead);
  io.OnRead(s.FootAlignAsRead, static_cast<double>(s.FootAlign));
  io.U8UpTo(s.PageSize, 9);
  io.FlagNonZero(s.DrawBorder);
  io.FlagNonZero(s.PrintFlag);
  io.Flag01(s.Landscape);
  if (io.Since(2)) {
    io.U16(s.PageWidth);
    io.U16(s.PageHeight);
  }
}

template <class IO, class R>
void ViewOptionsLayout(IO& io, R& s) {
  io.FlagIsOne(s.WithRuler);
  io.U8(s.ViewMode);
  io.U8(s.ResMode);
  io.U8(s.BarSort);
  io.U16(s.CanvasWidth);
  io.U16(s.CanvasHeight);
  io.U8(s.DayWidth);
  if (io.Since(2)) {
    io.U8(s.PrintDayWidth);
    io.F64(s.PrintScale);
  }
}

template <class IO, class R>
void SectionLayout(IO& io, R& s) {
  io.U16(s.SectionID);
  io.Short(s.SectionName, limits::kName80);
  io.I16(s.TextDistance);
  io.FlagIsOne(s.ShowLine);
  io.U16(s.VertPos);
  io.I16(s.NameWidth);
  io.I16(s.SectionHeight);
}

template <class IO, class R>
void OutlineEntryLayout(IO& io, R& e) {
  io.Short(e.Caption, limits::kName80);
  io.I32(e.Data);
  io.I32(e.Index);
  io.I32(e.ParentIndex);
  io.I32(e.NextIndex);
}

// --- Blocks -----------------------------------------------------------------------

// What the blocks of a file hold, as references into a plan (const for the
// writer) or into a reader's staging copy.
template <bool Const>
struct PlanParts {
  template <class T>
  using Ref = std::conditional_t<Const, const T&, T&>;
  template <class T>
  using List = Ref<std::vector<std::unique_ptr<T>>>;
  Ref<TProjectHeader> header;
  Ref<TPlanSettings> settings;
  List<TChartNote_CellDesc> cells;
  List<Treschart> resCharts;
  List<Twork> works;
  List<TNodeRec> nodes;
  Ref<TRestCalendar> calendar;
  List<TSectionDiv> sections;
  List<TOutlineEntry> outline;
};

constexpr int kBlockCount = 18;

// Block `block` (1 to 18) of the file. False when a count cannot be right.
template <class IO, class Parts>
bool BlockLayout(IO& io, int block, Parts& p) {
  auto& s = p.settings;
  switch (block) {
    case 1:
      HeaderLayout(io, p.header);
      return true;
    case 2:
      for (auto& f : s.ShowFonts) io.Font(f);
      return true;
    case 3:
      for (auto& f : s.PrintFonts) io.Font(f);
      return true;
    case 4:
      for (auto& style : s.ShowStyles) LineStyleLayout(io, style);
      return true;
    case 5:
      for (auto& style : s.PrintStyles) LineStyleLayout(io, style);
      return true;
    case 6:
      GeneralOptionsLayout(io, s);
      return true;
    case 7:
      TimeOptionsLayout(io, s);
      return true;
    case 8:
      return LegendLayout(io, s.Note, p.cells);
    case 9:
      NetworkOptionsLayout(io, s);
      return true;
    case 10:
      return io.List8(p.resCharts, [](auto& io, auto& r) { ResChartLayout(io, r); });
    case 11:
      BarOptionsLayout(io, s);
      return true;
    case 12:
      return io.List16(p.works, 100, [](auto& io, auto& w) { WorkLayout(io, w); });
    case 13:
      return io.List16(p.nodes, 16, [](auto& io, auto& n) { NodeLayout(io, n); });
    case 14:
      io.DayFlags(p.calendar.Days);
      return true;
    case 15:
      PrintOptionsLayout(io, s);
      return true;
    case 16:
      ViewOptionsLayout(io, s);
      return true;
    case 17:
      return io.List16(p.sections, 12, [](auto& io, auto& e) { SectionLayout(io, e); });
    case 18:
      return io.List16(p.outline, 17, [](auto& io, auto& e) { OutlineEntryLayout(io, e); });
  }
  return false;
}

}  // namespace varuno::planlayout
