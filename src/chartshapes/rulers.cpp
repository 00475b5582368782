/*
 * Draws the time rulers of a plan chart. The base ruler keeps a box in model units, draws its
 * frame and caption, and maps a day boundary to a screen x through the day width and a strew list
 * of (day, amount) pairs, each of which widens the axis by amount x 10 model pixels after its day.
 * The calendar and project week and month rulers walk the boundaries from left to right, putting a
 * tick and a centred label at each mark. Every ruler records what it drew in labels_ and ticks_,
 * which DrawBase clears at the start of each draw.
 */
#include "chartshapes/rulers.h"

#include <algorithm>
#include <cmath>

#include "base/errorlog.h"
#include "base/paramstring.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"

namespace varuno {

namespace {

int MiddleOf(TMyCAD* owner, bool vertical) {
  if (!owner) return 100;
  const double extent = vertical ? owner->height() : owner->width();
  // Example: a view 800 pixels wide at zoom 2 gives 200 model units.
  return int(Round(extent / 2.0 / owner->Zoom()));
}

// Monday 0 ... Sunday 6.
int WeekdayOf(const Date& d) {
  const long s = DaySerial(d);
  // The second modulo keeps the result in 0..6 when the serial is negative.
  return int(((s + 3) % 7 + 7) % 7);
}

bool IsLastOfMonth(const Date& d) { return d.day == DaysInMonth(d.year, d.month); }

}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 counts as 30 days, so the table is never indexed out of range.
  if (month < 1 || month > 12) return 30;
  // Gregorian leap rule: 2000 gives 29 days, while 1900 gives 28.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

std::vector<std::pair<int, int>> ParseStrew(const std::string& text) {
  std::vector<std::pair<int, int>> pairs;
  try {
    const std::vector<int> v = ParamInts(text);
    // Values are paired in order and an odd last value is dropped; a text that throws while being
    // parsed is logged and yields no pairs.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) pairs.emplace_back(v[i], v[i + 1]);
  } catch (const std::exception& e) {
    LogError("TKyRuler.Strew", e.what());
  }
  return pairs;
}

double AxisOffset(int k, int dayWidth, const std::vector<std::pair<int, int>>& strew) {
  double x = double(k) * dayWidth;
  // The room a spread opens belongs to the listed day: the boundary after
  // it and every later one move right, as the node positions do.
  for (const auto& [day, amount] : strew)
    if (day < k) x += amount * 10.0;
  return x;
}

// The days are kept sorted with running sums of the amounts, so before_[i] is the total of the
// first i amounts; duplicate days stay and each of them adds its amount.
void TStrewAxis::Assign(const std::vector<std::pair<int, int>>& strew) {
  std::vector<std::pair<int, int>> sorted = strew;
  std::sort(sorted.begin(), sorted.end());
  days_.clear();
  before_.assign(1, 0);
  for (const auto& [day, amount] : sorted) {
    days_.push_back(day);
    before_.push_back(before_.back() + amount);
  }
}

double TStrewAxis::Offset(int k, int dayWidth) const {
  // Whole numbers all: the sum comes out as the pass over the list gives it.
  const std::size_t n = std::size_t(std::lower_bound(days_.begin(), days_.end(), k) - days_.begin());
  return double(k) * dayWidth + double(before_[n]) * 10.0;
}

std::string StrewText(const std::vector<std::pair<int, int>>& pairs) {
  std::string out;
  // Each pair is written as #day#amount, the layout ParseStrew reads back.
  for (const auto& [d, u] : pairs) out += "#" + std::to_string(d) + "#" + std::to_string(u);
  return out;
}

// --- base ----------------------------------------------------------------

TKyRuler::TKyRuler(TMyCAD* owner) : TMyShape(owner) {
  left = MiddleOf(owner, false);
  top = MiddleOf(owner, true);
  Caption = "工程标尺";
  kyfont.Name = "Tahoma";
  kyfont.Size = 7;
  kyfont.Charset = DEFAULT_CHARSET;
  // The strew text is parsed and indexed before Recalculate, so the first draw already has the
  // axis.
  strewPairs_ = ParseStrew(strew_);
  axis_.Assign(strewPairs_);
  Recalculate();
}

void TKyRuler::SetStrew(const std::string& text) {
  strew_ = text;
  strewPairs_ = ParseStrew(text);
  // The axis is rebuilt at once; BoundaryX reads only axis_, never the text.
  axis_.Assign(strewPairs_);
}

void TKyRuler::SetFirstDay(const std::string& text) {
  // An unparsable text leaves FirstDay unchanged.
  if (const auto d = ParseDate(text)) FirstDay = *d;
}

void TKyRuler::Recalculate() {
  const double x = left, y = top, r = left + width, b = top + height;
  // Corners run clockwise from the top-left; InBox takes points 0 and 2 as the box.
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

int TKyRuler::DayWidth() const { return Owner() ? Owner()->DayWidth : 10; }

int TKyRuler::FontSize(const TDrawSurface& canvas) const {
  return ScaledFontSize(canvas, kyfont.Size, Zoom());
}

double TKyRuler::BoundaryX(int k) const {
  const double z = Zoom();
  // The left edge and beforeStartlength are scaled by the zoom, while DrawOffsetX is added
  // unscaled as a screen offset.
  const double x0 = (left + beforeStartlength) * z + DrawOffsetX;
  return x0 + z * axis_.Offset(k, DayWidth());
}

bool TKyRuler::InBox(TPointF p) const {
  if (!Visible || PointCount() < 4) return false;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
  return p.X >= a.X && p.X <= b.X && p.Y >= a.Y && p.Y <= b.Y;
}

// A shape whose ClassName is exactly TKyRuler is never hit; any other class name falls back to the
// box test.
bool TKyRuler::HitTest(TPointF p) { return ClassName() != "TKyRuler" && InBox(p); }

void TKyRuler::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  // The screen drag is turned back into model units: 24 pixels at zoom 2 moves the ruler 12.
  left += int(Round((to.X - from.X) / z));
  top += int(Round((to.Y - from.Y) / z));
  Recalculate();
}

bool TKyRuler::DrawBase(TDrawSurface& canvas) {
  // The lists are cleared before the visibility check, so a hidden ruler reports no labels or
  // ticks.
  labels_.clear();
  ticks_.clear();
  if (!Visible) return false;
  // Rebuilding the corners here makes the frame follow left, top, width or height even when they
  // were set directly.
  Recalculate();
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
  const int s = Shift();
  // On a printer the tick colour is drawn in grey.
  canvas.Pen = {canvas.IsPrinter ? GreyOf(TickColor) : TickColor, Pen.Style,
                std::max(1, int(Round(Pen.Width * z))), TPenMode::pmCopy};
  canvas.Brush = {Color, TBrushStyle::bsClear};
  const int savedWidth = canvas.Pen.Width;
  canvas.Pen.Width = std::max(1, int(Round(z * BorderWidth)));
  // The frame is drawn with the border width, raised by Shift() and deepened by
  // ExtraFrameHeight(); the tick pen width is restored after it.
  canvas.Rectangle(Round(p0.X), Round(p0.Y - s), Round(p2.X), Round(p2.Y - s + ExtraFrameHeight()));
  canvas.Pen.Width = savedWidth;
  if (!Caption.empty()) {
    DrawFontText(canvas, kyfont, FontSize(canvas), double(Round(p0.X + z * CaptionIndent1)),
                 double(Round(p0.Y - s + z * (CaptionIndent2 + height / 10))), Caption);
  }
  // Subclasses draw their ticks only when this returns true, which it does only for a visible
  // ruler.
  return true;
}

void TKyRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  DrawBase(canvas);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

void TKyRuler::DrawLabel(TDrawSurface& canvas, const std::string& text, double e, double x, double lift,
                         bool rest) {
  if (text.empty()) return;
  const int size = FontSize(canvas);
  SelectFont(canvas, kyfont, size);
  const QSize ext = canvas.TextExtent(text);
  const int w = ext.width();
  // Example: a group 30 pixels wide and a label 35 pixels wide leaves that label out.
  if (Round(x - e) < w) return;  // too narrow: left out, never clipped
  const double z = Zoom();
  // The label is centred vertically in the zoomed ruler height, and lift raises it.
  const double t = double(Round((z * height - ext.height()) / 2));
  // The label is centred horizontally between the previous mark e and this mark x.
  const double lx = double(Round(e + (x - e - w) / 2));
  const double ly = double(Round(ScreenPoint(0).Y + t - lift));
  TFont f = kyfont;
  // A group whose last day is a rest day has its label drawn in red, or in grey on a printer.
  if (rest) f.Color = canvas.IsPrinter ? GreyOf(clRed) : clRed;
  DrawFontText(canvas, f, size, lx, ly, text);
  labels_.push_back({text, lx, ly, w});
}

template <class IsMark, class LabelOf>
void TKyRuler::Walk(TDrawSurface& canvas, double tickTop, double tickBottom, double lift, bool toLastPosition,
                    IsMark isMark, LabelOf labelOf) {
  // The walk stops one pixel inside the right edge of the box.
  const double right = ScreenPoint(1).X - 1;
  auto tick = [&](double x) {
    canvas.Line(Round(x), Round(tickTop), Round(x), Round(tickBottom));
    ticks_.push_back(double(Round(x)));
  };
  double e = BoundaryX(0);
  // Day 0 always gets a tick; a mark at k 0 only starts the first group and draws neither a second
  // tick nor a label.
  tick(e);
  int lastMark = 0;
  int k = 0;
  double x = e;
  // A day is never narrower than a pixel, so the walk ends.
  while (toLastPosition ? x <= right : x < right) {
    if (isMark(k)) {
      if (k > 0) {
        tick(x);
        // The label belongs to the group that ends at boundary k, and the rest check looks at day
        // k - 1, the group's last day.
        DrawLabel(canvas, labelOf(k), e, x, lift, RestDays.count(k - 1) > 0);
      }
      e = x;
      lastMark = k;
    }
    ++k;
    x = BoundaryX(k);
    // This guard stops the loop after 100000 days whatever the width.
    if (k > 100000) break;
  }
  // The last, incomplete group runs from the last tick to the right end.
  const int lastDay = BoundaryX(k - 1) < right - 1 ? k : k - 1;
  if (lastDay > lastMark) {
    // A walk that runs to the last position ends its final group at the last boundary where that
    // boundary lies inside the box.
    const double end = toLastPosition ? std::min(x, right) : right;
    DrawLabel(canvas, labelOf(lastDay), e, end, lift, false);
  }
}

// --- project ruler ---------------------------------------------------------

TKyProjectRuler::TKyProjectRuler(TMyCAD* owner) : TKyRuler(owner) {
  NumberAlign = TNumberAlign::naCenter;
  Step = 1;
}

void TKyProjectRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  if (!DrawBase(canvas)) return;
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2);
  const int dw = DayWidth();
  const int size = FontSize(canvas);
  SelectFont(canvas, kyfont, size);
  // Tick lengths are percentages of the ruler height: 50 on a height of 20 at zoom 1 gives 10
  // pixels.
  const double lb = z * TickSizeBig * height / 100.0;
  const double lm = z * TickSizeMiddle * height / 100.0;
  const double ls = z * TickSizeSmall * height / 100.0;
  const double right = p1.X - 1;
  const int step = std::max(1, Step);
  // Only day numbers that end a decade are labelled, and how many depends on the day width: at 7
  // or more every decade, at 4 to 6 every second, at 2 or 3 every fourth, below that every eighth.
  // Example: n 40 at width 3 gives q 4, which is labelled.
  auto numbered = [&](int n) {
    const int q = n / 10;
    if (dw >= 7) return true;
    if (dw >= 4) return q % 2 == 0;
    if (dw >= 2) return q % 4 == 0;
    return q % 8 == 0;
  };
  // The first run draws ticks from the top with labels and records them, and the second draws the
  // same ticks up from the bottom; dayPositions_ is rebuilt in each run.
  for (int run = 0; run < 2; ++run) {
    const bool fromTop = run == 0;
    dayPositions_.clear();
    auto tickLine = [&](double x, double len) {
      if (fromTop)
        canvas.Line(Round(x), Round(p0.Y), Round(x), Round(p0.Y + len));
      else
        canvas.Line(Round(x), Round(p2.Y - 1), Round(x), Round(p2.Y - len - 1));
      if (fromTop) ticks_.push_back(double(Round(x)));
    };
    int n = startValue_;
    // d is the day's place within its decade; with a negative start it counts up from a negative
    // value to 0, which is why the half-decade test uses abs.
    int d = startValue_ % 10;
    // When the start is itself a decade, its number is drawn right of its tick, not centred on it.
    bool first = d == 0;
    int k = 0;
    double x = BoundaryX(0);
    while (x <= right) {
      dayPositions_.push_back({x, double(n)});
      if (d == 0) {
        const std::string text = std::to_string(n);
        const QSize ext = canvas.TextExtent(text);
        const int w = ext.width();
        // A number and its big tick are drawn only if more than 30 zoomed pixels remain between
        // the label and the right edge.
        if (z * 30 < right + 1 - x - w) {
          if (fromTop && numbered(n)) {
            double nx = x - w / 2.0;
            if (first) {
              nx = x + 2 * z;
              first = false;
            } else if (NumberAlign == TNumberAlign::naBottomRight) {
              nx = x + 2 * z;
            } else if (NumberAlign == TNumberAlign::naTopLeft) {
              nx = x - w;
            }
            const double t = double(Round((z * height - ext.height()) / 2));
            const double ny = double(Round(p0.Y + t));
            DrawFontText(canvas, kyfont, size, double(Round(nx)), ny, text);
            labels_.push_back({text, double(Round(nx)), ny, w});
          }
          tickLine(x, lb);
        }
      } else if (d % step == 0) {
        // Half-decade ticks appear at widths 4 to 6 or above 8; the other steps get small ticks
        // only above 8, or on even places at widths 7 and 8.
        if (std::abs(d) == 5) {
          if (dw > 8 || (dw >= 4 && dw <= 6)) tickLine(x, lm);
        } else if (dw > 8 || ((dw == 7 || dw == 8) && d % 2 == 0)) {
          tickLine(x, ls);
        }
      }
      d = d + 1;
      if (d > 9) d = 0;
      ++n;
      ++k;
      x = BoundaryX(k);
      if (k > 100000) break;
    }
    // The position after the last day drawn is added, so the list ends at the boundary past the
    // visible days.
    dayPositions_.push_back({x, double(n)});
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

// --- calendar rulers -------------------------------------------------------

TKyDayRuler::TKyDayRuler(TMyCAD* owner) : TKyRuler(owner) {
  Caption = "日历标尺";
  left = 0;
  top = 50;
  Step = 3;
  Recalculate();
}

void TKyDayRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const double z = Zoom();
    const TPointF p0 = ScreenPoint(0), p3 = ScreenPoint(3);
    const int step = std::max(1, Step);
    Walk(
        canvas, p0.Y - 2, p3.Y - z - 2.5, 2.5, false, [&](int k) { return k % step == 0; },
        [&](int k) { return std::to_string(AddDays(FirstDay, k - 1).day); });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

TKyWeekRuler::TKyWeekRuler(TMyCAD* owner) : TKyRuler(owner) {
  Caption = "星期";
  CaptionIndent1 = 15;
  Step = 1;
}

void TKyWeekRuler::Draw(TDrawSurface& canvas) {
  static const char* const names[] = {"一", "二", "三", "四", "五", "六", "日"};
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
    // Weekday groups are at least 3 days wide, whatever Step holds.
    const int step = std::max(3, Step);
    Walk(
        canvas, p0.Y - 1, p2.Y - 2, 1, false, [&](int k) { return k % step == 0; },
        [&](int k) { return std::string(names[WeekdayOf(AddDays(FirstDay, k - 1))]); });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

TKyMonthRuler::TKyMonthRuler(TMyCAD* owner) : TKyRuler(owner) { Caption = "月历标尺"; }

void TKyMonthRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const int s = Shift();
    const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
    const int step = std::max(1, Step);
    int ends = 0;
    Walk(
        canvas, p0.Y - s, p2.Y - s - 1, s, false,
        [&](int k) {
          // The lambda counts month ends itself, so only every Step-th month end becomes a mark;
          // this holds because Walk tests each boundary once and in order.
          if (!IsLastOfMonth(AddDays(FirstDay, k - 1))) return false;
          const bool mark = ends % step == 0;
          ++ends;
          return mark;
        },
        [&](int k) {
          const Date f = AddDays(FirstDay, k - 1);
          return OnlyMonth ? std::to_string(f.month) + "月"
                           : std::to_string(f.year) + "年" + std::to_string(f.month) + "月";
        });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

TKyYearRuler::TKyYearRuler(TMyCAD* owner) : TKyRuler(owner) {
  Caption = "年";
  CaptionIndent1 = 15;
}

void TKyYearRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
    Walk(
        canvas, p0.Y - 1, p2.Y - 1, 1, true,
        [&](int k) {
          const Date f = AddDays(FirstDay, k - 1);
          return f.month == 12 && f.day == 31;
        },
        [&](int k) { return std::to_string(AddDays(FirstDay, k - 1).year) + "年"; });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

TKyProjectWeekRuler::TKyProjectWeekRuler(TMyCAD* owner) : TKyRuler(owner) {
  Caption = "工程周";
  CaptionIndent1 = 10;
  Step = 2;
}

void TKyProjectWeekRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
    const int period = 7 * std::max(1, Step);
    Walk(
        canvas, p0.Y - 2, p2.Y - 1, 2, false, [&](int k) { return k % period == 0; },
        [&](int k) { return std::to_string((k + 6) / 7); });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

TKyProjectMonthRuler::TKyProjectMonthRuler(TMyCAD* owner) : TKyRuler(owner) {
  Caption = "工程月历标尺";
  Step = 2;
}

void TKyProjectMonthRuler::Draw(TDrawSurface& canvas) {
  const TPen savedPen = canvas.Pen;
  const TCADFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  if (DrawBase(canvas)) {
    const double z = Zoom();
    const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
    const int period = 30 * std::max(1, Step);
    Walk(
        canvas, double(Round(p0.Y) - 2), p2.Y - z, 2, false, [&](int k) { return k % period == 0; },
        [&](int k) { return std::to_string((k + 29) / 30) + "月"; });
  }
  canvas.Pen = savedPen;
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

}  // namespace varuno
