// Dashed and dotted lines on every kind of device. Each line is a row of
// runs (DashRuns, DotRuns); whatever the device, the runs painted must be
// those. Written into an SVG or PDF file, a line is one stroke with a dash
// pattern (plus at most the dashed line's last piece) instead of one element
// per dash; on an image and in a picture the pixels stay those of drawing
// the runs one by one.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "cad/drawsurface.h"
#include "chartshapes/chartdraw.h"

namespace varuno::test {
namespace {

using Runs = std::vector<std::pair<double, double>>;

// One line of the table: a horizontal line at y from x1 to x2, or a
// vertical one at x from y1 to y2, drawn dashed or dotted at a zoom with a
// pen of a width.
struct LineCase {
  bool dotted;
  bool vertical;
  int from, to, across;
  double zoom;
  int width;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
  return os << (c.dotted ? "dotted " : "dashed ") << (c.vertical ? "vertical " : "horizontal ") << c.from
            << ".." << c.to << " at " << c.across << " zoom " << c.zoom << " width " << c.width;
}

int StepOf(const LineCase& c) {
  return c.dotted ? std::max(1, int(Round(c.zoom))) : std::max(1, int(Round(c.zoom * 2)));
}

// The runs along the line's axis that the line is made of.
Runs ExpectedRuns(const LineCase& c) {
  const int from = std::min(c.from, c.to), to = std::max(c.from, c.to);
  return c.dotted ? DotRuns(from, to, StepOf(c)) : DashRuns(from, to, StepOf(c));
}

void DrawCase(TDrawSurface& s, const LineCase& c) {
  s.Pen = {clBlack, TPenStyle::psSolid, c.width, TPenMode::pmCopy};
  const TPointF a =
      c.vertical ? TPointF{double(c.across), double(c.from)} : TPointF{double(c.from), double(c.across)};
  const TPointF b =
      c.vertical ? TPointF{double(c.across), double(c.to)} : TPointF{double(c.to), double(c.across)};
  if (c.dotted)
    DrawDottedLine(s, a, b, c.zoom);
  else
    DrawDashedLine(s, a, b, c.zoom);
}

// The same runs drawn one Line each: how every device drew them before
// lines were dashed in one stroke.
void DrawRunByRun(TDrawSurface& s, const LineCase& c) {
  s.Pen = {clBlack, TPenStyle::psSolid, c.width, TPenMode::pmCopy};
  for (const auto& [p1, p2] : ExpectedRuns(c)) {
    if (c.vertical)
      s.Line(c.across, p1, c.across, p2);
    else
      s.Line(p1, c.across, p2, c.across);
  }
}

// A stroke as a file holds it: a straight line from (x1, y1) to (x2, y2)
// in the drawing's units, with the dash lengths (dash, gap, ...) and the
// offset the file gives it; no dashes: solid.
struct Stroke {
  double x1, y1, x2, y2;
  std::vector<double> dashes;
  double offset = 0;
};

// The runs along the line's axis that the strokes paint, as a viewer paints
// them: dashes laid from each stroke's start, the last one cut at its end.
Runs PaintedRuns(const std::vector<Stroke>& strokes, bool vertical) {
  Runs runs;
  for (const Stroke& s : strokes) {
    const double a = vertical ? s.y1 : s.x1, b = vertical ? s.y2 : s.x2;
    const double length = std::abs(b - a), dir = b >= a ? 1 : -1;
    auto add = [&](double t1, double t2) {
      const double p = a + dir * t1, q = a + dir * t2;
      runs.emplace_back(std::min(p, q), std::max(p, q));
    };
    if (s.dashes.empty()) {
      add(0, length);
      continue;
    }
    double period = 0;
    for (double d : s.dashes) period += d;
    if (period <= 0) continue;
    double t = -std::fmod(s.offset, period);
    for (std::size_t k = 0; t < length; t += s.dashes[k], k = (k + 1) % s.dashes.size())
      if (k % 2 == 0 && t + s.dashes[k] > 0) add(std::max(t, 0.0), std::min(t + s.dashes[k], length));
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::vector<double> Numbers(const QString& text) {
  std::vector<double> v;
  for (const QString& part : text.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts))
    v.push_back(part.toDouble());
  return v;
}

// The polylines of an SVG file with the dash pattern they inherit.
std::vector<Stroke> SvgStrokes(const QByteArray& svg) {
  std::vector<Stroke> strokes;
  std::vector<std::map<QString, QString>> inherited{{}};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      std::map<QString, QString> attrs = inherited.back();
      for (const QXmlStreamAttribute& a : xml.attributes()) attrs[a.name().toString()] = a.value().toString();
      inherited.push_back(attrs);
      if (xml.name() == QLatin1String("polyline")) {
        const std::vector<double> p = Numbers(attrs["points"]);
        EXPECT_EQ(p.size(), 4u) << "a run or a row of runs is a straight line";
        if (p.size() < 4) continue;
        Stroke s{p[0], p[1], p[2], p[3], {}, 0};
        const auto dash = attrs.find("stroke-dasharray");
        if (dash != attrs.end() && dash->second != "none") s.dashes = Numbers(dash->second);
        s.offset = attrs.count("stroke-dashoffset") ? attrs["stroke-dashoffset"].toDouble() : 0;
        // A stroke that does not scale is dashed in the units of the
        // viewport: in the drawing's units its dashes shrink by the scale
        // of the transform along the line.
        const std::vector<double> m = Numbers(attrs["transform"].remove("matrix(").remove(')'));
        if (attrs["vector-effect"] == "non-scaling-stroke" && m.size() == 6) {
          const double scale = s.x1 == s.x2 ? std::hypot(m[2], m[3]) : std::hypot(m[0], m[1]);
          for (double& d : s.dashes) d /= scale;
          s.offset /= scale;
        }
        strokes.push_back(s);
      }
    } else if (xml.isEndElement()) {
      inherited.pop_back();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return strokes;
}

// The stroked straight lines of the page content of a PDF file with the
// dash array and phase in force: the content is read as its operators
// (m, l, S, d), everything else is passed over.
std::vector<Stroke> PdfStrokes(const QByteArray& pdf) {
  QByteArray content;
  for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
    if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
    qsizetype begin = at + 6;
    if (pdf[begin] == '\r') ++begin;
    if (pdf[begin] == '\n') ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    // A zlib stream; qUncompress wants the length up front and grows past it.
    QByteArray packed(4, '\0');
    packed[0] = char(0x01);  // room for 16 MB
    packed += pdf.mid(begin, end - begin);
    const QByteArray unpacked = qUncompress(packed);
    if (unpacked.contains(" l\n") || unpacked.contains(" d\n")) content += unpacked;
  }
  std::vector<Stroke> strokes, path;
  std::vector<double> operands, dashes, array;
  bool inArray = false;
  double phase = 0;
  QPointF at;
  const QString text = QString::fromLatin1(content).replace('[', " [ ").replace(']', " ] ");
  for (const QString& token : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
    bool number = false;
    const double value = token.toDouble(&number);
    if (number) {
      (inArray ? array : operands).push_back(value);
      continue;
    }
    if (token == "[") {
      inArray = true;
      array.clear();
      continue;
    }
    if (token == "]") {
      inArray = false;
      continue;
    }
    if (token == "d" && !operands.empty()) {
      dashes = array;
      phase = operands.back();
    } else if (token == "m" && operands.size() >= 2) {
      at = QPointF(operands[operands.size() - 2], operands.back());
    } else if (token == "l" && operands.size() >= 2) {
      const QPointF to(operands[operands.size() - 2], operands.back());
      path.push_back({at.x(), at.y(), to.x(), to.y(), dashes, phase});
      at = to;
    } else if (token == "S") {
      strokes.insert(strokes.end(), path.begin(), path.end());
      path.clear();
    } else if (token == "n" || token == "f" || token == "f*" || token == "B" || token == "B*") {
      path.clear();
    }
    operands.clear();
  }
  return strokes;
}

QByteArray WriteSvg(const LineCase& c, double scale = 1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(2000, 2000));
  QPainter p(&svg);
  p.scale(scale, scale);
  TDrawSurface s(&p);
  DrawCase(s, c);
  p.end();
  return bytes;
}

QByteArray WritePdf(const LineCase& c) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(96);
  writer.setPageSize(QPageSize(QSizeF(1500, 1500), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  TDrawSurface s(&p);
  DrawCase(s, c);
  p.end();
  return bytes;
}

class LinesOnDevices : public ::testing::TestWithParam<LineCase> {};

// Lines of dozens of runs: ending with a dash, with the piece that ends at
// `to`, in a gap; widths 0 to 3; zooms giving steps of 1, 2, 3 and 5.
const LineCase kLines[] = {
    // 302 = 50 periods of 6 and a dash: the last dash ends at `to`.
    {false, false, 10, 312, 40, 1.0, 1},
    // A dash would pass 311: the last run is the piece of 2 ending there.
    {false, false, 10, 311, 40, 1.0, 1},
    // The line ends in a gap.
    {false, false, 10, 315, 40, 1.0, 1},
    // Vertical, drawn from the upper point down.
    {false, true, 7, 400, 55, 1.0, 1},
    // Given bottom up; width 2, step 3.
    {false, true, 400, 7, 55, 1.5, 2},
    // Step 5, a pen 3 wide.
    {false, false, 0, 500, 20, 2.6, 3},
    // A cosmetic pen.
    {false, false, 10, 311, 40, 1.0, 0},
    // Dots of 1 every 2, ending in a gap.
    {true, false, 10, 310, 40, 1.0, 1},
    // The last dot ends at `to`.
    {true, false, 10, 311, 40, 1.0, 1},
    // Dots of 2 every 4, width 2.
    {true, false, 3, 402, 90, 1.5, 2},
    // Dots of 3 every 6, the last one cut short at `to`.
    {true, false, 3, 401, 90, 2.6, 1},
    // A cosmetic pen.
    {true, false, 3, 402, 90, 1.0, 0},
};

TEST_P(LinesOnDevices, SvgPaintsTheRunsInOneStrokePerLine) {
  const LineCase& c = GetParam();
  const Runs expected = ExpectedRuns(c);
  ASSERT_GT(expected.size(), 30u);
  for (double scale : {1.0, 2.5}) {
    const QByteArray svg = WriteSvg(c, scale);
    const std::vector<Stroke> strokes = SvgStrokes(svg);
    // Points and patterns are in the painter's units, under the scale.
    EXPECT_EQ(PaintedRuns(strokes, c.vertical), expected) << c << " scale " << scale;
    if (c.width >= 1) {
      EXPECT_LE(strokes.size(), 2u) << c << " scale " << scale;
      // Everything of the line under one pen: one group with the pattern.
      EXPECT_EQ(svg.count("stroke-dasharray"), 1) << c << " scale " << scale;
    }
  }
}

TEST_P(LinesOnDevices, PdfPaintsTheRunsInOneStrokePerLine) {
  const LineCase& c = GetParam();
  const std::vector<Stroke> strokes = PdfStrokes(WritePdf(c));
  EXPECT_EQ(PaintedRuns(strokes, c.vertical), ExpectedRuns(c)) << c;
  if (c.width >= 1) {
    EXPECT_LE(strokes.size(), 2u) << c;
  }
}

// On an image the line is the pixels of its runs drawn one by one, with or
// without a shift of the painter.
TEST_P(LinesOnDevices, ImageHasThePixelsOfTheRunsDrawnOneByOne) {
  const LineCase& c = GetParam();
  for (const QPointF shift : {QPointF(0, 0), QPointF(3, -2), QPointF(0.5, 0.25)}) {
    auto paint = [&](auto draw) {
      QImage image(520, 420, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      p.translate(shift);
      TDrawSurface s(&p);
      draw(s, c);
      return image;
    };
    EXPECT_EQ(paint(DrawCase), paint(DrawRunByRun)) << c << " shift " << shift.x() << "," << shift.y();
  }
}

// A picture (the print preview's page) may be played onto an image under
// a scale, where a thin pen's dash pattern would stay in device pixels:
// played there it shows the runs as drawing them one by one does.
TEST_P(LinesOnDevices, PicturePlayedUnderAScaleShowsTheRuns) {
  const LineCase& c = GetParam();
  for (double scale : {0.5, 1.5}) {
    auto paint = [&](auto draw) {
      QPicture picture;
      {
        QPainter p(&picture);
        TDrawSurface s(&p);
        draw(s, c);
      }
      QImage image(800, 650, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      p.scale(scale, scale);
      p.drawPicture(0, 0, picture);
      return image;
    };
    EXPECT_EQ(paint(DrawCase), paint(DrawRunByRun)) << c << " scale " << scale;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinesOnDevices, ::testing::ValuesIn(kLines));

}  // namespace
}  // namespace varuno::test
