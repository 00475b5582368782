// Small value types shared by the canvas and its shapes: points in model
// units, colours in the red-low-byte form of the plan files, GDI-style pens,
// brushes and fonts, and the enumerations of the canvas's properties.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <QColor>

namespace varuno {

// Rounds to the nearest whole number, halves to the even neighbour.
inline long Round(double v) { return long(std::nearbyint(v)); }

// A point in model units (screen pixels at zoom 1) or in screen units.
struct TPointF {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

// 32-bit colour, red in the low byte, blue in the third byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;  // 8421504
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clPurple = 0x800080;  // 8388736

constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) { return int(c & 0xFF); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }

inline QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// The grey of equal red, green and blue used for the printer.
constexpr TColor GreyOf(TColor c) {
  const int g = (RedOf(c) + GreenOf(c) + BlueOf(c)) / 3;
  return RGBColor(g, g, g);
}

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode { pmCopy, pmXor, pmNot, pmNotXor };
enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
  TPenMode Mode = TPenMode::pmCopy;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// Font style bits.
enum TFontStyleBits : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

constexpr int DEFAULT_CHARSET = 1;
constexpr int GB2312_CHARSET = 134;

// A font as records and shapes keep it: face, charset, colour, size in
// points and style bits.
struct TFont {
  std::string Name = "宋体";
  int Charset = DEFAULT_CHARSET;
  TColor Color = clBlack;
  int Size = 10;
  unsigned Style = 0;
  friend bool operator==(const TFont&, const TFont&) = default;
};

// The font of generic shapes, with the logical size used for rotated text.
struct TCADFont : TFont {
  int LogHeight = 16;
  int LogWidth = 16;
  TColor BkColor = clWhite;

  // Copies every attribute, the logical sizes and the background colour.
  void Assign(const TCADFont& source) { *this = source; }
  friend bool operator==(const TCADFont&, const TCADFont&) = default;
};

enum class TUnits { pixel, mm, dm, m, inch };
enum class TPageStyle { A0, A1, A2, A3, A4, A5, B3, B4, B5, CustomerPage };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TXYMode { Mode0, Mode1, Mode2, Mode3 };
enum class TGridType { gPixel, gLine, gNone };
enum class TDragShapeMode { dgHorz, dgVert, dgBoth };
enum class TBkBitmapMode { Tiled, Stretch, Center, LeftTop };
enum class TArrowStyle : std::uint8_t { ANone = 0, ALeft = 1, ARight = 2, ADouble = 3 };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class TDrawTool {
  SpLinking,
  SpSelecting,
  SpRotating,
  SpCmbShape,
  SpLine,
  spkyvanline,
  spnodearc,
  sphandmake,
  spKyText,
  spkyfreezeline,
  spKyWorkLine,
  spKYEndFlag,
  spkychartnotebox,
  SpRuleLine,
  SpSector,
  SpPolyLine,
  SpRectangle,
  SpEllipse,
  SpWallLine,
  SpWaveLine,
  SpText,
  SpImage,
  SpPolygon,
  SpPolyBezier,
  SpArc,
  SpFreeDraw,
  SpClose
};

enum TOpState {
  osClosed = 0,
  osLinking = 1,
  osCreating = 2,
  osSelecting = 3,
  osSizing = 4,
  osDragging = 5,
  osRotating = 6
};

// Keyboard and button state passed with the standard mouse events.
enum TShiftBits : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

}  // namespace varuno
