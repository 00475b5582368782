/*
 * Helper routines for the plan records: a font height from a point size, a list of work-ID texts,
 * copying and comparing works and nodes, the calendar's day index, and the settings of a new plan.
 * WorkIdTexts either views the works of a WorkRefs or owns its texts, and it changes to owning as
 * soon as a text is pushed. Each CopyFrom takes another record's fields. Twork::CopyFrom keeps the
 * work's own links to other works and nodes. Each SameStoredFields compares only the fields the
 * plan file layout carries.
 */
#include "model/records.h"

#include <cmath>

#include "base/dates.h"

namespace varuno {

// The result is negative and, except for size 11, is the rounded pixel height. For example, size 9
// gives 9*96/72 = 12, so -12. Size 11 returns -14, where the formula would give round(14.67) =
// -15.
int FontHeightForSize(int size) {
  if (size == 11) return -14;
  // Points to pixels on a 96-dpi screen, rounded to nearest.
  return -static_cast<int>(std::lround(size * 96.0 / 72.0));
}

// own_ is cleared first, so texts from an earlier owned list never outlive the switch to a view.
// Without a view, one text is built from each work's WorkID.
void WorkIdTexts::FollowAnew(const WorkRefs& refs) {
  own_.clear();
  if (refs.viewed()) {
    view_ = refs.viewed();
    count_ = view_->size();
  } else {
    view_ = nullptr;
    count_ = 0;
    for (const Twork* w : refs) own_.push_back(std::to_string(w->WorkID));
  }
}

// In view mode only the count moves. Indices past the viewed works then read as empty texts
// through operator[].
void WorkIdTexts::resize(std::size_t n) {
  if (view_)
    count_ = n;
  else
    own_.resize(n);
}

// A viewed list is first copied out with ToVector, so appending never touches the viewed works.
void WorkIdTexts::push_back(std::string text) {
  if (view_) {
    own_ = ToVector();
    view_ = nullptr;
    count_ = 0;
  }
  own_.push_back(std::move(text));
}

std::string WorkIdTexts::operator[](std::size_t i) const {
  if (!view_) return own_[i];
  // A length set beyond the works viewed gives empty texts.
  return i < view_->size() ? std::to_string((*view_)[i]->WorkID) : std::string();
}

// Texts are compared one by one through operator[], so a view and an owned list holding the same
// IDs are equal.
bool operator==(const WorkIdTexts& a, const WorkIdTexts& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool operator==(const WorkIdTexts& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The early return matters: on self-copy, the lists would be moved out and then assigned back from
// the emptied object.
void Twork::CopyFrom(const Twork& o) {
  if (this == &o) return;
  // Save the runtime parts, copy everything, put them back.
  auto pre = std::move(PreWorkIds);
  auto next = std::move(NextWorkIds);
  auto preW = std::move(PreWorks);
  auto nextW = std::move(NextWorks);
  TNodeRec* startRef = StartNodeRef;
  TNodeRec* endRef = EndNodeRef;
  int32_t endCopy = EndNodeTimeCopy;
  *this = o;
  PreWorkIds = std::move(pre);
  NextWorkIds = std::move(next);
  PreWorks = std::move(preW);
  NextWorks = std::move(nextW);
  StartNodeRef = startRef;
  EndNodeRef = endRef;
  EndNodeTimeCopy = endCopy;
}

// Works are compared on the fields WorkLayout writes, split over two tuples. The links, node
// references and EndNodeTimeCopy are left out.
bool SameStoredFields(const Twork& a, const Twork& b) {
  Twork x;
  x.CopyFrom(a);
  Twork y;
  y.CopyFrom(b);
  auto tie = [](const Twork& w) {
    return std::tie(w.WorkID, w.WorkCode, w.WorkName, w.RunTime, w.CalStart, w.CalEnd, w.StartNodeTime,
                    w.EndNodeTime, w.RealStart, w.RealEnd, w.PlanStart, w.PlanEnd, w.ForceStart, w.ForceEnd,
                    w.Rate, w.Holiday, w.WorkType, w.Leader, w.Address, w.Memo, w.ES, w.LS, w.EF, w.LF, w.FF,
                    w.TF, w.UsedFloat, w.UsedTotalFloat, w.RestFloat, w.RestTotalFloat, w.StartNode,
                    w.EndNode, w.StartNodeCode, w.EndNodeCode, w.Critical, w.VertPos, w.VertPos1, w.VertPos2);
  };
  auto tie2 = [](const Twork& w) {
    return std::tie(w.UseCustomColor, w.UseCustomWidth, w.UseNameFont, w.UseCodeFont, w.UseNamePos,
                    w.CustomColor, w.CustomWidth, w.NameFont, w.CodeFont, w.NamePosStyle, w.UseBarColor,
                    w.BarColor, w.BarPattern, w.AsComponentA, w.AsComponentB, w.WorkLoad, w.WorkLoadUnit);
  };
  return tie(x) == tie(y) && tie2(x) == tie2(y);
}

// Visited, SpreadOffset and InComponent are copied too, although the file layout does not carry
// them.
void TNodeRec::CopyFrom(const TNodeRec& o) {
  if (this == &o) return;
  NodeID = o.NodeID;
  NodeCode = o.NodeCode;
  NodeTime = o.NodeTime;
  Earliest = o.Earliest;
  Latest = o.Latest;
  Xpos = o.Xpos;
  VertPos = o.VertPos;
  Visited = o.Visited;
  Holiday = o.Holiday;
  SpreadOffset = o.SpreadOffset;
  InComponent = o.InComponent;
}

// Only the eight fields NodeLayout writes are compared.
bool SameStoredFields(const TNodeRec& a, const TNodeRec& b) {
  return a.NodeID == b.NodeID && a.NodeCode == b.NodeCode && a.NodeTime == b.NodeTime &&
         a.Earliest == b.Earliest && a.Latest == b.Latest && a.Xpos == b.Xpos && a.VertPos == b.VertPos &&
         a.Holiday == b.Holiday;
}

// The result is the count DaysBetween gives from 1 January 1990. It is -1 for an invalid date or a
// count outside 0 to kCalendarDays - 1.
int TRestCalendar::IndexOf(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return -1;
  long index = DaysBetween(Date{1990, 1, 1}, Date{year, month, day});
  return index >= 0 && index < kCalendarDays ? static_cast<int>(index) : -1;
}

// Print fonts and print line styles start as copies of the screen ones. The legend height is 9 *
// 18 = 162.
TPlanSettings DefaultSettings() {
  TPlanSettings s;
  const TFontRec song{"宋体", 9, 0, 134, 0};
  const TFontRec hei{"黑体", 16, 0, 134, kFontBold};
  s.ShowFonts = {
      song,                                         // work names
      TFontRec{"宋体", 9, Rgb(0, 0, 128), 134, 0},  // work codes
      hei,                                          // chart title
      song,                                         // chart notes
      song,                                         // legend contents
      TFontRec{"宋体", 9, 0, 134, 0},               // time scale
      TFontRec{"宋体", 10, 0, 134, kFontBold},      // sections
      song,                                         // resource names
  };
  s.PrintFonts = s.ShowFonts;
  s.ShowStyles = {
      TLineStyle{Rgb(255, 0, 0), 2},      // critical works
      TLineStyle{Rgb(0, 0, 0), 1},        // normal works
      TLineStyle{Rgb(128, 128, 128), 1},  // suspended works
      TLineStyle{Rgb(0, 128, 0), 1},      // auxiliary works
      TLineStyle{Rgb(0, 0, 0), 1},        // dummy works
      TLineStyle{Rgb(0, 0, 255), 1},      // float waves
      TLineStyle{Rgb(0, 0, 0), 2},        // frame
      TLineStyle{Rgb(0, 0, 0), 1},        // table
      TLineStyle{Rgb(128, 128, 128), 1},  // time scale
      TLineStyle{Rgb(255, 0, 255), 2},    // progress line
      TLineStyle{Rgb(255, 255, 255), 1},  // background
      TLineStyle{Rgb(0, 0, 255), 2},      // milestones
      TLineStyle{Rgb(0, 0, 255), 1},      // resource cumulative
      TLineStyle{Rgb(255, 0, 0), 1},      // resource distribution
      TLineStyle{Rgb(0, 128, 0), 1},      // resource SS
  };
  s.PrintStyles = s.ShowStyles;
  s.HeadFont = song;
  s.FootFont = song;
  // Fourteen bar-chart columns are set; only the first four are shown at first.
  s.BarColumns = {
      TBarColumn{true, 160}, TBarColumn{true, 60},  TBarColumn{true, 80},  TBarColumn{true, 80},
      TBarColumn{false, 60}, TBarColumn{false, 60}, TBarColumn{false, 80}, TBarColumn{false, 80},
      TBarColumn{false, 80}, TBarColumn{false, 60}, TBarColumn{false, 60}, TBarColumn{false, 80},
      TBarColumn{false, 80}, TBarColumn{false, 80},
  };
  s.Note.NoteHeight = 9 * 18;
  s.Note.NoteWidth = 288;
  s.Note.DescLeftSpace = 4;
  s.Note.DescRightSpace = 4;
  s.Note.DescTopSpace = 4;
  s.Note.DescLineSpace = 2;
  return s;
}

}  // namespace varuno
