#include "chartshapes/workline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include <QFontMetricsF>

#include "base/errorlog.h"
#include "base/paramstring.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"

namespace varuno {

namespace {

// A segment while it is being split and shifted: kind, start, end.
struct Span {
  int kind;
  int start;
  int end;
};

bool SameY(double a, double b) { return std::abs(a - b) < 0.5; }

// The run of a horizontal zigzag that the shown part of the surface can
// see: the points from the last one left of it to the first one right of
// it, widened by a margin past which the pen, its joins and the rounding
// cannot reach into the shown part. A long float on a large chart is then
// drawn only where it shows.
QPolygonF ShownPart(const TDrawSurface& canvas, const QPolygonF& wave) {
  const QRectF& v = canvas.VisibleArea;
  if (v.isNull() || wave.size() < 64) return wave;
  const double margin = 4.0 * std::max(1, canvas.Pen.Width) + 16;
  const double lo = v.left() - margin, hi = v.right() + margin;
  qsizetype first = 0, last = wave.size() - 1;
  // The zigzag runs left to right.
  for (qsizetype i = 1; i < wave.size(); ++i)
    if (wave[i].x() < wave[i - 1].x()) return wave;
  while (first + 1 < wave.size() && wave[first + 1].x() < lo) ++first;
  while (last > first && wave[last - 1].x() > hi) --last;
  if (first == 0 && last == wave.size() - 1) return wave;
  return wave.mid(first, last - first + 1);
}

}  // namespace

std::vector<TWorkSegment> ParseWorkSegments(const std::string& param) {
  // The fields are read in place, three at a time: a line over a long
  // stretch of spread nodes has thousands of them.
  std::vector<Span> spans;
  {
    const std::string_view text(param);
    const std::size_t fields = std::count(text.begin(), text.end(), '#');
    // Room for the segments and for the rests of the waves they cut.
    spans.reserve(2 * (fields / 3) + 2);
    // The fields of the triple being read: plain numbers (digits with a
    // minus sign, nine at most) are read as the text passes, any other field
    // by ParamToInt once its triple is complete. An incomplete last triple
    // is not read at all.
    struct Field {
      std::string_view text;
      int value;
      bool plain;
    } triple[3];
    int have = 0;
    std::size_t pos = text.find('#');
    while (pos != std::string_view::npos) {
      const std::size_t begin = pos + 1;
      std::size_t end = begin;
      const bool negative = end < text.size() && text[end] == '-';
      if (negative) ++end;
      const std::size_t digits = end;
      unsigned number = 0;  // used only when the field is plain
      bool plain = true;
      for (; end < text.size() && text[end] != '#'; ++end) {
        const char c = text[end];
        if (c < '0' || c > '9') plain = false;
        number = number * 10u + static_cast<unsigned>(c - '0');
      }
      plain = plain && end > digits && end - digits <= 9;
      const int value = static_cast<int>(number);
      triple[have++] = {text.substr(begin, end - begin), negative ? -value : value, plain};
      pos = end < text.size() ? end : std::string_view::npos;
      if (have < 3) continue;
      have = 0;
      int v[3];
      for (int k = 0; k < 3; ++k) v[k] = triple[k].plain ? triple[k].value : ParamToInt(triple[k].text);
      spans.push_back({v[0], v[1], v[1] + v[2]});
    }
  }

  // A wave that an inserted part starts inside is cut there; its rest
  // becomes a wave of its own that follows the inserted part. Only waves
  // can be cut, so only they are visited (in list order).
  std::vector<std::size_t> waves;
  for (std::size_t j = 0; j < spans.size(); ++j)
    if (spans[j].kind == 1) waves.push_back(j);
  const std::size_t count = spans.size();
  // When the inserted parts come in order of their start, as the layout
  // writes them, a wave that ends before one part can never be cut by a
  // later one (cutting only shortens waves) and leaves the visit list.
  bool ordered = true;
  {
    bool any = false;
    int last = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (spans[i].kind != 2) continue;
      if (any && spans[i].start < last) ordered = false;
      last = spans[i].start;
      any = true;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (spans[i].kind != 2) continue;
    const int at = spans[i].start;
    if (ordered) {
      std::size_t kept = 0;
      for (std::size_t j : waves)
        if (spans[j].end >= at) waves[kept++] = j;
      waves.resize(kept);
    }
    const std::size_t known = waves.size();
    for (std::size_t w = 0; w < known; ++w) {
      const std::size_t j = waves[w];
      if (spans[j].start > at || at > spans[j].end) continue;
      spans.push_back({1, at, spans[j].end});
      spans[j].end = at;
      waves.push_back(spans.size() - 1);
    }
  }

  // In order of start; segments with the same start keep their order, so
  // the rest of a split wave stays behind the part that split it.
  // The list is a few runs already in order (the float waves, the inserted
  // parts by their start, the rests of cut waves): merging neighbouring
  // runs keeps equal starts in list order as a stable sort does.
  const auto byStart = [](const Span& a, const Span& b) { return a.start < b.start; };
  std::vector<std::size_t> runs{0};
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].start < spans[i - 1].start) runs.push_back(i);
  runs.push_back(spans.size());
  while (runs.size() > 2) {
    std::size_t kept = 1;
    for (std::size_t k = 2; k < runs.size(); k += 2) {
      std::inplace_merge(spans.begin() + runs[k - 2], spans.begin() + runs[k - 1], spans.begin() + runs[k],
                         byStart);
      runs[kept++] = runs[k];
    }
    if (runs.size() % 2 == 0) runs[kept++] = runs.back();
    runs.resize(kept);
  }

  // Everything after an inserted part moves right by its length.
  int shift = 0;
  for (Span& span : spans) {
    span.start += shift;
    span.end += shift;
    if (span.kind == 2) shift += span.end - span.start;
  }

  std::vector<TWorkSegment> out;
  out.reserve(spans.size());
  for (const Span& s : spans) out.push_back({s.kind, s.start, s.end - s.start});
  return out;
}

TKyWorkLine::TKyWorkLine(TMyCAD* owner) : TMyShape(owner) {
  left = 100;
  vertpos = owner ? int(Round(owner->height() / 2.0 / owner->Zoom())) : 100;
  vertpos1 = vertpos2 = vertpos;
  SetVectorOffset(6);
  Visible = false;
  namefont = kyfont;
  codefont = kyfont;
  BuildPoints();
}

void TKyWorkLine::Report(const std::string& operation, const std::string& message) {
  // Painting runs often; one entry per distinct fault is enough.
  if (message == lastError_) return;
  lastError_ = message;
  LogError(operation, message);
}

void TKyWorkLine::ParseParam() {
  // Painting asks for the segments on every pass; they are read again only
  // when the text changed.
  if (parsedValid_ && Param == parsedParam_) return;
  try {
    ParamFields = ParseWorkSegments(Param);
    parsedParam_ = Param;
    parsedValid_ = true;
  } catch (const std::exception& e) {
    ParamFields.clear();
    parsedValid_ = false;
    Report("TKyWorkLine.Param", e.what());
  }
}

void TKyWorkLine::ParseBridges() {
  LeftBridges.clear();
  RightBridges.clear();
  try {
    const double x0 = ScreenPoint(0).X, x2 = ScreenPoint(2).X;
    for (const std::string& f : ::varuno::ParamFields(paramleft))
      LeftBridges.push_back({x0, ParamToDouble(f)});
    for (const std::string& f : ::varuno::ParamFields(paramright))
      RightBridges.push_back({x2, ParamToDouble(f)});
  } catch (const std::exception& e) {
    LeftBridges.clear();
    RightBridges.clear();
    Report("TKyWorkLine.Draw", e.what());
  }
}

void TKyWorkLine::MeasureLandMark(TDrawSurface* canvas) {
  const double z = Zoom();
  QSizeF ext;
  if (canvas) {
    const TCADFont saved = canvas->Font;
    SelectFont(*canvas, namefont, ScaledFontSize(*canvas, namefont.Size, z));
    ext = canvas->TextExtent(Caption);
    canvas->Font = saved;
  } else {
    TFont f = namefont;
    f.Size = std::max(1, int(Round(namefont.Size * z)));
    const QFontMetricsF fm(ToQFont(f));
    ext = QSizeF(std::ceil(fm.horizontalAdvance(QString::fromStdString(Caption))), std::ceil(fm.height()));
  }
  landMarkWidth_ = int(Round(ext.width() / z)) + 10;
  landMarkHeight_ = int(Round(ext.height() / z)) + 10;
}

void TKyWorkLine::BuildPoints() {
  if (WorkType == 2) {
    const int h2 = int(Round(landMarkHeight_ / 2.0));
    const double top = vertpos - h2, bottom = vertpos + h2;
    const double x1 = vertpos2 == vertpos ? left : left - landMarkWidth_;
    const double x2 = vertpos2 == vertpos ? left + landMarkWidth_ : left;
    Points = {{x1, top}, {x2, top}, {x2, bottom}, {x1, bottom}};
    return;
  }
  const double x2 = double(left) + linelength;
  Points = {{double(left), double(vertpos1)},
            {double(left), double(vertpos)},
            {x2, double(vertpos)},
            {x2, double(vertpos2)}};
}

void TKyWorkLine::Recalculate() {
  ParseParam();
  if (!ShowAsImg) {
    const int dayWidth = Owner() ? Owner()->DayWidth : 10;
    int extra = 0;
    for (const TWorkSegment& s : ParamFields) extra += s.Length;
    // The line starts 4 pixels right of its start node and, unless it is
    // a dummy, stops 4 pixels short of its end node.
    linelength = dayWidth * runtime + extra - (WorkType == 1 ? 0 : 8);
  }
  if (WorkType == 2) MeasureLandMark(nullptr);
  BuildPoints();
}

double TKyWorkLine::DrawMargin() const {
  // Names may stand out past the ends and wrapped names stack upwards.
  return 100;
}

TPen TKyWorkLine::MainPen(const TDrawSurface& canvas) const {
  TPen p;
  p.Color = canvas.IsPrinter ? GreyOf(color) : color;
  p.Style = Pen.Style;
  p.Width = int(Round(Zoom() * width));
  p.Mode = TPenMode::pmCopy;
  return p;
}

std::string TKyWorkLine::DurationText() const {
  if (ShowAsImg) return {};
  const int value = asComponentB && !asComponentA ? ComponentRuntime : runtime;
  std::string d = std::to_string(value);
  if (is_showcode) d += " /" + workcode;
  return d;
}

double TKyWorkLine::TextX(double w, TPointF p1, TPointF p2) const {
  const double z = Zoom();
  switch (namepos) {
    case 0:
      return double(Round(p1.X + 5 * z));
    case 1:
      return double(Round(std::min(p1.X, p2.X) + (std::abs(p2.X - p1.X) - w) / 2));
    case 2:
      return double(Round(p2.X - w - 5 * z));
    default:
      throw std::invalid_argument("请输入有效值(0~2)!");
  }
}

void TKyWorkLine::Draw(TDrawSurface& canvas) {
  if (!Visible) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  try {
    ParseParam();
    if (WorkType == 2) {
      MeasureLandMark(&canvas);
      BuildPoints();
    }
    ParseBridges();
    switch (WorkType) {
      case 2:
        DrawMilestone(canvas);
        break;
      case 4:
        DrawDashedWork(canvas);
        break;
      default:
        DrawOrdinary(canvas);
        break;
    }
    const double z = Zoom();
    for (const TPointF& b : LeftBridges)
      DrawBridge(canvas, b.X, b.Y, z, DrawOffsetY, BridgeRadius, width_vert, color_vert);
    for (const TPointF& b : RightBridges)
      DrawBridge(canvas, b.X, b.Y, z, DrawOffsetY, BridgeRadius, width_vert, color_vert);
  } catch (const std::exception& e) {
    Report("TKyWorkLine.Draw", e.what());
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

void TKyWorkLine::DrawConnectors(TDrawSurface& canvas) {
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Mode = TPenMode::pmCopy;
  if (WorkType == 1) {
    canvas.Pen.Color = color_vwork;
    canvas.Pen.Width = int(Round(z * width_vwork));
    if (!SameY(p0.Y, p1.Y)) DrawDashedLine(canvas, p1, p0, z);
    if (!SameY(p2.Y, p3.Y)) DrawDashedLine(canvas, p2, p3, z);
  } else {
    canvas.Pen.Color = color_vert;
    canvas.Pen.Width = int(Round(z * width_vert));
    if (!SameY(p0.Y, p1.Y)) DrawSegment(canvas, p0, p1);
    if (!SameY(p2.Y, p3.Y)) DrawSegment(canvas, p2, p3);
  }
}

void TKyWorkLine::DrawHorizontal(TDrawSurface& canvas, double& drawLength) {
  const double z = Zoom();
  const TPointF p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  const TPen mainPen = MainPen(canvas);
  canvas.Pen = mainPen;
  WaveAtEnd = false;
  if (ParamFields.empty()) {
    DrawSegment(canvas, p1, p2);
    return;
  }

  // Offsets count from the start node's x; the line begins 4 pixels
  // right of it.
  std::vector<TWorkSegment> segs = ParamFields;
  if (segs.front().Start != 0) {
    for (TWorkSegment& s : segs) s.Start = std::max(s.Start - 4, 0);
  } else {
    segs.front().Length = std::max(segs.front().Length - 4, 0);
    for (std::size_t i = 1; i < segs.size(); ++i)
      if (segs[i].Start != 0) segs[i].Start = std::max(segs[i].Start - 4, 0);
  }
  drawLength += 4;

  // A long line of a large chart has many parts; the parts that lie wholly
  // outside the shown part of the surface (with room for pens, waves and
  // rounding) are passed over.
  const QRectF& view = canvas.VisibleArea;
  const double reach =
      4.0 * (std::max({width, width_timediff, width_vwork, 1}) * std::max(1.0, z)) + 4.0 * WaveStep(z) + 16;
  const bool rowShown = view.isNull() || (p1.Y >= view.top() - reach && p1.Y <= view.bottom() + reach);
  auto shown = [&](double x1, double x2) {
    if (view.isNull()) return true;
    return rowShown && std::max(x1, x2) >= view.left() - reach && std::min(x1, x2) <= view.right() + reach;
  };

  TPointF a = p1;
  for (const TWorkSegment& s : segs) {
    TPointF b{std::min(p1.X + z * s.Start, p2.X), p1.Y};
    canvas.Pen = mainPen;
    if (shown(a.X, b.X)) DrawSegment(canvas, a, b);
    a = b;
    b.X += z * s.Length;
    if (b.X > p2.X) {
      b.X = p2.X;
      if (SameY(p3.Y, p2.Y)) WaveAtEnd = true;
    }
    if (!shown(a.X, b.X)) {
      a = b;
      continue;
    }
    switch (s.Kind) {
      case 1: {
        canvas.Pen.Color = color_timediff;
        canvas.Pen.Style = TPenStyle::psSolid;
        canvas.Pen.Width = int(Round(z * width_timediff));
        QPolygonF wave = WavePolyline(a, b, z, WaveAtEnd);
        for (QPointF& q : wave) q = QPointF(Round(q.x()), Round(q.y()));
        canvas.Polyline(ShownPart(canvas, wave));
        break;
      }
      case 2:
        if (WorkType != 1 && VWorkIsSolid) {
          DrawSegment(canvas, a, b);
        } else {
          canvas.Pen.Color = color_vwork;
          canvas.Pen.Style = TPenStyle::psSolid;
          canvas.Pen.Width = int(Round(z * width_vwork));
          DrawDashedLine(canvas, a, b, z);
        }
        break;
      case 3:
        canvas.Pen.Color = color_holiday;
        canvas.Pen.Style = TPenStyle::psSolid;
        canvas.Pen.Width = 1;
        DrawDottedLine(canvas, a, b, z);
        break;
      default:
        // A kind this program does not know is drawn as plain line.
        DrawSegment(canvas, a, b);
        break;
    }
    a = b;
    canvas.Pen = mainPen;
  }
  if (shown(a.X, p2.X)) DrawSegment(canvas, a, p2);
}

void TKyWorkLine::DrawTexts(TDrawSurface& canvas, double drawLength) {
  const double z = Zoom();
  const TPointF p1 = ScreenPoint(1), p2 = ScreenPoint(2);
  const std::string duration = DurationText();
  const std::string& name = Caption;
  const TCADFont saved = canvas.Font;
  try {
    const int nameSize = ScaledFontSize(canvas, namefont.Size, z);
    SelectFont(canvas, namefont, nameSize);
    const double usable = double(Round(z * (drawLength - 10)));
    const int nameWidth = canvas.TextWidth(name);
    isOverWidth_ = nameWidth >= usable;
    if (IsNameTrap) {
      const std::vector<std::string> lines =
          WrapByCharacters(name, usable, [&](const std::string& s) { return canvas.TextWidth(s); });
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const QSize ext = canvas.TextExtent(lines[k]);
        const double y = double(Round(p1.Y - ext.height() * double(k + 1) - 5 * z));
        DrawFontText(canvas, namefont, nameSize, TextX(ext.width(), p1, p2), y, lines[k]);
      }
    } else if (!name.empty()) {
      const double y = double(Round(p1.Y - canvas.TextHeight(name) - 5 * z));
      DrawFontText(canvas, namefont, nameSize, TextX(nameWidth, p1, p2), y, name);
    }

    const int codeSize = ScaledFontSize(canvas, codefont.Size, z);
    SelectFont(canvas, codefont, codeSize);
    if (!duration.empty()) {
      const double y = double(Round(p1.Y + 5 * z));
      DrawFontText(canvas, codefont, codeSize, TextX(canvas.TextWidth(duration), p1, p2), y, duration);
    }
  } catch (const std::exception& e) {
    Report("TKyWorkLine.Draw", e.what());
  }
  canvas.Font = saved;
}

void TKyWorkLine::DrawEndArrow(TDrawSurface& canvas) {
  const double z = Zoom();
  const TPointF p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  const int stroke = int(Round(z * width));
  if (!SameY(p3.Y, p2.Y)) {
    DrawArrowHead(canvas, p2, p3, z, VectorStyle, VectorOffset(), int(Round(z * width_vert)), stroke,
                  color_vert);
  } else {
    DrawArrowHead(canvas, p1, p2, z, VectorStyle, VectorOffset(), stroke, stroke, MainPen(canvas).Color);
  }
}

void TKyWorkLine::DrawOrdinary(TDrawSurface& canvas) {
  canvas.Pen = MainPen(canvas);
  DrawConnectors(canvas);
  double drawLength = linelength;
  DrawHorizontal(canvas, drawLength);
  if (WorkType != 1 && !asComponentA) DrawTexts(canvas, drawLength);
  if (!asComponentB) DrawEndArrow(canvas);
}

void TKyWorkLine::DrawDashedWork(TDrawSurface& canvas) {
  const double z = Zoom();
  const TPointF p1 = ScreenPoint(1), p2 = ScreenPoint(2);
  canvas.Pen = MainPen(canvas);
  canvas.Pen.Style = TPenStyle::psSolid;
  DrawDashedLine(canvas, p1, p2, z);
  DrawConnectors(canvas);

  const TCADFont saved = canvas.Font;
  try {
    const double gap = double(Round(z * Pen.Width));
    auto xOf = [&](double w) {
      switch (namepos) {
        case 0:
          return double(Round(p1.X));
        case 1:
          return double(Round(std::min(p1.X, p2.X) + (std::abs(p2.X - p1.X) - w) / 2));
        case 2:
          return double(Round(p2.X - w));
        default:
          throw std::invalid_argument("请输入有效值(0~2)!");
      }
    };
    std::string duration = ShowAsImg ? std::string() : std::to_string(runtime);
    if (!ShowAsImg && is_showcode) duration += " /" + workcode;
    const int codeSize = ScaledFontSize(canvas, codefont.Size, z);
    SelectFont(canvas, codefont, codeSize);
    if (!duration.empty())
      DrawFontText(canvas, codefont, codeSize, xOf(canvas.TextWidth(duration)), double(Round(p1.Y + gap)),
                   duration);
    const int nameSize = ScaledFontSize(canvas, namefont.Size, z);
    SelectFont(canvas, namefont, nameSize);
    if (!Caption.empty()) {
      const QSize ext = canvas.TextExtent(Caption);
      DrawFontText(canvas, namefont, nameSize, xOf(ext.width()), double(Round(p1.Y - ext.height() - gap)),
                   Caption);
    }
  } catch (const std::exception& e) {
    Report("TKyWorkLine.Draw", e.what());
  }
  canvas.Font = saved;
  DrawEndArrow(canvas);
}

void TKyWorkLine::DrawMilestone(TDrawSurface& canvas) {
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  canvas.Pen = MainPen(canvas);
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Rectangle(Round(p0.X), Round(p0.Y), Round(p2.X), Round(p2.Y));
  canvas.Brush.Style = TBrushStyle::bsSolid;

  const int pad = int(Round(z * 10)) / 2;
  DrawFontText(canvas, namefont, ScaledFontSize(canvas, namefont.Size, z), double(Round(p0.X + pad)),
               double(Round(p0.Y + pad)), Caption);

  // Connectors from the label's edge to the rows of the two nodes.
  auto rowY = [&](int y) { return z * y + DrawOffsetY; };
  canvas.Pen.Color = color_vert;
  canvas.Pen.Width = int(Round(z));
  if (vertpos < vertpos1) DrawSegment(canvas, p3, {p3.X, rowY(vertpos1)});
  if (vertpos1 < vertpos) DrawSegment(canvas, p0, {p0.X, rowY(vertpos1)});
  TPointF from, to;
  bool arrow = false;
  if (vertpos < vertpos2) {
    from = {p2.X - z, p2.Y};
    to = {from.X, rowY(vertpos2)};
    arrow = true;
  } else if (vertpos2 < vertpos) {
    from = {p1.X - z, p1.Y};
    to = {from.X, rowY(vertpos2)};
    arrow = true;
  }
  if (arrow) {
    canvas.Pen.Color = color_vert;
    canvas.Pen.Width = int(Round(z));
    DrawSegment(canvas, from, to);
    DrawArrowHead(canvas, from, to, z, VectorStyle, VectorOffset(), int(Round(z * width_vert)),
                  int(Round(z * width)), color_vert);
  }
}

void TKyWorkLine::DrawHot() {
  if (!HotSpotDisplay || WorkType == 2 || !Canvas || PointCount() < 4) return;
  const TColor c = (Owner() ? Owner()->ColorOfBackGround() : clWhite) ^ clWhite;
  Canvas->Pen.Color = c;
  Canvas->Brush.Color = c;
  if (vertpos1 != vertpos) DrawHandle(ScreenPoint(1));
  if (vertpos2 != vertpos) DrawHandle(ScreenPoint(2));
  DrawHandle(ScreenPoint(0));
  DrawHandle(ScreenPoint(3));
}

int TKyWorkLine::HitSizeHandle(TPointF p) {
  ActiveHandle = -1;
  for (int i = 0; i < PointCount(); ++i)
    if (InHandleBox(p, ScreenPoint(i))) ActiveHandle = i;
  return ActiveHandle;
}

bool TKyWorkLine::HitTest(TPointF p) {
  if (!Visible || PointCount() < 4) return false;
  if (WorkType == 2) {
    QPolygonF box;
    for (int i = 0; i < 4; ++i) box << QPointF(ScreenPoint(i).X, ScreenPoint(i).Y);
    return box.containsPoint(QPointF(p.X, p.Y), Qt::OddEvenFill);
  }
  for (int i = 0; i < 3; ++i)
    if (NearSegment(p, ScreenPoint(i), ScreenPoint(i + 1))) return true;
  return false;
}

}  // namespace varuno
