#pragma once
// Reads back what the tests need from a PDF file written by Qt: the number
// of pages and the media box of each, in points. The page objects of Qt's
// PDF files are plain text, so no PDF library is needed.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <vector>

struct PdfPages {
  bool Read = false;
  std::vector<QSizeF> Sizes;  // points, one per page
};

inline PdfPages ReadPdfPages(const QString& path) {
  PdfPages r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return r;
  const QByteArray bytes = f.readAll();
  if (!bytes.startsWith("%PDF-")) return r;
  r.Read = true;
  // Each page dictionary: "/Type /Page" (not "/Pages") ... "/MediaBox [0 0 W H]".
  static const QRegularExpression page(
      R"(/Type\s*/Page(?![s\w])[^>]*?/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])",
      QRegularExpression::DotMatchesEverythingOption);
  auto it = page.globalMatch(QString::fromLatin1(bytes));
  while (it.hasNext()) {
    const auto m = it.next();
    r.Sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                         m.captured(4).toDouble() - m.captured(2).toDouble());
  }
  return r;
}
