// Picture export of the canvas: raster images, bitmaps, JPEG through libjpeg
// and Windows metafiles, all drawn by the same shape painting as the screen.
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <QPainter>

#include <jpeglib.h>

#include "cad/mycad.h"
#include "cad/wmfwriter.h"

namespace varuno {
// ---------------------------------------------------------------------------
// export

void TMyCAD::DrawToCanvas(TDrawSurface& target, const QRect& targetRect, double zoom,
                          const QRect& sourceRect) {
  QPainter* p = target.Painter();
  if (!p) return;
  const double saved = zoom_;
  zoom_ = zoom;
  p->save();
  p->setClipRect(targetRect, Qt::IntersectClip);
  p->translate(targetRect.topLeft());
  DrawShapes(target, sourceRect);
  p->restore();
  zoom_ = saved;
}

QImage TMyCAD::RenderToImage() {
  QImage image(size(), QImage::Format_RGB32);
  const int dpm = int(Round(ScreenPPI() / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawSurface surface(&p);
  surface.BackgroundColor = clWhite;
  DrawShapes(surface, rect());
  return image;
}

bool TMyCAD::SaveAsBitmap(const std::string& fileName) {
  return RenderToImage().convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(fileName), "BMP");
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

bool TMyCAD::SaveAsJpeg(const std::string& fileName, int quality) {
  const QImage image = RenderToImage().convertToFormat(QImage::Format_RGB888);
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegErrorExit;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    std::remove(fileName.c_str());
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
  info.density_unit = 1;  // dots per inch
  info.X_density = info.Y_density = UINT16(ScreenPPI());
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const bool ok = std::fclose(file) == 0;
  return ok;
}

bool TMyCAD::SaveAsMetafile(const std::string& fileName) {
  WmfDevice device(size(), ScreenPPI());
  {
    QPainter p(&device);
    TDrawSurface surface(&p);
    surface.BackgroundColor = clWhite;
    DrawShapes(surface, rect());
  }
  return device.SaveToFile(fileName);
}

}  // namespace varuno
