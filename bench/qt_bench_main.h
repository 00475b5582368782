#pragma once
// The main of the benchmarks that draw: an offscreen QApplication with the
// chart shapes registered and the CJK fonts mapped, then the benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "chartshapes/chartshapes.h"

namespace varuno::bench {

// Called before the benchmarks run, for anything a benchmark program needs
// set up after the application exists.
inline int RunQtBenchmarks(int argc, char** argv, void (*setup)() = nullptr) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  RegisterChartShapes();
  if (setup) setup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace varuno::bench
