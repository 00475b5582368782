// varuno-cli render and gallery, run as a user runs them: every picture
// kind is written and opens again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// Returns the command's exit code when it exited normally and -1 otherwise, for example when a
// signal ended it. Its output and errors go to out.txt and err.txt in the temporary folder, so
// each run overwrites the last run's logs.
int RunCli(const QString& args, const QTemporaryDir& dir) {
  const QString command =
      QString(VARUNO_CLI) + " " + args + " >" + dir.filePath("out.txt") + " 2>" + dir.filePath("err.txt");
  const int status = std::system(command.toLocal8Bit().constData());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RenderCommand, WritesEveryPictureKindOfBothViews) {
  QTemporaryDir dir;
  const QString plan = QString(VARUNO_SOURCE_DIR) + "/examples/foundation.spt";
  QSize first;
  // Two views times six kinds make twelve runs, each writing v<view>.<kind>; the views' PNGs are
  // compared after the loops.
  for (const char* view : {"1", "2"}) {
    for (const char* kind : {"png", "jpg", "bmp", "wmf", "svg", "pdf"}) {
      SCOPED_TRACE(std::string(view) + " " + kind);
      const QString out = dir.filePath(QString("v%1.%2").arg(view, kind));
      ASSERT_EQ(RunCli("render " + plan + " --view " + view + " -o " + out, dir), 0);
      QFile file(out);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // Only the header bytes are read here; the SVG check then reads the rest of the file from
      // this point on.
      const QByteArray head = file.read(8);
      if (QString(kind) == "png" || QString(kind) == "jpg" || QString(kind) == "bmp") {
        QImage image(out);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 500);
        // The chart is drawn: plenty of red (critical) and dark pixels on white.
        int red = 0, dark = 0;
        // Every second pixel in each direction is sampled, a quarter of the picture, and the
        // thresholds of 50 are loose counts of those samples.
        for (int y = 0; y < image.height(); y += 2) {
          for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // Red means red above 180 with green and blue below 90; dark means HSL lightness below
            // 100.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            dark += c.lightness() < 100;
          }
        }
        EXPECT_GT(red, 50);
        EXPECT_GT(dark, 50);
      } else if (QString(kind) == "wmf") {
        EXPECT_EQ(head.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4)) << "a placeable metafile";
      } else if (QString(kind) == "svg") {
        EXPECT_TRUE(file.readAll().contains(QStringLiteral("施工准备").toUtf8()));
      } else {
        EXPECT_EQ(head.left(5), QByteArray("%PDF-"));
      }
    }
  }
  // View 1 spreads nodes apart, so its chart is at least as wide.
  EXPECT_GE(QImage(dir.filePath("v1.png")).width(), QImage(dir.filePath("v2.png")).width());
}

// Every argument list must make the command exit with a nonzero code. Afterwards neither x.png nor
// its first page name x-1.png may exist, so a refused run leaves no picture behind.
TEST(RenderCommand, RefusesBadArguments) {
  QTemporaryDir dir;
  const QString plan = QString(VARUNO_SOURCE_DIR) + "/examples/foundation.spt";
  // The lists are: view 4, pages 0 and 99 of view 3, page all with view 1, page all to SVG, a GIF
  // output, zoom 0, a plan file that does not exist, and render with nothing else.
  for (const QString& args :
       {"render " + plan + " --view 4 -o " + dir.filePath("x.png"),
        "render " + plan + " --view 3 --page 0 -o " + dir.filePath("x.png"),
        "render " + plan + " --view 3 --page 99 -o " + dir.filePath("x.png"),
        "render " + plan + " --view 1 --page all -o " + dir.filePath("x.png"),
        "render " + plan + " --view 3 --page all -o " + dir.filePath("x.svg"),
        "render " + plan + " -o " + dir.filePath("x.gif"),
        "render " + plan + " --zoom 0 -o " + dir.filePath("x.png"),
        "render " + dir.filePath("missing.spt") + " -o " + dir.filePath("x.png"), QString("render")}) {
    EXPECT_NE(RunCli(args, dir), 0) << args.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
  EXPECT_FALSE(QFile::exists(dir.filePath("x-1.png")));
}

// Every page of the bar chart in one run: one picture per page, each the
// same as the picture of that page alone.
TEST(RenderCommand, WritesEveryPageOfTheBarChart) {
  QTemporaryDir dir;
  const QString plan = QString(VARUNO_SOURCE_DIR) + "/examples/residential.spt";
  // With --page all the pages are written as bars-1.png, bars-2.png and so on, taken from the -o
  // name.
  ASSERT_EQ(RunCli("render " + plan + " --view 3 --page all -o " + dir.filePath("bars.png"), dir), 0);
  // Pages are counted by probing consecutive names until one is missing, so a gap ends the count.
  int pages = 0;
  while (QFile::exists(dir.filePath(QString("bars-%1.png").arg(pages + 1)))) ++pages;
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const QString alone = dir.filePath(QString("alone%1.png").arg(page));
    ASSERT_EQ(RunCli("render " + plan + " --view 3 --page " + QString::number(page) + " -o " + alone, dir), 0);
    // Both pictures are converted to the same format, so that the comparison is of their pixels.
    const QImage expected = QImage(alone).convertToFormat(QImage::Format_RGB32);
    const QImage got = QImage(dir.filePath(QString("bars-%1.png").arg(page))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
  // One page past the last is refused, as the page count says.
  EXPECT_NE(RunCli("render " + plan + " --view 3 --page " + QString::number(pages + 1) + " -o " +
                       dir.filePath("past.png"),
                   dir),
            0);
}

TEST(RenderCommand, DrawsTheDecoratedChartUnlessAskedForThePlanAlone) {
  QTemporaryDir dir;
  const QString plan = QString(VARUNO_SOURCE_DIR) + "/examples/residential.spt";
  // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
  // returning void. Every call writes the same r.svg, so each result is read before the next
  // render.
  auto svg = [&](const QString& extra) {
    const QString out = dir.filePath("r.svg");
    EXPECT_EQ(RunCli("render " + plan + " --view 2 -o " + out + extra, dir), 0);
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  };
  const QString whole = svg("");
  // The five texts must appear in the decorated chart. With --plan-only a work name must still be
  // there while the ruler and labour texts are gone.
  for (const char* text :
       {"工程标尺", "2026年9月", "幸福里住宅楼工程时标网络计划", "幸福里四层住宅楼", "劳动力(人)"})
    EXPECT_TRUE(whole.contains(QString::fromUtf8(text))) << text;
  const QString planOnly = svg(" --plan-only");
  EXPECT_TRUE(planOnly.contains(QStringLiteral("1层柱钢筋")));
  EXPECT_FALSE(planOnly.contains(QStringLiteral("工程标尺")));
  EXPECT_FALSE(planOnly.contains(QStringLiteral("劳动力(人)")));
}

// The gallery needs no plan file. Its picture only has to load and be more than 1000 pixels tall.
TEST(GalleryCommand, DrawsThePicture) {
  QTemporaryDir dir;
  ASSERT_EQ(RunCli("gallery -o " + dir.filePath("g.png"), dir), 0);
  QImage image(dir.filePath("g.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.height(), 1000);
}

}  // namespace
