// Picture export of the canvas: raster images, bitmaps, JPEG through libjpeg
// and Windows metafiles, all drawn by the same shape painting as the screen.
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <QBuffer>
#include <QPainter>
#include <cstdlib>
#include <string_view>

#include <jpeglib.h>

#include "base/atomicfile.h"
#include "cad/mycad.h"
#include "cad/wmfwriter.h"

namespace varuno {
// ---------------------------------------------------------------------------
// export

void TMyCAD::DrawToCanvas(TDrawSurface& target, const QRect& targetRect, double zoom,
                          const QRect& sourceRect) {
  // Without a painter on the target surface nothing is drawn and the canvas zoom is left
  // untouched.
  QPainter* p = target.Painter();
  if (!p) return;
  // The canvas zoom is swapped for the preview's only while the shapes draw, so DrawShapes
  // measures at that scale. It is put back afterwards so the screen picture keeps its own zoom.
  const double saved = zoom_;
  zoom_ = zoom;
  p->save();
  // IntersectClip keeps any clip the caller already set and narrows it to the target rectangle.
  // The translation then moves the source rectangle's origin, which DrawShapes makes the surface
  // origin, onto the target's top-left corner.
  p->setClipRect(targetRect, Qt::IntersectClip);
  p->translate(targetRect.topLeft());
  DrawShapes(target, sourceRect);
  p->restore();
  zoom_ = saved;
  // Shapes may have measured themselves on the foreign surface.
  zoomDirty_ = true;
}

// Both sides must be positive and at most 32767, and the area at most kMaxRasterPixels (128 << 20
// = 134217728). The product is taken in 64 bits, so 20000 x 20000 = 400000000 is refused without
// overflowing int.
bool TMyCAD::RasterSizeAllowed(const QSize& size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= 32767 && size.height() <= 32767 &&
         qint64(size.width()) * size.height() <= kMaxRasterPixels;
}

QImage TMyCAD::RenderToImage() {
  // The picture is the whole control area, the widget's size at the current zoom, not the page
  // size in millimetres.
  if (!RasterSizeAllowed(size())) {
    exportError_ = "the picture would be " + std::to_string(width()) + " x " + std::to_string(height()) +
                   " pixels, more than a picture held in memory may have (" +
                   std::to_string(kMaxRasterPixels >> 20) +
                   " million pixels, 32767 a side); save it as SVG or PDF, or at a smaller zoom or day width";
    return {};
  }
  QImage image(size(), QImage::Format_RGB32);
  // A null image here means the allocation failed even though the size passed the limit.
  if (image.isNull()) {
    exportError_ = "not enough memory for a picture of " + std::to_string(width()) + " x " +
                   std::to_string(height()) + " pixels; save it as SVG or PDF";
    return {};
  }
  // Dots per metre come from the screen's pixels per inch. At 96 PPI, 96 / 0.0254 = 3779.5, which
  // rounds to 3780.
  const int dpm = int(Round(ScreenPPI() / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  // The white fill is the only background: the surface below is told white, and no page fill or
  // background bitmap is painted.
  image.fill(Qt::white);
  QPainter p;
  if (!p.begin(&image)) {
    exportError_ = "the picture could not be drawn";
    return {};
  }
  TDrawSurface surface(&p);
  surface.BackgroundColor = clWhite;
  DrawShapes(surface, rect());
  p.end();
  return image;
}

namespace {

// Encodes an image with one of Qt's writers and writes it atomically.
bool SaveEncoded(const QImage& image, const char* format, const std::string& fileName, std::string& error) {
  // The encoded bytes are collected in memory first. A failing encoder therefore leaves the target
  // file untouched, and only complete output reaches WriteFileAtomically.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) {
    error = "the picture could not be encoded as " + std::string(format);
    return false;
  }
  return WriteFileAtomically(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                             &error);
}

}  // namespace

bool TMyCAD::SaveAsBitmap(const std::string& fileName) {
  // Cleared first so that a message from an earlier export is never reported with this call's
  // result. RenderToImage fills it on its own failures.
  exportError_.clear();
  const QImage image = RenderToImage();
  if (image.isNull()) return false;
  // The RGB32 render is converted to packed 24-bit RGB before it is encoded as BMP.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    exportError_ = "not enough memory to convert the picture";
    return false;
  }
  return SaveEncoded(rgb, "BMP", fileName, exportError_);
}

bool TMyCAD::SaveAsPng(const std::string& fileName) {
  exportError_.clear();
  const QImage image = RenderToImage();
  if (image.isNull()) return false;
  return SaveEncoded(image, "PNG", fileName, exportError_);
}

namespace {

// The libjpeg error manager comes first, so the pointer libjpeg keeps in info->err can be cast
// back to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp in
// SaveAsJpeg.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

bool TMyCAD::SaveAsJpeg(const std::string& fileName, int quality) {
  exportError_.clear();
  const QImage rendered = RenderToImage();
  if (rendered.isNull()) return false;
  // libjpeg is fed JCS_RGB rows of three bytes per pixel, which is the scanline layout of
  // Format_RGB888.
  const QImage image = rendered.convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) {
    exportError_ = "not enough memory to convert the picture";
    return false;
  }
  // Encoded into memory, then written atomically: a failure never touches
  // the old file.
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegErrorExit;
  // setjmp returns 0 on the first pass. After an encoder error control comes back here with 1: the
  // compressor is destroyed and the memory the destination had grown is freed.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    exportError_ = "the picture could not be encoded as JPEG";
    return false;
  }
  jpeg_create_compress(&info);
  // jpeg_mem_dest allocates and grows the output buffer with malloc and stores its address and
  // length through these pointers, which is why std::free releases it.
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // A quality outside 0..100 is clamped. TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
  info.density_unit = 1;  // dots per inch
  // With density unit 1 the screen PPI is written as the file's resolution, matching what
  // RenderToImage stores in the image.
  info.X_density = info.Y_density = UINT16(ScreenPPI());
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const row pointers but only reads them. Each call writes one scanline and
    // advances next_scanline, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // buffer and length are final only after jpeg_finish_compress. They are written in one atomic
  // step.
  const bool ok = WriteFileAtomically(
      fileName, std::string_view(reinterpret_cast<const char*>(buffer), std::size_t(length)), &exportError_);
  std::free(buffer);
  return ok;
}

bool TMyCAD::SaveAsMetafile(const std::string& fileName) {
  exportError_.clear();
  // The metafile device is sized like the control area and given the screen PPI, so its units
  // match the screen pixels the shapes draw in.
  WmfDevice device(size(), ScreenPPI());
  {
    QPainter p;
    if (!p.begin(&device)) {
      exportError_ = "the metafile could not be drawn";
      return false;
    }
    TDrawSurface surface(&p);
    surface.BackgroundColor = clWhite;
    DrawShapes(surface, rect());
  }
  return device.SaveToFile(fileName, &exportError_);
}

}  // namespace varuno
