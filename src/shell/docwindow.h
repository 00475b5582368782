#pragma once
// Tfm_pert: the document window of one plan. It owns the plan, its chart
// layout and the canvas in a scroll area, and wires the plan operations to
// the commands of the main frame.
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "model/plan.h"

class QScrollArea;

namespace varuno {

class TMyCAD;
class TNetChart;
class TChartFrame;

class Tfm_pert : public QWidget {
  Q_OBJECT
 public:
  explicit Tfm_pert(QWidget* parent = nullptr);
  ~Tfm_pert() override;

  TPlan& Plan() { return *plan_; }
  TMyCAD& Canvas() { return *canvas_; }
  TNetChart& Chart() { return *chart_; }
  QScrollArea* ScrollBox() const { return scrollBox_; }

  // --- lifecycle ----------------------------------------------------------
  // A new plan from "pert.dat" followed by the project overview dialog.
  // `number` is the count of document windows (caption "pert" + number).
  void NewPlan(int number);
  // Reads, asks for the password, computes and builds. False when the plan
  // could not be opened (the message was shown); the caller closes the window.
  bool OpenPlan(const QString& fileName);
  // "保存": false when the plan was not saved (the user was told why, or
  // cancelled the save-as dialog).
  bool Save();
  // "另存为...": plan, JPEG, bitmap, Windows metafile, PNG, SVG or PDF.
  bool SaveAs();
  // Saves to a file without a dialog: filterIndex 1 plan, 2 JPEG, 3 bitmap,
  // 4 Windows metafile, 5 PNG, 6 SVG, 7 PDF.
  bool SaveAsFile(const QString& fileName, int filterIndex);
  // Opens the project overview dialog ("项目概况").
  void ProjectOverview();

  const QString& FileName() const { return fileName_; }
  bool Modified() const { return plan_->Modified; }
  bool AskSave = true;
  bool SaveCancelled = false;
  // Where the timed save of a plan without a file keeps its recovery copy.
  QString RecoveryFileName() const;

  // --- views and zoom -------------------------------------------------------
  int ViewMode() const;
  void SetViewMode(int mode);
  double Zoom() const;
  void ZoomIn();       // × 1.25, refused at 4
  void ZoomOut();      // × 0.8, refused at 0.263
  void ZoomRestore();  // 1
  void ZoomWhole();    // the whole chart in the scroll box
  // Size of the whole chart at zoom 1, in canvas pixels.
  QSizeF ChartExtent();
  void ZoomWheel(bool up);
  void DayWidthLonger();
  void DayWidthShorter();
  // "当前比例:1/" + factor.
  QString ZoomText() const;

  // --- the decorated chart (chartcommands.cpp) --------------------------------
  TChartFrame& Frame() { return *frame_; }
  bool WithRuler() const;
  // "含时间标尺(&R)": rulers, titles, legend and resource bands on or off.
  void SetWithRuler(bool on);
  // Frees the decoration, makes it anew and rebuilds the chart.
  void CreateChart();
  // The resource chart display: 0 none, 1 under the plan, 2 alone.
  void SetResMode(int mode);
  // The title dialog ("网络图标题设置") and the section dialog ("网图分区设置",
  // for the section given or, with none, the caption width only); both
  // rebuild the chart when accepted. A double-click on the title or on the
  // left title column opens them.
  void EditTitle();
  void EditSection(TSectionDiv* section);

  // --- undo ----------------------------------------------------------------
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();

  // --- settings files --------------------------------------------------------
  void SaveDefaults();    // "存为默认设置"
  void SaveParameters();  // "保存参数设置"
  void LoadParameters();  // "打开参数设置"

  // The editing state chosen on the editing bar; 12 drags the chart to
  // scroll it.
  int EditState() const { return editState_; }
  void SetEditState(int state);

  // Rebuilds the chart of the current view and repaints.
  void Rebuild(bool recompute);
  // Applies the timed-save settings to the timer.
  void ApplyAutoSave();
  QTimer& SaveTimer() { return timeSaveBack; }
  // What the timer runs when it fires.
  void timeSaveBackTimer();

 signals:
  // Undo/redo availability, modified flag, caption or view changed.
  void StateChanged();
  // The zoom text of the status bar changed.
  void ZoomChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateCaption();
  void AfterZoom();
  bool SavePlanTo(const QString& fileName);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void SetZoom(double factor);
  void StepHistory(TPlan::Stack from, TPlan::Stack to);
  // The parameter file dialog; an empty name when cancelled.
  QString AskParameterFile(bool save);

  std::unique_ptr<TPlan> plan_;
  TMyCAD* canvas_ = nullptr;
  std::unique_ptr<TNetChart> chart_;
  std::unique_ptr<TChartFrame> frame_;
  QScrollArea* scrollBox_ = nullptr;
  QString fileName_;
  QString caption_;
  QTimer timeSaveBack;
  int editState_ = kStateDrag;
  QPoint panStart_;
  bool panning_ = false;
  QString lastAutoSaveError_;
};

// The folder plans are kept in by default: "我的工程" under the program
// folder (created when missing).
QString PlanFolder();

}  // namespace varuno
