#pragma once
// Tfm_pert: the document window of one plan. It owns the plan, its chart
// layout and the canvas in a scroll area, and wires the plan operations to
// the commands of the main frame.
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "cad/cadtypes.h"
#include "model/plan.h"

class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace varuno {

class TMyCAD;
class TMyShape;
class TNetChart;
class TChartFrame;
class TEditor;
class TEditingState;
class TEditDialogs;
class TKyText;
class Tfm_outline;
class Tfm_viewgroup;
class TBarChart;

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

  // --- settings, printing and tables (plancommands.cpp) ---
  void SettingsGeneral();   // "一般属性设置"
  void SettingsNetwork();   // "网图选项"
  void SettingsTime();      // "时间属性设置"
  void SettingsBar();       // "横道选择"
  void SettingsCalendar();  // "日历设置"
  void DisplayScale();      // "显示比例..."
  void PrintSettings();     // "打印设置"
  void PrintPreview();      // "打印预览"
  void ResourceDatabase();  // "资源数据库"
  void ResourceCharts();    // "资源图表"
  // A new plan drawn from a schedule table; false (told) when refused.
  bool NewPlanFromTable(int number, const QString& table);
  // The works of a table added to this plan, as one undoable change.
  bool ImportTableHere(const QString& table);
  // Writes the plan as a CSV or MS Project XML table the user names.
  bool ExportTableAs();
  void EditSection(TSectionDiv* section);

  // --- right click, hover cursors and the legend (contextcommands.cpp) ---
  // "图注属性": the legend editor; the chart is made anew when accepted.
  void EditLegend();
  // The dialog a right click at canvas point (x, y) asks for, opened; the
  // bar chart's popup menu goes to BarPopupMenu at the screen point.
  void ContextDialog(int x, int y, QPoint global);
  // Opens the popup menu of the selected bar (the bar chart sets it).
  std::function<void(QPoint global)> BarPopupMenu;
  // The pointer cursor for canvas point (x, y): what the shape under it
  // asks for, or the state's resting cursor.
  // A press (`press`) over a work line shows 22 with Shift, else 28.
  void HoverCursor(int x, int y, bool shift, bool press = false);
  // Shows one of the program's cursors (0..30) on the canvas.
  void SetCanvasCursor(int n);
  int CanvasCursor() const { return canvasCursor_; }
  // The selection rectangle of a drag begun on empty canvas in the states
  // that select (not while adding works or panning), in canvas units; empty
  // when none is shown.
  QRect SelectionRect() const;
  // --- side panels (sidepanels.cpp) -----------------------------------------
  // The outline tree ("根据大纲查看") and the grouping view ("根据分组查看")
  // share the side area left of the chart; one of them or none is shown.
  Tfm_outline* OutlinePanel() const { return outline_; }
  Tfm_viewgroup* GroupPanel() const { return group_; }
  void ShowOutline();
  void ShowGrouping();
  void HideSidePanel();
  bool OutlineShown() const;
  bool GroupingShown() const;
  // The work information dialog for a work of a side panel; what the user
  // accepted goes into the plan through the door.
  void OpenWorkFromPanel(int workId);
  // "工作报表".
  void WorkReport();

  // --- undo ----------------------------------------------------------------
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();

  // --- settings files --------------------------------------------------------
  void SaveDefaults();    // "存为默认设置"
  void SaveParameters();  // "保存参数设置"
  void LoadParameters();  // "打开参数设置"

  // The editing state chosen on the editing bar (kStateAdd, kStateDrag...).
  // The canvas's press, move, release and double click go to its object.
  int EditState() const { return editState_; }
  void SetEditState(int state);
  TEditingState* CurrentState() const { return state_.get(); }
  // The plan operations of this document (the one door for changes).
  TEditor& Editor() { return *editor_; }
  // The dialogs the editing operations open; tests put a script here.
  // Without one the program's own dialogs are used.
  void SetEditDialogs(TEditDialogs* dialogs);

  // --- annotations --------------------------------------------------------------
  // Drawing annotations (lines, boxes, texts, pictures, symbols) on the chart
  // with one of the canvas's drawing tools; SpSelecting picks and moves
  // annotations. While annotating, the mouse goes to the canvas's tools
  // instead of the editing state; the plan's own shapes stay as they are.
  void SetAnnotationTool(TDrawTool tool, const std::string& symbol = {});
  void EndAnnotation();
  bool Annotating() const { return annotating_; }
  // Deletes the selected annotations (a symbol with its parts); returns
  // how many.
  int DeleteSelectedAnnotations();

  // Rebuilds the chart of the current view and repaints, the selection kept
  // by work and node IDs.
  void Rebuild(bool recompute);
  // The chart of the current view from the computed plan: the one place the
  // plan shapes (and what is laid round them) are built.
  void RebuildChart();
  // After "撑长" or "压缩": the network views move their shapes to the new
  // day width; the bar chart is built again.
  void DayWidthChanged(int previousWidth);
  // Recomputes when asked, rebuilds the decorated chart, marks the plan modified.
  void AfterSettings(bool recompute);

  // The texts of the status bar for the pointer at canvas point (x, y):
  // position, the day under it, and the view with the state's text.
  QString PositionText(int x, int y) const;
  QString DayText(int x);
  QString StateText() const;
  // --- the bar chart view (barcommands.cpp) -------------------------------------
  TBarChart& Bars() { return *bars_; }
  void BarPageDown();  // "翻到下页"
  void BarPageUp();    // "翻到上页"
  void BarSort(int key);  // 1 "按开始时间排序", 2 "按结束时间排序", 3 "按序号排序"
  void BarAdd();       // "添加操作"
  void BarModify();    // "修改操作"
  void BarDelete();    // "删除操作" (Shift held: the work's nodes stay apart)
  // The bar popup menu ("横道颜色", "横道图案") for the selected bar, at a
  // global screen position. False when the view is not the bar chart or
  // no bar is selected.
  bool OpenBarPopup(QPoint globalPos);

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
  // The pointer moved over the canvas: the first three panels of the
  // status bar.
  void PointerStatus(const QString& position, const QString& day, const QString& state);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateCaption();
  void AfterZoom();
  bool SavePlanTo(const QString& fileName);
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool CanvasMouse(QEvent* event);
  bool AnnotationMouse(QEvent* event);
  void AnnotationAdded(TMyShape* shape);
  void ApplyCanvasSettings();
  void AutoScroll(QPoint canvasPixel);
  void SetZoom(double factor);
  // The parameter file dialog; an empty name when cancelled.
  QString AskParameterFile(bool save);

  std::unique_ptr<TPlan> plan_;
  TMyCAD* canvas_ = nullptr;
  std::unique_ptr<TNetChart> chart_;
  std::unique_ptr<TChartFrame> frame_;
  std::unique_ptr<TBarChart> bars_;
  QScrollArea* scrollBox_ = nullptr;
  QString fileName_;
  QString caption_;
  QTimer timeSaveBack;
  int editState_ = kStateDrag;
  bool annotating_ = false;
  std::unique_ptr<TEditDialogs> ownDialogs_;
  std::unique_ptr<TEditor> editor_;
  std::unique_ptr<TEditingState> state_;
  QString lastAutoSaveError_;
  int canvasCursor_ = 0;
  // The selection rectangle: a text box without text, found by its id.
  TKyText* SelectRectShape(bool create);
  void SelectRectPress(int x, int y);
  void SelectRectMove(int x, int y);
  void SelectRectHide();
  int selectRectId_ = 0;
  bool selectRectActive_ = false;
  QPoint selectRectFrom_;
  void CreateSidePanels();
  void RefreshSidePanels();
  void FitSideWidth(int wanted, bool wasHidden);
  QSplitter* splitter_ = nullptr;
  QStackedWidget* side_ = nullptr;
  Tfm_outline* outline_ = nullptr;
  Tfm_viewgroup* group_ = nullptr;
};

// The folder plans are kept in by default: "我的工程" under the program
// folder (created when missing).
QString PlanFolder();

// The file dialog for a schedule table to import; empty when cancelled.
QString AskTableFile(QWidget* parent);

}  // namespace varuno
