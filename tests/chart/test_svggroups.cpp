// Empty groups dropped from SVG pictures: the document shrinks and shows
// the same picture.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <string>

#include "chart/chartexport.h"

namespace varuno {
namespace {

std::string Dropped(std::string text, std::size_t* count = nullptr) {
  std::size_t size = text.size();
  const std::size_t n = DropEmptySvgGroups(text.data(), size);
  if (count) *count = n;
  text.resize(size);
  return text;
}

TEST(SvgGroups, EmptyGroupsGoOthersStay) {
  struct Case {
    const char* in;
    const char* out;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"<svg><g fill=\"none\">\n</g>\n<path d=\"M0 0\"/></svg>", "<svg><path d=\"M0 0\"/></svg>", 1},
      {"<g a=\"1\"\n>\n </g><g b=\"2\"><path/></g>", "<g b=\"2\"><path/></g>", 1},
      // A ">" inside an attribute value does not end the tag.
      {"<g font-family=\"a>b\">\n</g>x", "x", 1},
      // Self-closing groups, other elements starting with g, and groups
      // with text or children stay as they are.
      {"<g/><g></g>", "<g/>", 1},
      {"<glyph>\n</glyph>", "<glyph>\n</glyph>", 0},
      {"<g>text</g>", "<g>text</g>", 0},
      {"<g><g>\n</g></g>", "<g></g>", 1},
      // A document cut short is left as it is.
      {"<g fill=\"none", "<g fill=\"none", 0},
      {"<g>\n</", "<g>\n</", 0},
  };
  for (const Case& c : cases) {
    std::size_t n = 0;
    EXPECT_EQ(Dropped(c.in, &n), c.out) << c.in;
    EXPECT_EQ(n, c.dropped) << c.in;
  }
}

// Qt's writer opens a group at each change of the painter's state that it
// is told of; the picture drawn from the shortened document is the same,
// pixel for pixel.
TEST(SvgGroups, SamePictureFromFewerBytes) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(120, 80));
  svg.setViewBox(QRect(0, 0, 120, 80));
  {
    QPainter p(&svg);
    for (int i = 0; i < 20; ++i) {
      p.setPen(QPen(QColor(i * 10, 0, 0), 1 + i % 3));
      // A state saved, changed and given back with nothing drawn, and a
      // clip set and taken off: each leaves groups behind.
      p.save();
      p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
      p.restore();
      p.setClipRect(0, 0, 60, 40);
      p.setClipping(false);
      if (i % 4 == 0) p.drawLine(5, 4 * i, 115, 4 * i);
    }
    p.setFont(QFont("Sans", 9));
    p.drawText(10, 70, "Varuno");
  }
  const std::string before(bytes.constData(), std::size_t(bytes.size()));
  std::size_t dropped = 0;
  const std::string after = Dropped(before, &dropped);
  EXPECT_GT(dropped, 10u);
  EXPECT_LT(after.size(), before.size());
  auto render = [](const std::string& text) {
    QSvgRenderer renderer(QByteArray(text.data(), qsizetype(text.size())));
    EXPECT_TRUE(renderer.isValid());
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p);
    return image;
  };
  EXPECT_EQ(render(after), render(before));
  EXPECT_EQ(Dropped(after), after) << "nothing left to drop";
}

}  // namespace
}  // namespace varuno
