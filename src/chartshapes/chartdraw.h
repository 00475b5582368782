// Drawing and hit-testing helpers shared by the plan chart shapes: the wave
// of free float, dashed and dotted runs, arrow heads, bridges, scaled fonts,
// character wrapping and the distance tests of the editing tools.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPolygonF>
#include <QString>

#include "cad/cadtypes.h"
#include "cad/drawsurface.h"

namespace varuno {

// How far (screen pixels) a click may lie beside a line and still hit it.
constexpr double kLineHitDistance = 8;
// Half the side of a handle's hit box.
constexpr double kHandleHitDistance = 3;

// --- hit tests ---------------------------------------------------------

// A point near the segment a-b: beside a vertical segment within its height
// and `tol` pixels left or right; otherwise within `tol` pixels above or
// below the segment's line at the point's x and inside the segment's box
// grown by `tol` on every side.
bool NearSegment(TPointF p, TPointF a, TPointF b, double tol = kLineHitDistance);
// A point inside the handle box (+-3 pixels) around c.
bool InHandleBox(TPointF p, TPointF c);

// --- fonts -------------------------------------------------------------

// Point size of a plan font drawn at a zoom: round(zoom x size), divided by
// the printer ratio on the printer, where point sizes already follow the
// device's resolution. Never below 1.
int ScaledFontSize(const TDrawSurface& canvas, int size, double zoom);
// Makes `font` at `size` points the canvas font.
void SelectFont(TDrawSurface& canvas, const TFont& font, int size);
// Draws text transparently with the face, charset, style and colour of font.
void DrawFontText(TDrawSurface& canvas, const TFont& font, int size, double x, double y,
                  const std::string& text);

// Splits text into lines character by character: a character goes onto the
// current line while that line is narrower than `limit` pixels (or is still
// empty), otherwise it starts a new line. widthOf measures a piece of text.
template <class WidthOf>
std::vector<std::string> WrapByCharacters(const std::string& text, double limit, WidthOf widthOf) {
  std::vector<std::string> lines;
  const QString s = QString::fromStdString(text);
  QString current;
  for (int i = 0; i < s.size(); ++i) {
    QString ch(s[i]);
    if (s[i].isHighSurrogate() && i + 1 < s.size()) ch += s[++i];
    if (current.isEmpty() || widthOf(current.toStdString()) < limit) {
      current += ch;
    } else {
      lines.push_back(current.toStdString());
      current = ch;
    }
  }
  if (!current.isEmpty()) lines.push_back(current.toStdString());
  return lines;
}

// --- figures -----------------------------------------------------------

// Step of the free-float wave: round(zoom x 4), at least 1.
int WaveStep(double zoom);
// The polyline of a free-float wave from a to b (screen points). Base point
// i lies a x i from a; its zigzag vertices lie a further at 18 degrees on
// either side of the direction. Without `atEnd` the zigzag runs to the
// last-but-one base point; with it the first and the last four steps stay
// straight, leaving room for an arrow head at b.
QPolygonF WavePolyline(TPointF a, TPointF b, double zoom, bool atEnd);

// Runs [from, to) along one axis of a dashed line: dashes of `step` with gaps
// of 2 x step from `from`; a dash that would pass `to` becomes the piece of
// length step that ends at `to`.
std::vector<std::pair<double, double>> DashRuns(double from, double to, int step);
// Runs of a dotted line: dashes of `step` starting every 2 x step from
// `from`; none starts at or beyond `to`, the last one ends at `to` at most.
std::vector<std::pair<double, double>> DotRuns(double from, double to, int step);

// Draws a dashed line between two points of a horizontal or vertical line
// with the canvas pen (step round(zoom x 2)). A vertical one is drawn from
// the upper point downwards.
void DrawDashedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom);
// Draws a dotted horizontal line (step round(zoom x 1)) with the canvas pen.
void DrawDottedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom);

// Arrow head at a tip reached along from -> tip: the tip pulled back by
// `pullBack` pixels, and the two corners of its base. Only horizontal and
// vertical directions give a head; a horizontal head always points right.
struct TArrowHead {
  TPointF Tip;
  TPointF Corner1;
  TPointF Corner2;
  bool Horizontal = false;
};
std::optional<TArrowHead> ArrowHeadAt(TPointF from, TPointF tip, double zoom, int pullBack);

// Draws the arrow head of a plan line. style 0 a filled triangle, 1 an
// outlined one, 2 two strokes of width strokeWidth. Unless the style is 2,
// the line under the head is first painted over with the background colour
// at width underWidth (horizontal heads from one zoom step right of the
// base), so a thick line cannot show past the head. Pen and brush take
// `color`. Returns the head drawn, if any.
std::optional<TArrowHead> DrawArrowHead(TDrawSurface& canvas, TPointF from, TPointF tip, double zoom,
                                        int style, int pullBack, int underWidth, int strokeWidth,
                                        TColor color);

// A bridge where another line crosses a vertical connector at screen x and
// model y: the connector is erased over the bridge's height and a half
// circle of radius zoom x radius bulging right is drawn in `color`.
void DrawBridge(TDrawSurface& canvas, double x, double modelY, double zoom, int drawOffsetY, int radius,
                int widthVert, TColor color);

}  // namespace varuno
