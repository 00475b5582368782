// TDrawSurface: the drawing surface shapes paint on. It keeps the GDI-style
// state the shapes expect (current pen, brush, font, pen position, pen mode)
// and forwards every figure to a QPainter, whatever device that painter is on:
// the canvas's paint buffer, the widget for feedback, a printer, a picture or
// the metafile writer.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QSize>

#include "cad/cadtypes.h"

namespace varuno {

class TDrawSurface {
 public:
  TDrawSurface() = default;
  explicit TDrawSurface(QPainter* painter, bool isPrinter = false) { Attach(painter, isPrinter); }
  TDrawSurface(const TDrawSurface&) = delete;
  TDrawSurface& operator=(const TDrawSurface&) = delete;

  // Binds the surface to a painter that stays owned by the caller.
  void Attach(QPainter* painter, bool isPrinter = false);
  void Detach();
  bool IsActive() const { return painter_ != nullptr; }
  QPainter* Painter() const { return painter_; }

  // True while drawing for the printer: shapes turn colours grey and
  // scale fonts by the printer ratio.
  bool IsPrinter = false;
  // While drawing for the printer: printer pixels per inch over screen
  // pixels per inch. The zoom a printer page is drawn at already holds it,
  // so font point sizes are divided by it. Each surface carries its own, so
  // two devices drawn one after the other never share a stale value.
  double PrinterRatio = 1.0;
  // Fill of the page behind the shapes; shapes that erase use it.
  TColor BackgroundColor = clWhite;

  // The part of the surface that is shown (in the surface's coordinates),
  // when the drawing is for an area of a larger picture; null: all of it.
  // Shapes may leave out figures that lie wholly outside it.
  QRectF VisibleArea;
  // Current drawing state, applied at the next figure.
  TPen Pen;
  TBrush Brush;
  TCADFont Font;
  TPointF PenPos;

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Line(double x1, double y1, double x2, double y2);
  void Polyline(const QPolygonF& points);
  void Polygon(const QPolygonF& points, bool winding = false);
  void Rectangle(double left, double top, double right, double bottom);
  void Ellipse(double left, double top, double right, double bottom);
  // Elliptic arc in the box, counter-clockwise from the ray towards
  // (x3, y3) to the ray towards (x4, y4).
  void Arc(double left, double top, double right, double bottom, double x3, double y3, double x4, double y4);
  void PolyBezier(const QPolygonF& points);
  void StrokeAndFillPath(const QPainterPath& path);
  void FillRect(const QRectF& rect);   // with the brush, no outline
  void FrameRect(const QRectF& rect);  // with the pen colour, 1 pixel
  void SetPixel(int x, int y, TColor color);
  void DrawImage(double x, double y, const QImage& image);
  void StretchDraw(const QRectF& target, const QImage& image);

  // Text at (x, y) as its top-left corner, with the current font. The
  // background is filled with Font.BkColor unless Transparent.
  void TextOut(double x, double y, const std::string& text);
  QSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).width(); }
  int TextHeight(const std::string& text) { return TextExtent(text).height(); }
  bool Transparent = true;

  void SetClipRect(const QRectF& rect);
  void SetClipPolygon(const QPolygonF& polygon, bool winding = true);
  void ClearClip();

  // The surface's state applied to its painter; used by code that draws
  // with the painter directly.
  void ApplyState();

 private:
  void ApplyPenAndBrush(bool fill);
  QPainter* painter_ = nullptr;
};

// QFont for a font of the plan at its point size.
QFont ToQFont(const TFont& font);
// The same font sized in pixels by logical height and width, weight 1, for
// rotated text.
QFont LogicalQFont(int logHeight, int logWidth, int charset, const std::string& faceName);

// Text helpers used by shapes. Every text is drawn transparently; (x, y) is
// the top-left corner of the text cell.
void DrawTextAt(const std::string& text, TDrawSurface& canvas, TColor color, unsigned style, int size,
                int charset, const std::string& faceName, double x, double y);
void DrawTextInRect(const std::string& text, TDrawSurface& canvas, TColor color, unsigned style, int size,
                    int charset, const std::string& faceName, const QRectF& rect, double x, double y);
// Text turned by angle (radians, positive turns clockwise on screen) about
// its top-left corner at (x, y).
void DrawRotatedText(TDrawSurface& canvas, const std::string& text, double x, double y, double angle,
                     TColor color, int logHeight, int logWidth, int charset, const std::string& faceName);
QSize MeasureRotatedText(TDrawSurface& canvas, const std::string& text, int logHeight, int logWidth,
                         int charset, const std::string& faceName);

// Screen pixels per inch (rounded logical DPI of the primary screen, 96
// when there is none).
int ScreenPPI();

}  // namespace varuno
