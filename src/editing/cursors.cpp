#include "editing/cursors.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <optional>

namespace varuno {
namespace {

// What a number stands for: a standard shape, or a drawn arrow with a mark.
struct TCursorDef {
  Qt::CursorShape shape = Qt::ArrowCursor;
  const char* mark = nullptr;  // drawn when set
};

// 1 pan, 11 bar, 16 node, 17/18 end/start third of a work line, 22 Shift
// over a work, 23 title, 24 legend, 25 ruler, 26 resource curve, 27 left
// title column, 28 middle third of a work line (moves the work).
const std::array<TCursorDef, kCursorCount + 1> kDefs = {{
    {Qt::ArrowCursor},         // 0
    {Qt::OpenHandCursor},      // 1
    {Qt::ClosedHandCursor},    // 2
    {Qt::CrossCursor},         // 3
    {Qt::DragLinkCursor},      // 4
    {Qt::DragMoveCursor},      // 5
    {Qt::IBeamCursor},         // 6
    {Qt::SizeHorCursor},       // 7
    {Qt::SizeVerCursor},       // 8
    {Qt::SizeBDiagCursor},     // 9
    {Qt::SizeFDiagCursor},     // 10
    {Qt::SplitHCursor},        // 11
    {Qt::SplitVCursor},        // 12
    {Qt::UpArrowCursor},       // 13
    {Qt::WhatsThisCursor},     // 14
    {Qt::ForbiddenCursor},     // 15
    {Qt::PointingHandCursor},  // 16
    {Qt::ArrowCursor, "⇥"},    // 17
    {Qt::ArrowCursor, "⇤"},    // 18
    {Qt::BusyCursor},          // 19
    {Qt::DragCopyCursor},      // 20
    {Qt::ArrowCursor, "+"},    // 21
    {Qt::ArrowCursor, "⇧"},    // 22
    {Qt::ArrowCursor, "T"},    // 23
    {Qt::ArrowCursor, "L"},    // 24
    {Qt::ArrowCursor, "R"},    // 25
    {Qt::ArrowCursor, "~"},    // 26
    {Qt::ArrowCursor, "|"},    // 27
    {Qt::SizeAllCursor},       // 28
    {Qt::ArrowCursor, "?"},    // 29
    {Qt::ArrowCursor, "#"},    // 30
}};

// A 32 × 32 arrow with its mark in a small box at the lower right.
QCursor Drawn(const char* mark) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 17);
  arrow.lineTo(5, 13);
  arrow.lineTo(8, 20);
  arrow.lineTo(11, 19);
  arrow.lineTo(8, 12);
  arrow.lineTo(13, 12);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPath(arrow);
  const QRect box(14, 16, 16, 14);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 255, 220));
  p.drawRect(box);
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0, 0, 128));
  p.drawText(box, Qt::AlignCenter, QString::fromUtf8(mark));
  p.end();
  return QCursor(pm, 1, 1);
}

}  // namespace

QCursor MyCursor(int n) {
  if (n < 0 || n > kCursorCount) n = 0;
  static std::array<std::optional<QCursor>, kCursorCount + 1> made;
  if (!made[std::size_t(n)]) {
    const TCursorDef& d = kDefs[std::size_t(n)];
    made[std::size_t(n)] = d.mark ? Drawn(d.mark) : QCursor(d.shape);
  }
  return *made[std::size_t(n)];
}

}  // namespace varuno
