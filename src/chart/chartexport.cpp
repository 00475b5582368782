#include "chart/chartexport.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "cad/drawsurface.h"
#include "cad/mycad.h"

namespace varuno {

bool SaveChartPicture(TMyCAD& canvas, const std::string& path, const std::string& format) {
  const QString file = QString::fromStdString(path);
  const QRect whole(QPoint(0, 0), canvas.size());
  if (format == "png") return canvas.RenderToImage().save(file, "PNG");
  if (format == "pdf") {
    QPdfWriter writer(file);
    writer.setResolution(96);
    writer.setPageSize(
        QPageSize(QSizeF(whole.width() * 72.0 / 96, whole.height() * 72.0 / 96), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&writer)) return false;
    TDrawSurface surface(&p);
    canvas.DrawToCanvas(surface, whole, canvas.Zoom(), whole);
    return p.end();
  }
  if (format == "svg") {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(whole.size());
    svg.setViewBox(whole);
    svg.setTitle(QStringLiteral("Varuno"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    p.fillRect(whole, Qt::white);
    TDrawSurface surface(&p);
    canvas.DrawToCanvas(surface, whole, canvas.Zoom(), whole);
    return p.end();
  }
  return false;
}

}  // namespace varuno
