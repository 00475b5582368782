/*
 * Tests what the canvas exports. Bitmap and JPEG files must have the widget's size and paint the
 * shapes on white rather than on the canvas background, and JPEG quality must change the file
 * size. Saving to a path in a missing directory must fail. The metafile must carry a placeable
 * header whose checksum and record chain are consistent, and WmfDevice must record QPainter lines,
 * ellipses and GBK text. Printing without a printer must write the named PDF. Each test gets a
 * fresh temporary directory and a canvas holding one blue 60 by 40 box at (20, 20).
 */
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "cad/wmfwriter.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;

class Export : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // A green background lets the white check on the outside pixel catch a background that leaks
    // into the file.
    cad.SetColorOfBackGround(RGBColor(0, 255, 0));  // not exported
    cad.AddShape(TestBox::Make(&cad, 20, 20, 60, 40, clBlue));
  }
  std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
  std::vector<unsigned char> ReadAll(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  QTemporaryDir dir;
  TMyCAD cad;
};

TEST_F(Export, BitmapAndJpegOpenWithTheControlsSize) {
  const std::string bmp = Path("chart.bmp"), jpg = Path("chart.jpg");
  ASSERT_TRUE(cad.SaveAsBitmap(bmp));
  ASSERT_TRUE(cad.SaveAsJpeg(jpg, 80));
  for (const std::string& f : {bmp, jpg}) {
    SCOPED_TRACE(f);
    QImage img(QString::fromStdString(f));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), cad.size());
    // (50, 40) lies inside the box spanning x 20..80 and y 20..60; (150, 150) lies outside it.
    const QColor inside = img.pixelColor(50, 40), outside = img.pixelColor(150, 150);
    EXPECT_LT(inside.red(), 40);
    EXPECT_GT(inside.blue(), 200);
    EXPECT_GT(outside.red(), 220);  // white, not the background colour
    EXPECT_GT(outside.green(), 220);
    EXPECT_GT(outside.blue(), 220);
  }
  EXPECT_EQ(QImageReader(QString::fromStdString(jpg)).format(), "jpeg");
  EXPECT_EQ(QImageReader(QString::fromStdString(bmp)).format(), "bmp");
}

TEST_F(Export, JpegQualityChangesTheFile) {
  const std::string low = Path("low.jpg"), high = Path("high.jpg");
  // A tall red strip adds edges, so that the two quality settings give clearly different sizes.
  cad.AddShape(TestBox::Make(&cad, 90, 10, 3, 300, clRed));
  ASSERT_TRUE(cad.SaveAsJpeg(low, 10));
  ASSERT_TRUE(cad.SaveAsJpeg(high, 95));
  EXPECT_LT(ReadAll(low).size(), ReadAll(high).size());
}

TEST_F(Export, UnwritablePathsFail) {
  const std::string bad = Path("missing/dir/x");
  EXPECT_FALSE(cad.SaveAsJpeg(bad + ".jpg", 80));
  EXPECT_FALSE(cad.SaveAsBitmap(bad + ".bmp"));
  EXPECT_FALSE(cad.SaveAsMetafile(bad + ".wmf"));
}

// Little-endian reads; U32 takes its low word first.
std::uint16_t U16(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint16_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
  return U16(b, at) | (std::uint32_t(U16(b, at + 2)) << 16);
}

TEST_F(Export, MetafileIsAWellFormedPlaceableWmf) {
  cad.Font.Name = "DejaVu Sans";
  const std::string wmf = Path("chart.wmf");
  ASSERT_TRUE(cad.SaveAsMetafile(wmf));
  const std::vector<unsigned char> b = ReadAll(wmf);
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(U16(b, 10), cad.width());   // bounding box right
  EXPECT_EQ(U16(b, 12), cad.height());  // bounding box bottom
  EXPECT_EQ(U16(b, 14), ScreenPPI());
  std::uint16_t sum = 0;
  // The checksum is the XOR of the ten 16-bit words before it, that is bytes 0 to 19.
  for (int i = 0; i < 10; ++i) sum ^= U16(b, 2 * std::size_t(i));
  EXPECT_EQ(U16(b, 20), sum);
  // Metafile header, then records whose sizes add up to the file.
  EXPECT_EQ(U16(b, 22), 1);
  EXPECT_EQ(U16(b, 24), 9);
  // The size at offset 28 counts 16-bit words from the 22-byte placeable header onward, hence the
  // times two and the minus 22.
  EXPECT_EQ(U32(b, 28) * 2, b.size() - 22);
  // Records follow the 18-byte metafile header: each holds a 32-bit size in words and then a
  // 16-bit function number.
  std::size_t at = 22 + 18;
  std::uint32_t maxRecord = 0;
  std::vector<std::uint16_t> functions;
  while (at + 6 <= b.size()) {
    const std::uint32_t words = U32(b, at);
    // A size under three would stop the walk from advancing past the record.
    ASSERT_GE(words, 3u);
    maxRecord = std::max(maxRecord, words);
    functions.push_back(U16(b, at + 4));
    at += std::size_t(words) * 2;
  }
  // The sizes must land exactly on the end of the file, with no bytes left over.
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(functions.back(), 0);  // META_EOF
  // The header's largest-record field must match the largest record walked.
  EXPECT_EQ(U32(b, 34), maxRecord);
  // The box becomes a pen, a brush and a filled polygon.
  auto has = [&](std::uint16_t f) {
    return std::find(functions.begin(), functions.end(), f) != functions.end();
  };
  EXPECT_TRUE(has(0x02FA));
  EXPECT_TRUE(has(0x02FC));
  EXPECT_TRUE(has(0x0324) || has(0x0538));
}

TEST(WmfDevice, RecordsTextEllipsesAndLines) {
  WmfDevice device(QSize(200, 100), 96);
  {
    QPainter p(&device);
    p.setPen(Qt::red);
    p.drawLine(0, 0, 100, 50);
    p.setBrush(Qt::blue);
    p.drawEllipse(QRect(10, 10, 50, 30));
    p.setFont(QFont("DejaVu Sans", 12));
    p.drawText(QPoint(20, 80), QStringLiteral("工期 12"));
  }
  const std::vector<unsigned char> b = device.Bytes();
  std::vector<std::uint16_t> functions;
  std::string text;  // every text record's bytes, in order
  // WmfDevice bytes also start with both headers, so records begin at 22 + 18 = 40.
  for (std::size_t at = 40; at + 6 <= b.size(); at += std::size_t(U32(b, at)) * 2) {
    functions.push_back(U16(b, at + 4));
    // For this record type the text length is read at offset 10 and the bytes from offset 14.
    if (functions.back() == 0x0A32) text.append(reinterpret_cast<const char*>(&b[at + 14]), U16(b, at + 10));
    // Stops the walk on a size that would not advance it.
    if (U32(b, at) < 3) break;
  }
  auto has = [&](std::uint16_t f) {
    return std::find(functions.begin(), functions.end(), f) != functions.end();
  };
  EXPECT_TRUE(has(0x0325));  // polyline
  EXPECT_TRUE(has(0x0418));  // ellipse
  EXPECT_TRUE(has(0x02FB));  // font
  // The text is GBK: 工 = B9 A4, 期 = C6 DA.
  EXPECT_EQ(text, "\xB9\xA4\xC6\xDA 12");
}

TEST_F(Export, PrintingWithoutAPrinterWritesThePdfTheCallerNames) {
  // With a real printer installed, the PDF path might not be used.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  const std::string pdf = Path("chart.pdf");
  cad.PageHead = "网络计划";
  ASSERT_TRUE(cad.PrintShapes(nullptr, -1, 1.0, pdf));
  const std::vector<unsigned char> b = ReadAll(pdf);
  ASSERT_GT(b.size(), 100u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "%PDF");
  QPrinter highRes(QPrinter::HighResolution);
  // A high-resolution printer maps more than one device pixel to each screen pixel.
  EXPECT_GT(PrinterRatioOf(highRes), 1.0);
  // The canvas zoom stays at 1.0 after printing.
  EXPECT_DOUBLE_EQ(cad.Zoom(), 1.0);
  const int layer0 = 0;
  // A one-layer list at half scale also prints.
  EXPECT_TRUE(cad.PrintShapes(&layer0, 1, 0.5, Path("layer.pdf")));
}

}  // namespace
}  // namespace varuno
