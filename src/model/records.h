#pragma once
// The records of a plan. Texts are UTF-8 in memory; each fixed text field has
// a byte limit in GBK (its file form) that the writer enforces without
// splitting a character. Day fields are unsigned 16-bit as on file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/modes.h"

namespace varuno {

// Byte limits of the short string fields, in GBK bytes.
namespace limits {
constexpr std::size_t kFontName = 40;
constexpr std::size_t kWorkName = 80;
constexpr std::size_t kLeader = 20;
constexpr std::size_t kAddress = 255;
constexpr std::size_t kMemo = 255;
constexpr std::size_t kLongText = 2048;  // Describe, NoteText, NoteRemark
constexpr std::size_t kName80 = 80;
constexpr std::size_t kName20 = 20;
constexpr std::size_t kDate = 10;
constexpr std::size_t kResCode = 20;
constexpr std::size_t kResName = 80;
constexpr std::size_t kResUnit = 10;
constexpr std::size_t kShort255 = 255;
}  // namespace limits

// A difference of two 16-bit day numbers that came out "negative" wraps to a
// large value; anything above this is taken as negative.
constexpr int kWrappedNegative = 50000;

// Colours are 32-bit values with red in the low byte.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint32_t kBlue = Rgb(0, 0, 255);

struct TFontRec {
  std::string name;       // face name, at most 40 GBK bytes
  uint8_t size = 9;       // points
  uint32_t colour = 0;    // text colour
  uint8_t charset = 134;  // GB2312
  uint8_t style = 0;      // bit 7 bold, bit 6 italic, bit 5 underline, bit 4 strike-out
  friend bool operator==(const TFontRec&, const TFontRec&) = default;
};
constexpr uint8_t kFontBold = 0x80, kFontItalic = 0x40, kFontUnderline = 0x20, kFontStrikeOut = 0x10;

// Pixel height (negative: character height) of a font of the given point
// size on a 96-dpi screen; size 11 is applied as -14.
int FontHeightForSize(int size);

struct TNodeRec;

// Kinds of work.
enum WorkKind : uint8_t {
  kRealWork = 0,
  kDummyWork = 1,
  kMilestone = 2,
  kAuxiliaryWork = 3,
  kSuspendedWork = 4,
};
// True for the kinds whose duration is always 0.
inline bool IsZeroDurationKind(uint8_t workType) {
  return workType == kDummyWork || workType == kMilestone || workType == kAuxiliaryWork;
}

struct Twork;

// The works before or after a work. The computation sets it as a view of the
// start node's InWorks or the end node's OutWorks (so a hub node's list is
// held once, not once per work next to it); a work can also be given a list
// of its own (push_back turns a view into its own copy first). A view is
// valid while its node lives; the computation and LinkPlan set it again
// after every edit.
class WorkRefs {
 public:
  using value_type = Twork*;
  using const_iterator = Twork* const*;
  using iterator = const_iterator;
  using size_type = std::size_t;

  void View(const std::vector<Twork*>& list) {
    view_ = &list;
    own_.clear();
  }
  void clear() {
    view_ = nullptr;
    own_.clear();
  }
  void push_back(Twork* w) {
    if (view_) {
      own_ = *view_;
      view_ = nullptr;
    }
    own_.push_back(w);
  }
  const std::vector<Twork*>& list() const { return view_ ? *view_ : own_; }
  // The node list this is a view of; nullptr for a list of its own.
  const std::vector<Twork*>* viewed() const { return view_; }
  const_iterator begin() const { return list().data(); }
  const_iterator end() const { return list().data() + list().size(); }
  std::size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  Twork* front() const { return list().front(); }
  Twork* back() const { return list().back(); }
  Twork* operator[](std::size_t i) const { return list()[i]; }
  friend bool operator==(const WorkRefs& a, const WorkRefs& b) { return a.list() == b.list(); }
  friend bool operator==(const WorkRefs& a, const std::vector<Twork*>& b) { return a.list() == b; }

 private:
  const std::vector<Twork*>* view_ = nullptr;
  std::vector<Twork*> own_;
};

// The WorkID texts of a WorkRefs ("12"), made when read. Follow() takes the
// list and its length at that moment; the length (what size() and empty()
// answer) stays until the next Follow, clear or resize, the way a copied
// list of texts would. Texts can also be given one by one (push_back).
class WorkIdTexts {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;
    const_iterator(const WorkIdTexts* t, std::size_t i) : t_(t), i_(i) {}
    std::string operator*() const { return (*t_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator c = *this;
      ++i_;
      return c;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const WorkIdTexts* t_;
    std::size_t i_;
  };
  using iterator = const_iterator;
  using value_type = std::string;
  using size_type = std::size_t;

  void Follow(const WorkRefs& refs) {
    // Following the same node list again (the common case while computing)
    // only takes its length.
    if (refs.viewed() && refs.viewed() == view_ && own_.empty()) {
      count_ = view_->size();
      return;
    }
    FollowAnew(refs);
  }
  void clear() {
    view_ = nullptr;
    count_ = 0;
    own_.clear();
  }
  // Keeps the texts there are and sets the length.
  void resize(std::size_t n);
  void push_back(std::string text);
  std::size_t size() const { return view_ ? count_ : own_.size(); }
  bool empty() const { return size() == 0; }
  std::string operator[](std::size_t i) const;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::vector<std::string> ToVector() const { return std::vector<std::string>(begin(), end()); }
  friend bool operator==(const WorkIdTexts& a, const WorkIdTexts& b);
  friend bool operator==(const WorkIdTexts& a, const std::vector<std::string>& b);

 private:
  void FollowAnew(const WorkRefs& refs);
  const std::vector<Twork*>* view_ = nullptr;  // texts made from these works
  std::size_t count_ = 0;                      // length when viewing
  std::vector<std::string> own_;
};

struct Twork {
  // The fields the computation reads and writes come first, together with
  // the runtime links: a record spans several cache lines, and a large plan's
  // rounds touch these for thousands of works each (names, notes and fonts
  // come last).
  uint16_t WorkID = 0;
  uint16_t WorkCode = 0;
  uint16_t RunTime = 0;
  uint16_t CalStart = 0;
  uint16_t CalEnd = 0;
  uint16_t StartNodeTime = 0;
  uint16_t EndNodeTime = 0;
  uint16_t RealStart = 0;
  uint16_t RealEnd = 0;
  uint16_t PlanStart = 0;
  uint16_t PlanEnd = 0;
  uint16_t ForceStart = 0;
  int16_t ForceEnd = 0;
  bool Holiday = false;
  uint8_t WorkType = kRealWork;
  uint16_t ES = 0, LS = 0, EF = 0, LF = 0, FF = 0, TF = 0;
  uint16_t UsedFloat = 0;
  uint16_t UsedTotalFloat = 0;
  uint16_t RestFloat = 0;
  int16_t RestTotalFloat = 0;
  uint16_t StartNode = 0;
  uint16_t EndNode = 0;
  int16_t StartNodeCode = 0;
  int16_t EndNodeCode = 0;
  bool Critical = false;
  uint8_t AsComponentA = 0;
  uint8_t AsComponentB = 0;
  uint16_t VertPos = 0;
  uint16_t VertPos1 = 0;
  uint16_t VertPos2 = 0;
  double Rate = 0;  // -1: not given

  // Runtime only: rebuilt by the computation, never stored, never copied.
  int32_t EndNodeTimeCopy = 0;
  TNodeRec* StartNodeRef = nullptr;
  TNodeRec* EndNodeRef = nullptr;
  WorkRefs PreWorks;
  WorkRefs NextWorks;
  WorkIdTexts PreWorkIds;
  WorkIdTexts NextWorkIds;

  std::string WorkName;  // at most 80 bytes
  std::string Leader;    // 20
  std::string Address;   // 255
  std::string Memo;      // 255
  bool UseCustomColor = false;
  bool UseCustomWidth = false;
  bool UseNameFont = false;
  bool UseCodeFont = false;
  bool UseNamePos = false;
  uint32_t CustomColor = 0;
  uint8_t CustomWidth = 1;
  TFontRec NameFont;
  TFontRec CodeFont;
  uint8_t NamePosStyle = 1;
  bool UseBarColor = false;
  uint32_t BarColor = kBlue;
  uint8_t BarPattern = 0;
  std::string WorkLoad = "0";
  std::string WorkLoadUnit;

  // Copies every stored field of `other`; the runtime lists and references
  // stay those of this record.
  void CopyFrom(const Twork& other);
};
// Stored fields equal (the runtime lists are ignored).
bool SameStoredFields(const Twork& a, const Twork& b);

struct TNodeRec {
  uint16_t NodeID = 0;
  int16_t NodeCode = 0;
  uint16_t NodeTime = 0;
  uint16_t Earliest = 0;
  int16_t Latest = 0;
  int16_t Xpos = 0;
  uint16_t VertPos = 0;
  bool Visited = false;  // runtime only
  int16_t Holiday = 0;
  std::vector<Twork*> InWorks;   // runtime only
  std::vector<Twork*> OutWorks;  // runtime only
  int32_t SpreadOffset = 0;      // runtime only
  int32_t InComponent = 0;       // runtime only

  // Copies the stored fields and the scratch values; the work lists stay.
  void CopyFrom(const TNodeRec& other);
};
bool SameStoredFields(const TNodeRec& a, const TNodeRec& b);

struct TProjectHeader {
  std::string ProjName;  // 80
  std::string StartDate;
  std::string EndDate;
  std::string CalcEndDate;  // runtime only
  uint16_t ProjDays = 1;
  std::string ProjLeader;                                   // 20
  std::string Construct, Design, Owner, Scout, Investment;  // 80 each
  std::string Describe;                                     // 2048 bytes
  std::string Authorized;                                   // 20
  std::string Password;                                     // 20
  std::string NetTitle;                                     // 80
  std::string BarTitle;                                     // 80
  friend bool operator==(const TProjectHeader&, const TProjectHeader&) = default;
};

// One flag a day from 1990-01-01 (index 0) to 2049-12-31.
constexpr int kCalendarDays = 21915;
struct TRestCalendar {
  std::array<uint8_t, kCalendarDays> Days{};
  // Index of a date in the calendar, or -1 outside it.
  static int IndexOf(int year, int month, int day);
  bool IsRestDay(int index) const { return index >= 0 && index < kCalendarDays && Days[index] == 1; }
  friend bool operator==(const TRestCalendar&, const TRestCalendar&) = default;
};

struct TSectionDiv {
  uint16_t SectionID = 0;
  std::string SectionName;  // 80
  int16_t TextDistance = 20;
  bool ShowLine = true;
  uint16_t VertPos = 0;
  int16_t NameWidth = 70;
  int16_t SectionHeight = 100;
  friend bool operator==(const TSectionDiv&, const TSectionDiv&) = default;
};

struct TChartNote_CellDesc {
  uint8_t Row = 0;
  uint8_t Col = 0;
  uint8_t TopRow = 0;
  uint8_t LeftCol = 0;
  uint8_t BottomRow = 0;
  uint8_t RightCol = 0;
  int16_t Height = 0;
  int16_t Width = 0;
  uint8_t HAlign = 0;
  uint8_t VAlign = 0;
  std::string Text;
  friend bool operator==(const TChartNote_CellDesc&, const TChartNote_CellDesc&) = default;
};

struct TChartNote {
  uint16_t NoteHeight = 0;
  uint16_t NoteWidth = 288;
  uint8_t NotePlace = 0;  // 0 right of the chart, 1 below it, 2 not shown
  uint8_t DescLeftSpace = 0;
  uint8_t DescRightSpace = 0;
  uint8_t DescTopSpace = 0;
  uint8_t DescLineSpace = 0;
  std::string NoteText;                    // 2048 bytes
  std::string NoteRemark;                  // 2048 bytes; only from version-1 plans
  std::array<std::string, 20> NoteLabels;  // labels 1..19; index 0 unused
  friend bool operator==(const TChartNote&, const TChartNote&) = default;
};

struct Treschart {
  uint8_t RecNo = 0;
  std::string ResCode;  // 20
  std::string ResName;  // 80
  std::string ResUnit;  // 10
  uint8_t DisKind = 0;
  uint8_t ProgKind = 0;
  uint8_t SSKind = 0;
  uint8_t FillType = 0;
  uint32_t FillColor = kBlue;
  bool CustomPara = false;
  TFontRec DisFont;
  uint32_t DisColor = 0;
  uint8_t DisWidth = 1;
  TFontRec ProgFont;
  uint32_t ProgColor = 0;
  uint8_t ProgWidth = 1;
  TFontRec SSFont;
  uint32_t SSColor = 0;
  uint8_t SSWidth = 1;
  int16_t FrameHeight = 0;
  std::string LinePara;
  friend bool operator==(const Treschart&, const Treschart&) = default;
};

struct TResRecord {
  std::string ResCode;  // 20
  std::string ResName;  // 80
  std::string ResUnit;  // 10
  friend bool operator==(const TResRecord&, const TResRecord&) = default;
};

struct TOutlineEntry {
  std::string Caption;  // 80
  int32_t Data = -1;
  int32_t Index = 0;
  int32_t ParentIndex = -1;
  int32_t NextIndex = -1;
  friend bool operator==(const TOutlineEntry&, const TOutlineEntry&) = default;
};

// Line style entry: colour and width.
struct TLineStyle {
  uint32_t Color = 0;
  uint8_t Width = 1;
  friend bool operator==(const TLineStyle&, const TLineStyle&) = default;
};

// Indices into the font tables.
enum FontRole {
  kFontWorkName = 0,
  kFontWorkCode,
  kFontChartTitle,
  kFontChartNotes,
  kFontLegend,
  kFontTimeScale,
  kFontSections,
  kFontResNames,
  kFontCount
};
// Indices into the line style tables.
enum StyleRole {
  kStyleCritical = 0,
  kStyleNormal,
  kStyleSuspended,
  kStyleAuxiliary,
  kStyleDummy,
  kStyleFloat,
  kStyleFrame,
  kStyleTable,
  kStyleTimeScale,
  kStyleProgress,
  kStyleBackground,
  kStyleMilestone,
  kStyleResCumulative,
  kStyleResDistribution,
  kStyleResSS,
  kStyleCount
};

struct TBarColumn {
  bool Show = true;
  uint16_t Width = 60;
  friend bool operator==(const TBarColumn&, const TBarColumn&) = default;
};
// The fourteen bar chart columns, in file order.
enum BarColumnRole {
  kColName = 0,
  kColDuration,
  kColStart,
  kColEnd,
  kColQuantity,
  kColProgress,
  kColEarliestStart,
  kColLatestStart,
  kColActualStart,
  kColFreeFloat,
  kColTotalFloat,
  kColEarliestEnd,
  kColLatestEnd,
  kColActualEnd,
  kBarColumnCount
};

struct TPlanSettings {
  // Fonts and line styles, for the screen and for printing.
  std::array<TFontRec, kFontCount> ShowFonts;
  std::array<TFontRec, kFontCount> PrintFonts;
  std::array<TLineStyle, kStyleCount> ShowStyles;
  std::array<TLineStyle, kStyleCount> PrintStyles;

  // General options.
  uint8_t LineSpacing = 40;
  uint8_t PrintLineSpacing = 0;
  bool AddWorkDialog = true;
  bool HolidayValid = false;
  bool DrawEndFlag = true;
  bool DrawVanguard = false;
  bool AutoSave = false;
  uint8_t AutoSaveMinutes = 10;
  bool TitleFrame = false;
  uint16_t TitleDistance = 10;
  uint16_t TitleHeight = 60;
  uint16_t SectionNameWidth = 70;
  uint16_t ResFrameHeight = 100;
  bool StateStandard = false;
  uint8_t StaggerStyle = 0;
  uint16_t ExtraRows = 1;

  // Time options.
  uint16_t FreezeDay = 0;
  uint8_t CalendarLine = 0;
  uint8_t ProjectRuler = 1;
  uint8_t RulerStep = 1;
  uint8_t NaturalRuler = 1;

  // Legend.
  TChartNote Note;

  // Network options.
  uint8_t WorkNoCode = 0;
  uint8_t NodeNoCode = 0;
  uint8_t NodeRx1 = 9, NodeRy1 = 9, NodeRx2 = 9, NodeRy2 = 9;
  uint8_t ArrowStyle = 0;
  uint8_t WorkNamePos = 1;

  // Bar chart options.
  uint8_t RowsPerPage = 30;
  bool ShowSeparator = true;
  bool WorkMark = true;
  bool EndMark = true;
  bool ShowLinks = true;
  uint8_t NumberWidth = 20;
  uint8_t TimeShow = 0;
  std::array<TBarColumn, kBarColumnCount> BarColumns;
  int16_t BarHeight = 20;
  int16_t KeyBarHeight = 20;
  bool ShowAuxWorks = false;
  bool ShowSuspendWorks = true;

  // Print options.
  uint16_t PrintKeep1 = 0, PrintKeep2 = 0;
  uint16_t TopMargin = 20, LeftMargin = 20, RightMargin = 20, BottomMargin = 20;
  std::string HeadText;  // 255
  TFontRec HeadFont;
  uint16_t HeadDistance = 10;
  uint8_t HeadAlign = 2;
  std::string FootText;  // 255
  TFontRec FootFont;
  uint16_t FootDistance = 10;
  uint8_t FootAlign = 2;
  double FootAlignAsRead = 2;  // written back into the reserved 8 bytes
  uint8_t PageSize = 4;
  bool DrawBorder = true;
  bool PrintFlag = false;
  bool Landscape = true;
  uint16_t PageWidth = 0, PageHeight = 0;

  // View state.
  bool WithRuler = true;
  uint8_t ViewMode = 1;
  uint8_t ResMode = 0;
  uint8_t BarSort = 1;
  uint16_t CanvasWidth = 0, CanvasHeight = 0;
  uint8_t DayWidth = 10;
  uint8_t PrintDayWidth = 0;
  double PrintScale = 0;

  friend bool operator==(const TPlanSettings&, const TPlanSettings&) = default;
};

// The settings a new plan gets when no "pert.dat" is at hand, and the
// contents of the shipped "pert.dat".
TPlanSettings DefaultSettings();

}  // namespace varuno
