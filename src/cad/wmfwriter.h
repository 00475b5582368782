// A paint device that records what a QPainter draws as a Windows metafile
// (.wmf, with the placeable header) that other programs open. It writes the
// records the canvas needs: pens, brushes, fonts, polylines, polygons,
// ellipses, text (GBK, charset GB2312 for non-ASCII) and device-independent
// bitmaps. Curves arrive flattened into polygons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPaintDevice>
#include <QSize>

namespace varuno {

class WmfPaintEngine;

class WmfDevice : public QPaintDevice {
 public:
  // size: the picture in device pixels; dpi: its pixels per inch.
  WmfDevice(QSize size, int dpi);
  ~WmfDevice() override;

  QPaintEngine* paintEngine() const override;
  // The finished metafile (after the painter has ended).
  std::vector<unsigned char> Bytes() const;
  // Written atomically; false (with `error`) when the file cannot be written.
  bool SaveToFile(const std::string& fileName, std::string* error = nullptr) const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  int dpi_;
  std::unique_ptr<WmfPaintEngine> engine_;
};

}  // namespace varuno
