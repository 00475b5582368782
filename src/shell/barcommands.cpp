// The bar chart commands of a document window: paging, sorting, the bar
// buttons (add, modify, delete) and the bar popup menu with the bar colour
// and the seven fill patterns.
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "barchart/barchart.h"
#include "model/modes.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

// The sample of a fill pattern: a white box filled with the pattern's brush
// and framed, shown before the pattern's name.
QIcon PatternSample(int pattern) {
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::SolidPattern,    Qt::HorPattern,
                                           Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                           Qt::CrossPattern, Qt::DiagCrossPattern};
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QRect box(0, 6, 31, 20);
  p.fillRect(box, Qt::white);
  p.fillRect(box, QBrush(Qt::black, kStyles[pattern]));
  p.setPen(Qt::black);
  p.drawRect(box);
  return QIcon(pm);
}

}  // namespace

void Tfm_pert::BarPageDown() {
  if (ViewMode() == kViewBar) bars_->PageDown();
}

void Tfm_pert::BarPageUp() {
  if (ViewMode() == kViewBar) bars_->PageUp();
}

void Tfm_pert::BarSort(int key) {
  if (ViewMode() != kViewBar) return;
  bars_->SortBy(key);
  emit StateChanged();
}

void Tfm_pert::BarAdd() {
  if (ViewMode() == kViewBar) bars_->TravAdd();
}

void Tfm_pert::BarModify() {
  if (ViewMode() == kViewBar) bars_->TravMod();
}

void Tfm_pert::BarDelete() {
  if (ViewMode() != kViewBar) return;
  bars_->TravDel(QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

bool Tfm_pert::OpenBarPopup(QPoint globalPos) {
  if (ViewMode() != kViewBar) return false;
  const int work = bars_->SelectedWorkId();
  const Twork* w = plan_->FindWork(static_cast<uint16_t>(work));
  if (!w) return false;
  QMenu menu(this);
  menu.setObjectName("TravPopup");
  QAction* color = menu.addAction(QStringLiteral("横道颜色"));
  QMenu* patterns = menu.addMenu(QStringLiteral("横道图案"));
  patterns->setObjectName("TravPattern");
  static const char* const kNames[] = {"", "实心", "横线", "竖线", "斜线", "反斜线", "十字", "斜十字"};
  for (int i = 1; i <= 7; ++i) {
    QAction* a = patterns->addAction(PatternSample(i), QString::fromUtf8(kNames[i]));
    a->setData(i);
    a->setCheckable(true);
    a->setChecked(w->BarPattern == i);
  }
  QAction* chosen = menu.exec(globalPos);
  if (!chosen) return true;
  if (chosen == color) {
    // The colour record keeps red in the low byte.
    const uint32_t c = w->UseBarColor ? w->BarColor : 0xFF0000u;
    const QColor start(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QColor picked = QColorDialog::getColor(start, this, QStringLiteral("横道颜色"));
    if (!picked.isValid()) return true;
    bars_->SetBarColor(
        work, uint32_t(picked.red()) | (uint32_t(picked.green()) << 8) | (uint32_t(picked.blue()) << 16));
  } else if (chosen->data().isValid()) {
    bars_->SetBarPattern(work, chosen->data().toInt());
  }
  return true;
}

}  // namespace varuno
