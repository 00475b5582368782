// Printing of the canvas: the printer ratio and drawing the shapes of chosen
// layers onto a printer or, with no printer installed, into a PDF file.
#include <algorithm>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "cad/mycad.h"

namespace varuno {

double PrinterRatioOf(const QPrinter& printer) {
  const int dpi = std::min(printer.logicalDpiX(), printer.logicalDpiY());
  return double(dpi) / ScreenPPI();
}

bool TMyCAD::PrintShapes(const int* layerIds, int count, double scale, const std::string& pdfFileName) {
  QPrinter printer(QPrinter::HighResolution);
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    if (pdfFileName.empty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfFileName));
  }
  return PrintShapesTo(printer, layerIds, count, scale);
}

bool TMyCAD::PrintShapesTo(QPrinter& printer, const int* layerIds, int count, double scale) {
  const double saved = zoom_;
  // The ratio comes from the printer drawn on and travels with this job's
  // surface; the shapes read it from there.
  const double ratio = PrinterRatioOf(printer);
  zoom_ = scale * ratio;
  printer.setPageOrientation(orientation_ == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
  QPainter p;
  if (!p.begin(&printer)) {
    zoom_ = saved;
    return false;
  }
  const QRect page = p.viewport();
  const int W = page.width(), H = page.height();
  if (PrintBackground) p.fillRect(QRect(0, 0, W, H), ToQColor(background_));
  if (!bkBitmap_.isNull()) {
    const QRect area(0, 0, W, H);
    const bool wasGrid = gridShow_;
    gridShow_ = false;
    // The background picture on the printer page, without the page fill.
    p.save();
    switch (bkMode_) {
      case TBkBitmapMode::LeftTop:
        p.drawImage(QPoint(0, 0), bkBitmap_);
        break;
      case TBkBitmapMode::Center:
        p.drawImage(QPoint((W - bkBitmap_.width()) / 2, (H - bkBitmap_.height()) / 2), bkBitmap_);
        break;
      case TBkBitmapMode::Stretch:
        p.drawImage(area, bkBitmap_);
        break;
      case TBkBitmapMode::Tiled:
        for (int y = 0; y < H; y += bkBitmap_.height())
          for (int x = 0; x < W; x += bkBitmap_.width()) p.drawImage(QPoint(x, y), bkBitmap_);
        break;
    }
    p.restore();
    gridShow_ = wasGrid;
  }
  auto r = [this](double v) { return int(Round(v * zoom_)); };
  if (PrintABorder) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(r(PrintABordertoLeft), r(PrintABordertoTop)),
                     QPoint(W - r(PrintABordertoRight), H - r(PrintABordertoBottom))));
  }
  // Head and foot texts; point sizes already follow the printer's
  // resolution, so they scale by the print scale alone.
  auto drawPageText = [&](const std::string& text, const TCADFont& font, TAlignment align, bool head) {
    if (text.empty()) return;
    TFont f = font;
    QFont qf = ToQFont(f);
    qf.setPointSizeF(std::max(1.0, f.Size * scale));
    p.setFont(qf);
    p.setPen(ToQColor(font.Color));
    const QFontMetrics fm = p.fontMetrics();
    const QString s = QString::fromStdString(text);
    const int tw = fm.horizontalAdvance(s), th = fm.height();
    const int ty = head ? r(PageHeadToTop) : H - th - r(PageFootToBottom);
    int tx = 0;
    switch (align) {
      case TAlignment::taLeftJustify:
        tx = r(PrintABordertoLeft);
        break;
      case TAlignment::taRightJustify:
        tx = W - tw - r(PrintABordertoRight);
        break;
      case TAlignment::taCenter:
        tx = (W - tw) / 2;
        break;
    }
    p.drawText(QPoint(tx, ty + fm.ascent()), s);
  };
  drawPageText(PageHead, PageHeadFont, PageHeadAlignment, true);
  drawPageText(PageFoot, PageFootFont, PageFootAlignment, false);

  TDrawSurface surface(&p, true);
  surface.PrinterRatio = ratio;
  surface.BackgroundColor = background_;
  if (count < 0 || !layerIds) {
    DrawShapes(surface, QRect(0, 0, W, H));
  } else {
    const std::vector<int> layers(layerIds, layerIds + count);
    DrawShapesFiltered(surface, QRect(0, 0, W, H), &layers);
  }
  p.end();
  zoom_ = saved;
  // Shapes may have measured themselves on the printer.
  zoomDirty_ = true;
  return true;
}

}  // namespace varuno
