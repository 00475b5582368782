// Test-support tool, never part of the program: opens the print preview and
// the print settings dialog on a plan and saves pictures of them, for the
// manual.  preview_shot PLAN OUTDIR [SCALE]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>

#include "chartshapes/chartshapes.h"
#include "printing/previewdialog.h"
#include "printing/printsetdialog.h"

using namespace varuno;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_shot PLAN OUTDIR [SCALE]\n");
    return 2;
  }
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  RegisterChartShapes();
  TPlan plan;
  if (!plan.LoadFromFile(argv[1], fmPlan)) {
    std::fprintf(stderr, "%s\n", plan.LastError().c_str());
    return 1;
  }
  plan.Settings.PageSize = 3;  // A3 landscape, with a border and page numbers
  plan.Settings.Landscape = true;
  plan.Settings.DrawBorder = true;
  plan.Settings.HeadText = "{projectName} 网络计划";
  plan.Settings.HeadAlign = 2;
  plan.Settings.FootText = "第{Page}页 共{Pages}页";
  plan.Settings.FootAlign = 1;
  const QDir out(argv[2]);

  {
    Tfm_PrintSet d(plan.Settings);
    d.show();
    app.processEvents();
    d.grab().save(out.filePath("print-settings.png"));
  }
  Tfm_Preview p(plan);
  if (!p.Ready()) {
    std::fprintf(stderr, "%s\n", p.Error().c_str());
    return 1;
  }
  p.resize(1280, 760);
  p.PrintZoom = argc > 3 ? std::atof(argv[3]) : 2.0;
  p.RebuildPages();
  p.cbViewScale->setEditText("25%");
  p.ViewScaleEntered();
  if (p.Grid.Count() > 1) p.SetPagePrint(1, false);
  p.show();
  app.processEvents();
  p.grab().save(out.filePath("print-preview.png"));
  // The pages as a printer at its own resolution gets them, into a PDF.
  p.PrinterInstalled = [] { return true; };
  p.RunPrintDialog = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("printer.pdf"));
    return true;
  };
  p.PrintClick();
  std::printf("%d pages (%d x %d), %d to print\n", p.Grid.Count(), p.Grid.Rows, p.Grid.Cols,
              p.Grid.PrintedCount());
  return 0;
}
