// Commands of the document window that open a settings, print or table
// dialog and then bring the chart up to date: the settings dialogs, the
// display scale, printing, and schedule tables in and out.
#include <QDir>
#include <QFileInfo>

#include "barchart/barchart.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "dialogs/calendardialog.h"
#include "dialogs/settingsdialogs.h"
#include "editing/editor.h"
#include "interchange/interchange.h"
#include "printing/previewdialog.h"
#include "printing/printsetdialog.h"
#include "resources/resdialogs.h"
#include "schedule/schedule.h"
#include "shell/docwindow.h"
#include "shell/filedialogs.h"

namespace varuno {
namespace {
const char* const kTableFilter =
    "进度计划表(*.csv;*.xml)|*.csv;*.xml|CSV表格(*.csv)|*.csv|MS Project XML(*.xml)|*.xml|所有文件(*.*)|*.*";
}  // namespace

// Runs after every accepted settings dialog. An Empty schedule result gives no warning. The chart
// is rebuilt with the new day width, and the plan is marked modified even when the dialog changed
// nothing.
void Tfm_pert::AfterSettings(bool recompute) {
  if (recompute) {
    const ScheduleResult result = ComputeSchedule(*plan_);
    if (!result.ok() && result.status != ScheduleStatus::Empty) ShowWarning(result.Message());
  }
  canvas_->DayWidth = plan_->Settings.DayWidth;
  CreateChart();
  plan_->Modified = true;
  emit StateChanged();
}

void Tfm_pert::SettingsGeneral() {
  bool asDefault = false;
  // If the user asks for defaults, the settings are also saved into "pert.dat" in the program
  // folder. A failed save only warns, and the settings still apply to this plan.
  if (!RunNAttributeDialog(this, &plan_->Settings, &asDefault)) return;
  if (asDefault && !plan_->SaveToFile(ProgramFolder() + "pert.dat", fmDefaults))
    ShowWarning("默认设置保存失败！\n" + plan_->LastError());
  ApplyAutoSave();
  AfterSettings(false);
}

void Tfm_pert::SettingsNetwork() {
  if (RunNetWAttributeDialog(this, &plan_->Settings)) AfterSettings(false);
}

void Tfm_pert::SettingsTime() {
  // Time settings and the header affect dates, so the schedule is computed again.
  if (RunTAttributeDialog(this, &plan_->Settings, &plan_->Header)) AfterSettings(true);
}

void Tfm_pert::SettingsBar() {
  if (RunTraverseAttributeDialog(this, &plan_->Settings)) AfterSettings(false);
}

void Tfm_pert::SettingsCalendar() {
  // Rest days move works: the plan is computed again.
  if (RunCalendarSetDialog(this, &plan_->Calendar)) AfterSettings(true);
}

void Tfm_pert::DisplayScale() {
  // The zoom is changed only when the dialog is accepted.
  double zoom = Zoom();
  if (RunPertScaleDialog(this, &zoom)) SetZoom(zoom);
}

void Tfm_pert::PrintSettings() {
  if (RunPrintSettings(plan_->Settings, this)) AfterSettings(false);
}

void Tfm_pert::PrintPreview() {
  bool changed = false;
  // The callback records any change made inside the preview. The current bar page is passed so the
  // preview can start there.
  RunPrintPreview(*plan_, this, [&changed] { changed = true; }, bars_->Page);
  if (changed) AfterSettings(false);
}

void Tfm_pert::ResourceDatabase() {
  // The database is shared by all plans; the plan changes only when the
  // dialog renamed resources it charts.
  if (RunResourceDatabaseDialog(this, *plan_)) AfterSettings(false);
}

void Tfm_pert::ResourceCharts() {
  if (RunResChartDialog(this, *plan_)) AfterSettings(false);
}

// The caption uses the number, so 3 gives "pert3". The defaults are loaded first, and a failed
// load only warns. If the import fails, AskSave is cleared so the window closes without asking to
// save.
bool Tfm_pert::NewPlanFromTable(int number, const QString& table) {
  caption_ = "pert" + QString::number(number);
  fileName_.clear();
  if (!plan_->LoadFromFile(ProgramFolder() + "pert.dat", fmDefaults)) ShowWarning("初始化文件读取失败");
  plan_->ResetHeader();
  std::string error;
  if (!ImportTable(table.toStdString(), plan_.get(), &error)) {
    ShowWarning(error);
    AskSave = false;
    return false;
  }
  AskSave = true;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  CreateChart();
  // A plan drawn from a table is new: it has no file yet.
  plan_->Modified = true;
  UpdateCaption();
  ApplyAutoSave();
  emit StateChanged();
  emit ZoomChanged(ZoomText());
  return true;
}

bool Tfm_pert::ImportTableHere(const QString& table) {
  std::string error;
  // The import runs inside editor_->Apply as a step named "ImportTable". The lambda's result is
  // the import's success.
  const bool ok = editor_->Apply("ImportTable", [&] {
    if (ImportTableInto(table.toStdString(), plan_.get(), &error)) return true;
    return false;
  });
  // A failure with no error text shows nothing.
  if (!ok && !error.empty()) ShowWarning(error);
  if (ok) emit StateChanged();
  return ok;
}

bool Tfm_pert::ExportTableAs() {
  TFileDialogRequest request;
  request.title = QStringLiteral("导出进度计划表");
  request.folder = fileName_.isEmpty() ? PlanFolder() : QFileInfo(fileName_).absolutePath();
  request.filter = "CSV表格(*.csv)|*.csv|MS Project XML(*.xml)|*.xml";
  request.defaultSuffix = "csv";
  request.save = true;
  const TFileDialogAnswer answer = RunFileDialog(this, request);
  if (answer.fileName.isEmpty()) return false;
  QString name = answer.fileName;
  // Filter index 2 is the XML entry, so "plan" becomes "plan.xml". Any other index without a
  // suffix adds ".csv".
  if (QFileInfo(name).suffix().isEmpty()) name += answer.filterIndex == 2 ? ".xml" : ".csv";
  std::string error;
  if (!ExportTable(*plan_, name.toStdString(), &error)) {
    ShowWarning(error);
    return false;
  }
  return true;
}

// An empty name means no file was chosen, just as ExportTableAs treats it.
QString AskTableFile(QWidget* parent) {
  TFileDialogRequest request;
  request.title = QStringLiteral("导入进度计划表");
  request.folder = PlanFolder();
  request.filter = QString::fromUtf8(kTableFilter);
  return RunFileDialog(parent, request).fileName;
}

}  // namespace varuno
