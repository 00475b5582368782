/*
 * Draws the start-up window: a frameless, always-on-top, fixed 420×260 widget centred on the
 * primary screen. The constructor adds only the version label, and paintEvent draws everything
 * else on each repaint. It fills a blue gradient, then draws the emblem in a 150×150 square on the
 * right, followed by the title, the subtitle and a rule above the version line. DrawEmblem saves
 * and restores the painter, so its transform does not leak into the text drawn after it.
 */
#include "shell/startwindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <cmath>
#include <QPainterPath>
#include <QScreen>

namespace varuno {

void DrawEmblem(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(r.topLeft());
  // From here on the emblem is drawn in a 100×100 unit square; for the 150×150 rectangle, one unit
  // is 1.5 pixels.
  p.scale(r.width() / 100.0, r.height() / 100.0);
  // Day scale along the top.
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
  // Ticks at odd tens reach 18 and the rest reach 16: x=10 gives 10 % 20 == 10, a long tick, while
  // x=20 gives a short one.
  for (int x = 10; x <= 90; x += 10) p.drawLine(QPointF(x, 12), QPointF(x, x % 20 == 10 ? 18 : 16));
  p.drawLine(QPointF(8, 12), QPointF(92, 12));
  const QPointF nodes[] = {{14, 62}, {38, 62}, {62, 40}, {62, 80}, {86, 62}};
  auto arrow = [&](QPointF a, QPointF b, const QColor& c, bool wave) {
    QPointF d = b - a;
    double len = std::hypot(d.x(), d.y());
    QPointF u = d / len;
    // Both ends are pulled 7 units in along the line, so arrows start and stop just outside the
    // node circles, whose radius is 6.5.
    QPointF s = a + u * 7, e = b - u * 7;
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    if (wave) {
      // Free float drawn as a wave along the line.
      QPainterPath path(s);
      QPointF n(-u.y(), u.x());
      const int steps = 24;
      for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps;
        // The offset along the normal is 2.2·sin(6πt), so t running from 0 to 1 gives three full
        // waves that start and end on the line.
        path.lineTo(s + (e - s) * t + n * (2.2 * std::sin(t * 6 * 3.14159265)));
      }
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    } else {
      p.drawLine(s, e);
    }
    QPointF n(-u.y(), u.x());
    // The head's tip is at the shortened end, and its base sits 6 units back with a half-width of
    // 3 on each side of the line.
    QPolygonF head({e, e - u * 6 + n * 3, e - u * 6 - n * 3});
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
  };
  const QColor critical(235, 70, 60), normal(255, 255, 255);
  arrow(nodes[0], nodes[1], critical, false);
  arrow(nodes[1], nodes[2], critical, false);
  arrow(nodes[1], nodes[3], normal, true);
  arrow(nodes[2], nodes[4], critical, false);
  arrow(nodes[3], nodes[4], normal, false);
  p.setPen(QPen(QColor(30, 60, 110), 1.6));
  p.setBrush(Qt::white);
  // The nodes are drawn after every arrow, so their white fill covers the line ends.
  for (QPointF n : nodes) p.drawEllipse(n, 6.5, 6.5);
  p.restore();
}

Tfm_Start::Tfm_Start(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Tfm_Start");
  setFixedSize(420, 260);
  lb_ver = new QLabel(QStringLiteral("版本：") + version, this);
  lb_ver->setObjectName("lb_ver");
  lb_ver->setStyleSheet("color: white;");
  lb_ver->setGeometry(24, 222, 260, 22);
  CentreOnScreen();
}

void Tfm_Start::CentreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect g = screen->geometry();
    move(g.center() - QPoint(width() / 2, height() / 2));
  }
}

void Tfm_Start::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient bg(0, 0, width(), height());
  bg.setColorAt(0, QColor(24, 64, 120));
  bg.setColorAt(1, QColor(10, 30, 62));
  p.fillRect(rect(), bg);
  // Inside a 420-wide window, x from 250 to 400 leaves room for the text block at x 24–264.
  DrawEmblem(p, QRectF(250, 40, 150, 150));
  p.setPen(Qt::white);
  QFont title = font();
  title.setPointSize(30);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(24, 40, 230, 60), Qt::AlignLeft | Qt::AlignVCenter, "Varuno");
  QFont sub = font();
  sub.setPointSize(12);
  p.setFont(sub);
  p.drawText(QRect(24, 100, 240, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("智能网络计划编制与管理软件"));
  p.setPen(QColor(255, 255, 255, 170));
  QFont small = font();
  small.setPointSize(9);
  p.setFont(small);
  p.drawText(QRect(24, 150, 240, 20), Qt::AlignLeft,
             QStringLiteral("时标网络图 · Time-scaled network plans"));
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawLine(24, 212, 396, 212);
}

}  // namespace varuno
