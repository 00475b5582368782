#include "shell/docwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/dates.h"
#include "base/errorlog.h"
#include "barchart/barchart.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartexport.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/traverse.h"
#include "editing/editor.h"
#include "editing/contextpick.h"
#include "editing/editstates.h"
#include "schedule/schedule.h"
#include "shell/dialoghooks.h"
#include "shell/filedialogs.h"
#include "shell/shelleditdialogs.h"

namespace varuno {
namespace {

constexpr double kMaxZoom = 4;
constexpr double kMinZoom = 0.263;
constexpr double kEps = 1e-9;

std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kSaveAsFilter =
    "Varuno网络计划文件(*.spt)|*.spt|Jpeg File(*.jpg)|*.jpg|Bmp File(*.bmp)|*.bmp|Wmf File(*.wmf)|*.wmf|"
    "Png File(*.png)|*.png|Svg File(*.svg)|*.svg|Pdf File(*.pdf)|*.pdf|所有文件(*.*)|*.*";
const char* const kParamFilter = "参数设置文件(*.ss)|*.ss|所有文件(*.*)|*.*";

// Appends the extension of the chosen filter when the name has none.
QString WithSuffix(const QString& name, const char* suffix) {
  return QFileInfo(name).suffix().isEmpty() ? name + "." + suffix : name;
}

}  // namespace

QString PlanFolder() {
  const QString folder = Q(ProgramFolder()) + QStringLiteral("我的工程");
  QDir().mkpath(folder);
  return folder;
}

Tfm_pert::Tfm_pert(QWidget* parent) : QWidget(parent), plan_(std::make_unique<TPlan>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  scrollBox_ = new QScrollArea(this);
  scrollBox_->setObjectName("ScrollBox1");
  scrollBox_->setWidgetResizable(false);
  canvas_ = new TMyCAD;
  canvas_->setObjectName("MyCAD1");
  scrollBox_->setWidget(canvas_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollBox_);
  chart_ = std::make_unique<TNetChart>(*plan_, *canvas_);
  frame_ = std::make_unique<TChartFrame>(*plan_, *canvas_, *chart_);
  chart_->OnScrollDown = [this](int dy) {
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() + dy);
  };
  plan_->OnStacksChanged = [this] { emit StateChanged(); };
  ownDialogs_ = std::make_unique<TShellEditDialogs>(this);
  editor_ = std::make_unique<TEditor>(*plan_, *chart_, ownDialogs_.get());
  bars_ = std::make_unique<TBarChart>(*plan_, *canvas_, *chart_, *frame_);
  // The context dialog of a selected bar is the bar menu.
  BarPopupMenu = [this](QPoint global) { OpenBarPopup(global); };
  bars_->SetEditor(editor_.get());
  bars_->Changed = [this] { emit StateChanged(); };
  editor_->RebuildChart = [this] { RebuildChart(); };
  editor_->Changed = [this] {
    // The rebuild may have given the bar shapes other works: the selection
    // follows the work.
    if (ViewMode() == kViewBar) bars_->SelectWork(bars_->SelectedWorkId());
    emit StateChanged();
  };
  editor_->ScrollBy = [this](int dx, int dy) {
    scrollBox_->horizontalScrollBar()->setValue(scrollBox_->horizontalScrollBar()->value() + dx);
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() + dy);
  };
  CreateSidePanels();
  ApplyCanvasSettings();
  SetEditState(kStateDrag);
  connect(&timeSaveBack, &QTimer::timeout, this, [this] { timeSaveBackTimer(); });
  scrollBox_->viewport()->installEventFilter(this);
  canvas_->installEventFilter(this);
  resize(900, 600);
}

Tfm_pert::~Tfm_pert() {
  // The state draws on the canvas and the chart refers to its shapes: they
  // go first.
  canvas_->SetOverlay(nullptr);
  state_.reset();
  editor_.reset();
  bars_.reset();
  frame_.reset();
  chart_.reset();
}

// --- lifecycle ------------------------------------------------------------------

void Tfm_pert::NewPlan(int number) {
  caption_ = "pert" + QString::number(number);
  fileName_.clear();
  if (!plan_->LoadFromFile(ProgramFolder() + "pert.dat", fmDefaults)) ShowWarning("初始化文件读取失败");
  plan_->ResetHeader();
  plan_->Settings.AddWorkDialog = true;
  plan_->Settings.ViewMode = kViewLogic;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  CreateChart();
  plan_->Modified = false;
  UpdateCaption();
  ApplyAutoSave();
  ProjectOverview();
  emit StateChanged();
  emit ZoomChanged(ZoomText());
}

bool Tfm_pert::OpenPlan(const QString& fileName) {
  fileName_ = fileName;
  caption_ = fileName;
  // A missing file or a folder is not a damaged plan: say what it is.
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) {
    ShowWarning(S((info.isDir() ? QStringLiteral("这是一个文件夹，不是网络计划文件：")
                                : QStringLiteral("找不到文件：")) +
                  QDir::toNativeSeparators(fileName)));
    AskSave = false;
    return false;
  }
  if (!plan_->LoadFromFile(S(fileName), fmPlan)) {
    ShowWarning("文件格式不对！");
    AskSave = false;
    return false;
  }
  if (!plan_->Header.Password.empty() && !DialogHooks().OpenPassword(this, plan_->Header.Password)) {
    plan_->ClearWorksAndNodes();
    AskSave = false;
    return false;
  }
  AskSave = true;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  const ScheduleResult result = ComputeSchedule(*plan_);
  if (!result.ok() && result.status != ScheduleStatus::Empty) ShowWarning(result.Message());
  // A view number the program does not know opens in the time-scaled
  // logic view; the bar chart opens as the bar chart.
  if (!IsNetworkView(plan_->Settings.ViewMode) && plan_->Settings.ViewMode != kViewBar)
    plan_->Settings.ViewMode = kViewLogic;
  chart_->ViewportSize = scrollBox_->viewport()->size();
  if (plan_->Settings.WithRuler && plan_->VersionRead(fmPlan).Version <= 1)
    plan_->BuildDefaultLegend(false, 18);
  CreateChart();
  if (ViewMode() == kViewBar) {
    bars_->Enter();
    SetEditState(editState_);
  }
  // Node days moved later on opening are a change the user is told of and may save.
  plan_->Modified = !result.movedNodes.empty();
  UpdateCaption();
  ApplyAutoSave();
  emit StateChanged();
  emit ZoomChanged(ZoomText());
  return true;
}

bool Tfm_pert::SavePlanTo(const QString& fileName) {
  if (!plan_->SaveToFile(S(fileName), fmPlan)) {
    ShowWarning("文件保存失败！\n" + plan_->LastError());
    return false;
  }
  plan_->Modified = false;
  emit StateChanged();
  return true;
}

bool Tfm_pert::Save() {
  if (fileName_.isEmpty()) return SaveAs();
  return SavePlanTo(fileName_);
}

bool Tfm_pert::SaveAs() {
  TFileDialogRequest request;
  request.title = QStringLiteral("文件另存为...");
  request.folder = PlanFolder();
  request.filter = QString::fromUtf8(kSaveAsFilter);
  request.defaultSuffix = "spt";
  request.save = true;
  const TFileDialogAnswer answer = RunFileDialog(this, request);
  if (answer.fileName.isEmpty()) {
    SaveCancelled = true;
    return false;
  }
  SaveCancelled = false;
  // A name typed with a known extension says what to write, whatever
  // filter the dialog was left at.
  const QString suffix = QFileInfo(answer.fileName).suffix().toLower();
  int kind = answer.filterIndex;
  if (suffix == "spt")
    kind = 1;
  else if (suffix == "jpg" || suffix == "jpeg")
    kind = 2;
  else if (suffix == "bmp")
    kind = 3;
  else if (suffix == "wmf")
    kind = 4;
  else if (suffix == "png")
    kind = 5;
  else if (suffix == "svg")
    kind = 6;
  else if (suffix == "pdf")
    kind = 7;
  return SaveAsFile(answer.fileName, kind);
}

bool Tfm_pert::SaveAsFile(const QString& name, int filterIndex) {
  bool ok = false;
  switch (filterIndex) {
    case 1: {
      const QString file = WithSuffix(name, "spt");
      ok = SavePlanTo(file);
      if (ok) {
        fileName_ = file;
        caption_ = file;
        UpdateCaption();
      }
      return ok;
    }
    case 2:
    case 3:
    case 4:
      break;
    case 5:
    case 6:
    case 7: {
      const char* format = filterIndex == 5 ? "png" : filterIndex == 6 ? "svg" : "pdf";
      ok = SaveChartPicture(*canvas_, S(WithSuffix(name, format)), format);
      break;
    }
    default:
      return false;  // "所有文件" names no format: nothing is saved
  }
  static const char* const kPictureSuffix[] = {"", "", "jpg", "bmp", "wmf"};
  const QString picture = WithSuffix(name, kPictureSuffix[filterIndex]);
  // A picture never takes the place of a plan or settings file.
  const QString suffix = QFileInfo(picture).suffix().toLower();
  if (suffix == "spt" || suffix == "spex" || suffix == "ss" || suffix == "dat") {
    ShowWarning("图片不能保存为网络计划文件：" + S(QFileInfo(picture).fileName()));
    return false;
  }
  switch (filterIndex) {
    case 2:
      ok = canvas_->SaveAsJpeg(S(picture), 80);
      break;
    case 3:
      ok = canvas_->SaveAsBitmap(S(picture));
      break;
    case 4:
      ok = canvas_->SaveAsMetafile(S(picture));
      break;
  }
  // A picture is not the plan: the plan keeps its file and its modified mark.
  if (!ok) ShowWarning("图片保存失败！");
  return ok;
}

void Tfm_pert::ProjectOverview() {
  TProjectHeader header = plan_->Header;
  if (auto start = ParseDate(header.StartDate))
    header.EndDate = FormatDate(AddDays(*start, long(header.ProjDays) - 1));
  if (!DialogHooks().ProjectOverview(this, header)) return;
  const bool changed = !(header == plan_->Header);
  plan_->Header = header;
  if (changed) {
    plan_->Modified = true;
    emit StateChanged();
  }
}

QString Tfm_pert::RecoveryFileName() const {
  const QString folder = Q(ProgramFolder()) + QStringLiteral("自动保存");
  QDir().mkpath(folder);
  QString name = caption_;
  name.replace('/', '_');
  return folder + "/" + name + ".spt";
}

void Tfm_pert::timeSaveBackTimer() {
  if (!plan_->Settings.AutoSave) return;
  // A plan without a file is kept as a recovery copy beside the program's
  // data instead of asking for a name every few minutes.
  const bool recovery = fileName_.isEmpty();
  const QString target = recovery ? RecoveryFileName() : fileName_;
  if (plan_->SaveToFile(S(target), fmPlan)) {
    if (!recovery) plan_->Modified = false;
    lastAutoSaveError_.clear();
    emit StateChanged();
    return;
  }
  const QString error = Q(plan_->LastError());
  LogError("timeSaveBackTimer", plan_->LastError());
  // Tell the user once, not at every tick.
  if (error != lastAutoSaveError_) ShowWarning("定时保存失败！\n" + plan_->LastError());
  lastAutoSaveError_ = error;
}

void Tfm_pert::ApplyAutoSave() {
  const int minutes = std::max<int>(1, plan_->Settings.AutoSaveMinutes);
  timeSaveBack.setInterval(minutes * 60000);
  if (plan_->Settings.AutoSave)
    timeSaveBack.start();
  else
    timeSaveBack.stop();
}

void Tfm_pert::closeEvent(QCloseEvent* event) {
  if (AskSave && plan_->Modified) {
    const QString name = fileName_.isEmpty() ? caption_ : fileName_;
    switch (AskYesNoCancel("是否要保存存文件 \"" + S(name) + "\"")) {
      case Answer::Yes:
        if (!Save()) {
          event->ignore();
          return;
        }
        break;
      case Answer::No:
        break;
      default:
        event->ignore();
        return;
    }
  }
  timeSaveBack.stop();
  event->accept();
}

void Tfm_pert::UpdateCaption() {
  setWindowTitle(caption_);
  if (parentWidget()) parentWidget()->setWindowTitle(caption_);
  emit StateChanged();
}

// --- views and zoom -----------------------------------------------------------------

int Tfm_pert::ViewMode() const { return plan_->Settings.ViewMode; }

void Tfm_pert::SetViewMode(int mode) {
  if ((!IsNetworkView(mode) && mode != kViewBar) || mode == ViewMode()) return;
  const bool fromBar = ViewMode() == kViewBar;
  plan_->Settings.ViewMode = static_cast<uint8_t>(mode);
  // The spread list belongs to the view: view 2 and the bar chart have none.
  plan_->SpreadList = mode == kViewLogic ? BuildSpreadList(*plan_) : std::string();
  if (fromBar) bars_->Leave();
  canvas_->ClearSelection();
  CreateChart();
  if (mode == kViewBar) bars_->Enter();
  // The mouse works differently in the bar chart.
  SetEditState(editState_);
  emit StateChanged();
}

double Tfm_pert::Zoom() const { return canvas_->Zoom(); }

QString Tfm_pert::ZoomText() const {
  return QStringLiteral("当前比例:1/") + QString::asprintf("%1.3f", Zoom());
}

void Tfm_pert::SetZoom(double factor) {
  canvas_->SetZoom(factor);
  chart_->ViewportSize = scrollBox_->viewport()->size();
  chart_->SetCanvasSize();
  canvas_->Invalidate();
  emit ZoomChanged(ZoomText());
}

void Tfm_pert::ZoomIn() {
  const double f = Zoom() * 1.25;
  if (f >= kMaxZoom - kEps) {
    ShowWarning("对不起，倍数不能放大得太大");
    return;
  }
  SetZoom(f);
}

void Tfm_pert::ZoomOut() {
  const double f = Zoom() * 0.8;
  if (f <= kMinZoom + kEps) {
    ShowWarning("对不起，倍数不能缩得太小");
    return;
  }
  SetZoom(f);
}

void Tfm_pert::ZoomRestore() { SetZoom(1); }

QSizeF Tfm_pert::ChartExtent() {
  // The canvas size the chart asks for with no viewport to fill, measured
  // back to zoom 1, widened by any shape that reaches past it.
  const double z = Zoom();
  const QSize viewport = chart_->ViewportSize;
  chart_->ViewportSize = QSize(0, 0);
  chart_->SetCanvasSize();
  double width = canvas_->width(), height = canvas_->height();
  chart_->ViewportSize = viewport;
  for (const TMyShape* shape : canvas_->ShapeList()) {
    if (!shape->Visible) continue;
    const QRectF r = shape->ScreenExtent();
    if (!r.isValid()) continue;
    width = std::max(width, r.right() + 1);
    height = std::max(height, r.bottom() + 1);
  }
  return QSizeF(width / z, height / z);
}

void Tfm_pert::ZoomWhole() {
  chart_->Get4Boundary();
  const QSizeF extent = ChartExtent();
  const QSize view = scrollBox_->viewport()->size();
  if (extent.width() <= 0 || extent.height() <= 0 || view.isEmpty()) return;
  // One pixel to spare on each side so that rounding never brings a scroll
  // bar back; the result stays inside the zoom limits.
  double f = std::min((view.width() - 1) / extent.width(), (view.height() - 1) / extent.height());
  if (!std::isfinite(f) || f <= 0) return;
  f = std::clamp(f, kMinZoom, kMaxZoom);
  SetZoom(f);
}

void Tfm_pert::ZoomWheel(bool up) {
  const double f = Zoom() * (up ? 1.02 : 0.99);
  if (up ? f >= kMaxZoom - kEps : f <= kMinZoom + kEps) return;  // silently
  SetZoom(f);
}

void Tfm_pert::wheelEvent(QWheelEvent* event) {
  ZoomWheel(event->angleDelta().y() > 0);
  event->accept();
}

bool Tfm_pert::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == scrollBox_->viewport()) {
        // The canvas is at least as large as the visible area.
        chart_->ViewportSize = scrollBox_->viewport()->size();
        chart_->SetCanvasSize();
      }
      break;
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Shift+wheel scrolls sideways; the plain wheel zooms the chart.
      if (wheel->modifiers() & Qt::ShiftModifier) {
        // Some systems turn a shifted wheel into a horizontal one already.
        const QPoint delta = wheel->angleDelta();
        const int steps = delta.y() != 0 ? delta.y() : delta.x();
        QScrollBar* bar = scrollBox_->horizontalScrollBar();
        bar->setValue(bar->value() - steps * bar->singleStep() * 3 / 120);
        return true;
      }
      if (wheel->angleDelta().y() != 0) ZoomWheel(wheel->angleDelta().y() > 0);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (watched == canvas_) return CanvasMouse(event);
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void Tfm_pert::SetEditState(int state) {
  if (state_) state_->Cancel();
  canvas_->SetOverlay(nullptr);
  const int chosen = EditStateAvailable(state) ? state : kStateDrag;
  state_ = ViewMode() == kViewBar ? MakeBarState(*editor_, *bars_, chosen) : MakeEditState(chosen, *editor_);
  editState_ = state_->Id();
  canvas_->SetOverlay(state_.get());
  SetCanvasCursor(RestingCursor(editState_));
  // Works are put into the outline from the chart: the outline is shown.
  if (editState_ == kStateOutline) ShowOutline();
}

// What the document's canvas differs in from a bare canvas: inches in its
// measurements, a landscape working page, no snapping and no hints (the
// editing states place works by days and rows), no turning or sizing of the
// plan's shapes, a filled background and no frame when printed.
void Tfm_pert::ApplyCanvasSettings() {
  TMyCAD& c = *canvas_;
  c.SetTheUNIT(TUnits::inch);
  c.SetPageWidth(324);
  c.SetPageHeight(176);
  c.SetGridType(TGridType::gLine);
  c.SetGridWidth(10);
  c.SetGridHeight(20);
  c.Snap = false;
  c.SetSnapPixels(0);
  c.SnapShape = false;
  c.SnapShapePixels = 0;
  c.SelectRegionShow = false;
  c.HintShow = false;
  c.SetBkBitmapMode(TBkBitmapMode::Stretch);
  c.Pen.Color = clRed;
  c.ResizeEnable = false;
  c.RotateEnable = false;
  c.PrintBackground = true;
  c.PrintABorder = false;
}

// While a work is drawn near the edge of the visible area the view follows:
// within 5 pixels of the left or top edge one step back, within 20 pixels of
// the right or bottom edge one step on.
void Tfm_pert::AutoScroll(QPoint canvasPixel) {
  const QPoint v = canvas_->mapTo(scrollBox_->viewport(), canvasPixel);
  const QSize size = scrollBox_->viewport()->size();
  QScrollBar* h = scrollBox_->horizontalScrollBar();
  QScrollBar* vb = scrollBox_->verticalScrollBar();
  if (v.x() < 5) h->setValue(h->value() - h->singleStep());
  if (v.y() < 5) vb->setValue(vb->value() - vb->singleStep());
  if (v.x() > size.width() - 20) h->setValue(h->value() + h->singleStep());
  if (v.y() > size.height() - 20) vb->setValue(vb->value() + vb->singleStep());
}

void Tfm_pert::SetEditDialogs(TEditDialogs* dialogs) {
  editor_->SetDialogs(dialogs ? dialogs : ownDialogs_.get());
}

// The canvas's mouse events go to the current editing state. A press, a
// release and a double click are the state's alone (the canvas's own
// selecting tool stays out of the plan chart); a move is shown in the status
// bar and passed on to the canvas for its hover marks.
bool Tfm_pert::CanvasMouse(QEvent* event) {
  if (annotating_) return AnnotationMouse(event);
  auto* e = static_cast<QMouseEvent*>(event);
  TPointer p;
  p.screen = e->position().toPoint();
  const double z = std::max(0.01, canvas_->Zoom());
  p.x = int(std::lround(e->position().x() / z));
  p.y = int(std::lround(e->position().y() / z));
  p.global = e->globalPosition().toPoint();
  p.shift = e->modifiers() & Qt::ShiftModifier;
  p.ctrl = e->modifiers() & Qt::ControlModifier;
  p.alt = e->modifiers() & Qt::AltModifier;
  return Guarded("MyCAD1Mouse", true, [&] {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (p.alt && !state_->Pressed()) {
          // Alt + click zooms about the pointer and starts nothing.
          if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
            const bool in = e->button() == Qt::LeftButton;
            const double f = Zoom() * (in ? 1.25 : 0.8);
            if (in ? f < kMaxZoom - kEps : f > kMinZoom + kEps) {
              SetZoom(f);
              QScrollBar* h = scrollBox_->horizontalScrollBar();
              QScrollBar* v = scrollBox_->verticalScrollBar();
              const int dx = in ? p.screen.x() / 4 : -p.screen.x() / 5;
              const int dy = in ? p.screen.y() / 4 : -p.screen.y() / 5;
              h->setValue(h->value() + dx);
              v->setValue(v->value() + dy);
            }
          }
          return true;
        }
        if (e->button() == Qt::RightButton) {
          if (!state_->Pressed()) {
            // In the bar chart a right click on a bar selects it and opens
            // the bar menu; anywhere else the context dialog of the point.
            TKyTraverseLine* bar = ViewMode() == kViewBar ? bars_->BarAt(p.x, p.y) : nullptr;
            if (bar) {
              bars_->SelectWork(bar->WorkId);
              OpenBarPopup(p.global);
            } else {
              ContextDialog(p.x, p.y, p.global);
            }
          }
          return true;
        }
        if (e->button() != Qt::LeftButton) return true;
        HoverCursor(p.x, p.y, p.shift, true);
        SelectRectPress(p.x, p.y);
        state_->Press(p);
        return true;
      case QEvent::MouseButtonDblClick:
        if (e->button() != Qt::LeftButton) return true;
        state_->DoubleClick(p);
        return true;
      case QEvent::MouseButtonRelease:
        if (e->button() != Qt::LeftButton) return true;
        SelectRectHide();
        state_->Release(p);
        HoverCursor(p.x, p.y, p.shift);
        return true;
      case QEvent::MouseMove: {
        emit PointerStatus(PositionText(p.x, p.y), DayText(p.x), StateText());
        if (!(e->buttons() & Qt::LeftButton)) {
          HoverCursor(p.x, p.y, p.shift);
          return false;
        }
        SelectRectMove(p.x, p.y);
        if (editState_ != kStateDrag && state_->Pressed()) AutoScroll(p.screen);
        state_->Move(p);
        return true;
      }
      default:
        return false;
    }
  });
}

QString Tfm_pert::PositionText(int x, int y) const { return QString("   X: %1   Y:%2").arg(x).arg(y); }

QString Tfm_pert::DayText(int x) {
  const int day = chart_->XToDay(x);
  QString date;
  if (auto start = ParseDate(plan_->Header.StartDate)) date = Q(FormatDate(AddDays(*start, day)));
  return date + QString(" 第 %1 天").arg(day);
}

QString Tfm_pert::StateText() const {
  // The view by its own name, then the state; the bar chart names its page.
  if (ViewMode() == kViewBar) return Q(bars_->StatusText());
  const QString view =
      ViewMode() == kViewNetwork ? QStringLiteral("时标网络图") : QStringLiteral("时标逻辑图");
  if (annotating_) return QStringLiteral("当前状态 ：") + view + QStringLiteral("->标注状态");
  return QStringLiteral("当前状态 ：") + view + Q(EditStateText(editState_));
}

void Tfm_pert::DayWidthLonger() {
  if (plan_->Settings.DayWidth + 1 > 26) {
    ShowWarning("不能撑长得太大");
    return;
  }
  const int previous = plan_->Settings.DayWidth;
  ++plan_->Settings.DayWidth;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  DayWidthChanged(previous);
}

void Tfm_pert::DayWidthShorter() {
  if (plan_->Settings.DayWidth <= 1) {
    ShowWarning("不能压缩得太小");
    return;
  }
  const int previous = plan_->Settings.DayWidth;
  --plan_->Settings.DayWidth;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  DayWidthChanged(previous);
}

void Tfm_pert::Rebuild(bool recompute) {
  if (recompute) ComputeSchedule(*plan_);
  editor_->Rebuild();
}

void Tfm_pert::DayWidthChanged(int previousWidth) {
  if (ViewMode() == kViewBar) {
    Rebuild(true);
    return;
  }
  chart_->ViewportSize = scrollBox_->viewport()->size();
  chart_->ChangeDayWidth(previousWidth);
  canvas_->RefreshHover();
}

void Tfm_pert::RebuildChart() {
  chart_->ViewportSize = scrollBox_->viewport()->size();
  if (ViewMode() == kViewBar)
    bars_->Refresh();
  else
    chart_->BuildNetChart(false);
  canvas_->Invalidate();
}

// --- undo --------------------------------------------------------------------------

bool Tfm_pert::CanUndo() const { return plan_->StackCount(TPlan::Stack::Undo) > 0; }
bool Tfm_pert::CanRedo() const { return plan_->StackCount(TPlan::Stack::Redo) > 0; }

void Tfm_pert::Undo() { editor_->Undo(); }
void Tfm_pert::Redo() { editor_->Redo(); }

// --- settings files -------------------------------------------------------------------

void Tfm_pert::SaveDefaults() {
  if (AskYesNo("您确定把当前设置存为系统默认设置吗？") == Answer::No) return;
  if (!plan_->SaveToFile(ProgramFolder() + "pert.dat", fmDefaults))
    ShowWarning("默认设置保存失败！\n" + plan_->LastError());
}

QString Tfm_pert::AskParameterFile(bool save) {
  TFileDialogRequest request;
  request.title = save ? QStringLiteral("导出参数设置") : QStringLiteral("导入参数设置");
  request.folder = PlanFolder();
  request.filter = QString::fromUtf8(kParamFilter);
  request.defaultSuffix = "ss";
  request.save = save;
  const QString name = RunFileDialog(this, request).fileName;
  return save && !name.isEmpty() ? WithSuffix(name, "ss") : name;
}

void Tfm_pert::SaveParameters() {
  const QString name = AskParameterFile(true);
  if (name.isEmpty()) return;
  if (!plan_->SaveToFile(S(name), fmParams)) ShowWarning("参数设置保存失败！\n" + plan_->LastError());
}

void Tfm_pert::LoadParameters() {
  const QString name = AskParameterFile(false);
  if (name.isEmpty()) return;
  if (!plan_->LoadFromFile(S(name), fmParams)) {
    ShowWarning("读取参数文件失败,可能是文件格式不对！");
    return;
  }
  canvas_->DayWidth = plan_->Settings.DayWidth;
  ApplyAutoSave();
  Rebuild(false);
  plan_->Modified = true;
  emit StateChanged();
}

}  // namespace varuno
