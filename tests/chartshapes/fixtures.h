// A canvas to put chart shapes on, and a renderer that paints them into an
// image so that pixels can be probed.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "base/programfolder.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"

namespace varuno::test {

class ChartCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    cad.DayWidth = 10;
    std::remove((ProgramFolder() + "Except.log").c_str());
  }

  template <class T>
  T* Make(const char* className) {
    auto* s = dynamic_cast<T*>(CreateShapeByName(&cad, className));
    EXPECT_NE(s, nullptr) << className;
    return s;
  }

  // Paints every shape of the canvas at the zoom into a white image of
  // the given screen size; `printer` marks the surface as the printer's.
  QImage Render(double zoom, int width = 400, int height = 300, bool printer = false, double printerRatio = 1) {
    cad.SetZoom(zoom);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p, printer);
    surface.PrinterRatio = printerRatio;
    surface.BackgroundColor = clWhite;
    cad.DrawShapes(surface, QRect(0, 0, width, height));
    return image;
  }

  static std::string ErrorLog() {
    std::ifstream in(ProgramFolder() + "Except.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TMyCAD cad;
};

// A pixel darker than light grey: ink of black or coloured lines and texts.
inline bool Ink(const QImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
  const QColor c = image.pixelColor(x, y);
  return c.red() + c.green() + c.blue() < 3 * 200;
}

// Whether any pixel of the rectangle is ink.
inline bool AnyInk(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Ink(image, x, y)) return true;
  return false;
}

// Bounding box of the ink inside a rectangle (null when there is none).
inline QRect InkBox(const QImage& image, const QRect& r) {
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Ink(image, x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace varuno::test
