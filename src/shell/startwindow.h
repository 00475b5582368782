#pragma once
// Tfm_Start: the start-up picture shown while the main frame is created.
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace varuno {

// The program's emblem: a small time-scaled network (nodes on a day scale,
// a critical chain and a float wave), drawn into `r`.
void DrawEmblem(QPainter& p, const QRectF& r);

class Tfm_Start : public QWidget {
  Q_OBJECT
 public:
  // `version` is shown as "版本：" + version.
  explicit Tfm_Start(const QString& version, QWidget* parent = nullptr);
  QLabel* lb_ver = nullptr;
  // Places the window in the middle of the primary screen.
  void CentreOnScreen();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace varuno
