// TkyPrintPreviewPage: one page of the print preview, a recorded picture
// whose size follows a paper style and orientation.
#pragma once

#include <functional>

#include <QPainter>
#include <QPicture>
#include <QSize>

#include "cad/cadtypes.h"

namespace varuno {

class TkyPrintPreviewPage {
 public:
  TkyPrintPreviewPage();

  // Paper size in millimetres.
  int KyPageWidth() const { return pageWidth_; }
  int KyPageHeight() const { return pageHeight_; }
  // Sets a size of its own; the style becomes CustomerPage.
  void SetKyPageSize(int widthMm, int heightMm);

  TPageStyle KyPageStyle() const { return style_; }
  // A named style takes its size from the paper table, turned for
  // landscape; CustomerPage keeps the size.
  void SetKyPageStyle(TPageStyle style);
  TPrinterOrientation KyPageOrientation() const { return orientation_; }
  void SetKyPageOrientation(TPrinterOrientation orientation);

  int tag = 0;

  // Size of the page picture in screen pixels: round(mm x ppi / 25.4).
  QSize PixelSize() const;
  // Records a new picture of the page; draw paints it in screen pixels
  // from the page's top-left corner.
  void Record(const std::function<void(QPainter&)>& draw);
  const QPicture& Picture() const { return picture_; }

 private:
  void ApplyStyle();

  int pageWidth_ = 206;
  int pageHeight_ = 293;
  TPageStyle style_ = TPageStyle::A4;
  TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
  QPicture picture_;
};

}  // namespace varuno
