// The shapes paint through QPainter and live on a canvas widget, so the
// tests run inside a QApplication on the offscreen platform. The error log
// goes to a folder of its own.
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <gtest/gtest.h>

#include "base/programfolder.h"
#include "chartshapes/chartshapes.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  varuno::InstallFontSubstitutions();
  varuno::RegisterChartShapes();
  const auto folder =
      std::filesystem::temp_directory_path() / ("varuno_chartshapes_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  varuno::SetProgramFolder(folder.string());
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return rc;
}
