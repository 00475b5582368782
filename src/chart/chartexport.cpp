/*
 * Writes the whole canvas as a picture file. PNG goes straight to the canvas's own writer. PDF and
 * SVG are painted through a QPainter and a drawing surface into an in-memory buffer, then written
 * to the path in one atomic write. Before that write, SVG output is compacted in place by removing
 * groups that enclose only white space, and the byte array is cut to the new length.
 */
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

// Compacts the buffer using a read index i and a write index out that never passes i, so each byte
// moves only backwards and is read before it can be overwritten. For example, in `<g
// fill="x">\n</g>\n<path/>` the group and the newline after its `</g>` are skipped, and `<path/>`
// moves to the front.
std::size_t DropEmptySvgGroups(char* data, std::size_t& size) {
  auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  // The end of the start tag that begins at i ("<g" and a space or ">"),
  // past its ">", with quoted attribute values skipped; 0 when there is
  // none or it closes itself.
  auto startTagEnd = [&](std::size_t i) -> std::size_t {
    if (i + 2 >= size || data[i] != '<' || data[i + 1] != 'g' || !(space(data[i + 2]) || data[i + 2] == '>'))
      return 0;
    char quote = 0;
    for (std::size_t k = i + 2; k < size; ++k) {
      const char c = data[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        // A start tag ending in "/>" has no `</g>` to pair with, so it does not count as a group
        // here.
        return data[k - 1] == '/' ? 0 : k + 1;
      }
    }
    return 0;
  };
  std::size_t out = 0, dropped = 0;
  for (std::size_t i = 0; i < size;) {
    if (const std::size_t tagEnd = startTagEnd(i)) {
      std::size_t k = tagEnd;
      while (k < size && space(data[k])) ++k;
      // Only a `</g>` right after white space makes a group empty. One pass therefore turns
      // `<g><g></g></g>` into `<g></g>`: the outer tag is copied because an inner `<g` follows it,
      // and only then is the inner group dropped.
      if (size - k >= 4 && std::string_view(data + k, 4) == "</g>") {
        // The group and the line break after it go.
        i = k + 4;
        if (i < size && data[i] == '\n') ++i;
        ++dropped;
        continue;
      }
      // A group with something in it: copied as it is.
      while (i < tagEnd) data[out++] = data[i++];
      continue;
    }
    data[out++] = data[i++];
  }
  size = out;
  return dropped;
}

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
    // At 96 dots per inch one canvas pixel is 72/96 of a point, so a 960×480 canvas gives a
    // 720×360 point page with no margins.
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
      // SVG has no page background, so the whole area is painted white before the chart is drawn
      // on it.
      p.fillRect(whole, Qt::white);
      TDrawSurface surface(&p);
      canvas.DrawToCanvas(surface, whole, canvas.Zoom(), whole);
      drawn = p.end();
    }
  } else {
    return fail("pictures are written as png, svg or pdf here, not " + format);
  }
  // p.end() reports whether the painter finished on its device. If it did not, nothing is written
  // and any old file stays as it was.
  if (!drawn) return fail("the picture could not be drawn");
  if (format == "svg") {
    std::size_t size = std::size_t(bytes.size());
    DropEmptySvgGroups(bytes.data(), size);
    // DropEmptySvgGroups only shrinks the size it is given, so the byte array must be cut to match
    // before it is written.
    bytes.truncate(qsizetype(size));
  }
  return WriteFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

}  // namespace varuno
