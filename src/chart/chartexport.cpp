#include "chart/chartexport.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <string_view>

#include "base/atomicfile.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"

namespace varuno {

bool SaveChartPicture(TMyCAD& canvas, const std::string& path, const std::string& format,
                      std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (format == "png") {
    if (canvas.SaveAsPng(path)) return true;
    return fail(canvas.ExportError());
  }
  const QRect whole(QPoint(0, 0), canvas.size());
  // Vector pictures are drawn into memory and then written atomically.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  if (format == "pdf") {
    QPdfWriter writer(&buffer);
    writer.setResolution(96);
    writer.setPageSize(
        QPageSize(QSizeF(whole.width() * 72.0 / 96, whole.height() * 72.0 / 96), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (p.begin(&writer)) {
      TDrawSurface surface(&p);
      canvas.DrawToCanvas(surface, whole, canvas.Zoom(), whole);
      drawn = p.end();
    }
  } else if (format == "svg") {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(whole.size());
    svg.setViewBox(whole);
    svg.setTitle(QStringLiteral("Varuno"));
    QPainter p;
    if (p.begin(&svg)) {
      p.fillRect(whole, Qt::white);
      TDrawSurface surface(&p);
      canvas.DrawToCanvas(surface, whole, canvas.Zoom(), whole);
      drawn = p.end();
    }
  } else {
    return fail("pictures are written as png, svg or pdf here, not " + format);
  }
  if (!drawn) return fail("the picture could not be drawn");
  return WriteFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

}  // namespace varuno
