// varuno-cli render --view 3: each page of the bar chart as a picture, the
// same size for every page; pages past the last are refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/wait.h>

namespace {

int RunCli(const QString& args, const QTemporaryDir& dir) {
  const QString command =
      QString(VARUNO_CLI) + " " + args + " >" + dir.filePath("out.txt") + " 2>" + dir.filePath("err.txt");
  const int status = std::system(command.toLocal8Bit().constData());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BarRender, DrawsEveryPageAndRefusesOnePastTheLast) {
  QTemporaryDir dir;
  const QString plan = QString(VARUNO_SOURCE_DIR) + "/examples/residential.spt";
  QImage first;
  for (int page = 1; page <= 3; ++page) {
    const QString out = dir.filePath(QString("p%1.png").arg(page));
    ASSERT_EQ(
        RunCli("render " + plan + " --view 3 --zoom 0.5 --page " + QString::number(page) + " -o " + out, dir),
        0);
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    if (page == 1)
      first = image;
    else
      EXPECT_EQ(image.size(), first.size());
    // Each page shows other works, so the pictures differ.
    if (page > 1) {
      EXPECT_NE(image, first);
    }
  }
  EXPECT_NE(RunCli("render " + plan + " --view 3 --page 4 -o " + dir.filePath("p4.png"), dir), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("p4.png")));
  QFile err(dir.filePath("err.txt"));
  ASSERT_TRUE(err.open(QIODevice::ReadOnly));
  EXPECT_TRUE(err.readAll().contains("3 pages"));
}

}  // namespace
