#pragma once
// "打印预览": the chart cut into paper pages as they will print. The user
// scales the chart on the paper, stretches or compresses it in time and in
// height, changes the print settings, excludes pages (right mouse button)
// and prints the chosen pages: to a printer through Qt's print dialog, or,
// with no printer installed, into a PDF file the user names.
//
// The preview draws its own copy of the plan, laid out with the small print
// offsets and the print attributes; the document's chart is not touched.
// The document's settings change only through "打印设置", "字体颜色" and
// the answer "是" to the closing question (the kept print scale).
#include <QDialog>
#include <QPicture>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/plan.h"
#include "printing/pagecomposer.h"
#include "printing/printchart.h"

class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolBar;

namespace varuno {

// The picture control of one page: paints its page picture at the view
// scale; a page that will not print is washed grey.
class TPreviewPageControl : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewPageControl(QWidget* parent) : QWidget(parent) {}
  const QPicture* Picture = nullptr;
  QSize PageSize;
  double Scale = 1;
  bool Print = true;
  int Index = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class Tfm_Preview : public QDialog {
  Q_OBJECT
 public:
  // document: the plan whose chart is printed (its settings receive the
  // accepted changes); barPage: in the bar-chart view, the page printed
  // (the one the document shows).
  explicit Tfm_Preview(TPlan& document, QWidget* parent = nullptr, int barPage = 1);
  ~Tfm_Preview() override;
  // False when the chart could not be prepared; Error() says why.
  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }

  // --- preview state ---
  double PrintZoom = 1;
  double ViewScale = 1.0;
  double AutoZoom = 1;
  int OpenDayWidth = 10, OpenLineSpacing = 40;
  TPageLayout Layout;
  TPageGrid Grid;
  std::vector<QPicture> Pictures;
  std::vector<TPreviewPageControl*> PageControls;
  TPrintChart& Chart() { return chart_; }

  // --- replaceable parts (tests and other front ends) ---
  std::function<bool()> PrinterInstalled;
  // Shows the printer set-up; false when cancelled.
  std::function<bool(QPrinter&)> RunPrintDialog;
  // The PDF file to write when no printer is installed; empty: cancelled.
  std::function<std::string()> AskPdfPath;
  // An information message (the PDF written).
  std::function<void(const std::string&)> Inform;
  std::function<bool(TPlanSettings&)> EditPrintSettings;
  // Edits the print line styles and fonts; true when accepted.
  std::function<bool(TPlanSettings&)> EditPrintAttributes;
  // Called whenever the document's settings were changed.
  std::function<void()> DocumentChanged;

  // --- operations of the toolbar ---
  void ZoomIn();                    // "图形尺寸扩大"
  void ZoomInFine();                // "图形尺寸微调放大"
  void ZoomOut();                   // "图形尺寸缩小"
  void ZoomOutFine();               // "图形尺寸微调缩小"
  void StretchTime();               // "图形横向撑长"
  void CompressTime();              // "图形横向压缩"
  void StretchHeight();             // "图形纵向撑长"
  void CompressHeight();            // "图形纵向压缩"
  void ViewSmaller();               // "视图预览缩小"
  void ViewLarger();                // "视图预览放大"
  void ScaleTypeChosen(int index);  // "自动适应", "实际比例", "前次比例"
  void ViewScaleEntered();          // Enter or a choice in cbViewScale
  void PrintSettingsClick();        // "打印设置"
  void AttributesClick();           // "字体颜色"
  // "打 印": true when pages went to the printer or the PDF file.
  bool PrintClick();
  // Sets a page's print flag ("设为打印" / "设为不打印").
  void SetPagePrint(int index, bool print);
  // The closing question; true when the preview may close.
  bool AskClose();

  // Rebuilds the page grid at PrintZoom, renders and shows the pages.
  void RebuildPages();

  QToolBar* toolbar;
  QComboBox* cbScaleType;
  QComboBox* cbViewScale;
  QScrollArea* scroll;
  QWidget* pageArea;
  QStatusBar* status;
  QMenu* pageMenu;
  QAction* actPrint;    // "设为打印"
  QAction* actNoPrint;  // "设为不打印"

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPages();
  void SetZoom(double zoom);
  void SetSpacing(int dayWidth, int lineSpacing);
  void ShowViewScale();
  bool PrintToPrinter();
  bool PrintToPdf();

  TPlan& doc_;
  int barPage_ = 1;
  TPrintChart chart_;
  bool ready_ = false;
  std::string error_;
  int menuPage_ = -1;
  bool closing_ = false;
};

// Opens the preview of a plan, modally. changed is called when the plan's
// settings were changed by it (the document is then modified). Shows
// the reason when the chart cannot be prepared. In the bar-chart view the
// preview prints page barPage of the bar chart.
void RunPrintPreview(TPlan& plan, QWidget* parent = nullptr, const std::function<void()>& changed = {},
                     int barPage = 1);

}  // namespace varuno
