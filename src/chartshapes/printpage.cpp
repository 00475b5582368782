/*
 * Keeps one print-preview page: a paper size in millimetres, a paper style, an orientation and a
 * recorded picture whose bounding rectangle is the paper size in screen pixels. Each setter makes
 * the size agree with the orientation and resets that rectangle, so Record and Picture always see
 * the current size.
 */
#include "chartshapes/printpage.h"

#include <algorithm>

#include "cad/drawsurface.h"
#include "cad/mycad.h"

namespace varuno {

TkyPrintPreviewPage::TkyPrintPreviewPage() { ApplyStyle(); }

void TkyPrintPreviewPage::ApplyStyle() {
  // A named style takes its size from the table, while CustomerPage keeps the stored size and may
  // only swap its sides.
  if (style_ != TPageStyle::CustomerPage) {
    const QSize mm = PageStyleSize(style_);
    pageWidth_ = mm.width();
    pageHeight_ = mm.height();
  }
  // The long side runs across a landscape page and down a portrait one.
  const int longSide = std::max(pageWidth_, pageHeight_), shortSide = std::min(pageWidth_, pageHeight_);
  // With the default 206 x 293, landscape gives 293 x 206.
  if (orientation_ == TPrinterOrientation::poLandscape) {
    pageWidth_ = longSide;
    pageHeight_ = shortSide;
  } else {
    pageWidth_ = shortSide;
    pageHeight_ = longSide;
  }
  picture_.setBoundingRect(QRect(QPoint(0, 0), PixelSize()));
}

void TkyPrintPreviewPage::SetKyPageSize(int widthMm, int heightMm) {
  style_ = TPageStyle::CustomerPage;
  pageWidth_ = std::max(0, widthMm);
  pageHeight_ = std::max(0, heightMm);
  // The orientation follows the given size; a square page counts as portrait.
  orientation_ =
      pageWidth_ > pageHeight_ ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
  picture_.setBoundingRect(QRect(QPoint(0, 0), PixelSize()));
}

void TkyPrintPreviewPage::SetKyPageStyle(TPageStyle style) {
  style_ = style;
  ApplyStyle();
}

void TkyPrintPreviewPage::SetKyPageOrientation(TPrinterOrientation orientation) {
  orientation_ = orientation;
  ApplyStyle();
}

QSize TkyPrintPreviewPage::PixelSize() const {
  const double ppi = ScreenPPI();
  // Example: 206 mm at 96 ppi is 206 x 96 / 25.4 = 778.6, which rounds to 779 pixels.
  return QSize(int(Round(pageWidth_ * ppi / 25.4)), int(Round(pageHeight_ * ppi / 25.4)));
}

void TkyPrintPreviewPage::Record(const std::function<void(QPainter&)>& draw) {
  // The old picture is dropped first, so a null draw leaves an empty picture of the page size.
  picture_ = QPicture();
  {
    QPainter p(&picture_);
    p.setClipRect(QRect(QPoint(0, 0), PixelSize()));
    if (draw) draw(p);
  }
  // The painter has ended in the block above, so this rectangle is not replaced by one computed
  // from the drawn content.
  picture_.setBoundingRect(QRect(QPoint(0, 0), PixelSize()));
}

}  // namespace varuno
