#pragma once
// The resource dialogs: the program-wide resource database editor
// ("编辑资源"), the demand of a resource over a day range ("指定时间范围内资源
// 用量") and the plan's resource chart lines ("资源图表设置"). Each works on
// copies and hands its result back only when accepted; the Run… functions
// open one modally over a plan and write the result into the plan (and the
// database file) only then.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "model/plan.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace varuno {

// ---------------------------------------------------------------------------
// "编辑资源": add, modify and delete the resources of the database. Codes are
// unique (compared exactly), code, name and unit must not be blank.
class TFm_res : public QDialog {
  Q_OBJECT
 public:
  explicit TFm_res(const std::vector<TResRecord>& records, QWidget* parent = nullptr);
  // The edited list (what "确定" hands back).
  const std::vector<TResRecord>& Records() const { return list_; }
  // The code of the row last selected ("" when none).
  const std::string& SelectedCode() const { return selectedCode_; }
  // Selects grid row `row` (0 = first record) as a click does.
  void SelectRow(int row);

  QTableWidget* StringGrid1;
  QLineEdit* Edit_code;
  QLineEdit* Edit_name;
  QLineEdit* Edit_danwei;
  QPushButton* btnAdd;     // "添加"
  QPushButton* btnModify;  // "修改"
  QPushButton* btnDelete;  // "删除"
  QPushButton* btnOk;      // "确定"

 public slots:
  void AddClick();
  void ModifyClick();
  void DeleteClick();

 private:
  bool CheckBoxes(int ignoreRow);
  void FillGrid();
  std::vector<TResRecord> list_;
  std::string selectedCode_;
};

// Opens "编辑资源" over "res.kys" in the program folder. After "确定" the
// database is written (atomically) and the plan's ResBase replaced; true
// then. Closed any other way, or when the file cannot be written (a
// message says so), the file and the plan stay as they were.
bool RunResourceDatabaseDialog(QWidget* parent, TPlan& plan);

// ---------------------------------------------------------------------------
// "指定时间范围内资源用量": sets the daily amount of one resource over a day
// range in every chart line of that resource.
class Tfm_ResMount : public QDialog {
  Q_OBJECT
 public:
  // `fromDay`/`toDay` are 1-based project days; the dates are the project's
  // start and end; `resourceName` preselects the resource of that name.
  Tfm_ResMount(const std::vector<TResRecord>& resources, const std::vector<Treschart>& charts,
               const Date& projectStart, const Date& projectEnd, int fromDay, int toDay,
               const std::string& resourceName, QWidget* parent = nullptr);
  bool Applied() const { return applied_; }
  const std::vector<Treschart>& Charts() const { return charts_; }
  int FromDay() const { return fromDay_; }
  int ToDay() const { return toDay_; }

  QDateEdit* date1;  // "从"
  QDateEdit* Date2;  // "到"
  QComboBox* cb_code;
  QComboBox* cb_name;
  QLabel* Label6;
  QLineEdit* ed_Mount;  // "每天需求量"
  QToolButton* udMountUp;
  QToolButton* udMountDown;
  QPushButton* btnOk;      // "确定"
  QPushButton* btnCancel;  // "取消"

 public slots:
  void OkClick();

 private:
  void Date1Changed();
  void Date2Changed();
  void ShowDays();
  void StepAmount(int delta);
  std::vector<Treschart> charts_;
  Date start_, end_;
  int fromDay_, toDay_;
  bool resourceChanged_ = false;
  bool applied_ = false;
};

// Opens the demand dialog over the plan for the days fromDay..toDay (each
// kept within 1..the project's duration) with the resource `resourceName`
// preselected. After OK the chart lines' demand is replaced and true is
// returned; the caller rebuilds the chart.
bool RunResMountDialog(QWidget* parent, TPlan& plan, const std::string& resourceName, int fromDay, int toDay);

// ---------------------------------------------------------------------------
// "资源图表设置": the plan's resource chart lines.
class TFm_ResChart : public QDialog {
  Q_OBJECT
 public:
  TFm_ResChart(const std::vector<TResRecord>& resources, const std::vector<Treschart>& charts,
               QWidget* parent = nullptr);
  bool Applied() const { return applied_; }
  const std::vector<Treschart>& Charts() const { return charts_; }
  // Selects grid row `row` and loads its record, as a click does.
  void SelectRow(int row);

  // Pickers, replaceable by tests.
  std::function<std::optional<QFont>(const QFont& initial)> PickFont;
  std::function<std::optional<QColor>(const QColor& initial)> PickColor;

  QTableWidget* StringGrid1;
  QLineEdit* edCode;
  QComboBox* CBox_name;
  QComboBox* CBox_dis;   // "不画", "画线", "画直方图"
  QComboBox* CBox_prog;  // "不画", "画线"
  QLineEdit* edUnit;
  QCheckBox* cbCustomPara;  // "是否自定义图表参数"
  QPushButton* pnDisColor;
  QPushButton* btnDisFont;
  QLineEdit* edDisWidth;
  QPushButton* pnProgColor;
  QPushButton* btnProgFont;
  QLineEdit* edProgWidth;
  QPushButton* pnSSColor;  // the third chart's row, hidden
  QPushButton* btnSSFont;
  QLineEdit* edSSWidth;
  QCheckBox* cb_zhifang;  // "填充直方图"
  QComboBox* Cbox_FillType;
  QPushButton* Pn_SquareColor;
  QLineEdit* edFrameHeight;  // "框高"
  QPushButton* btnAdd;       // "添 加"
  QPushButton* btnModify;    // "修 改"
  QPushButton* btnDelete;    // "删 除"
  QPushButton* btnOk;        // "确定"
  QPushButton* btnCancel;    // "取消"

 public slots:
  void AddClick();
  void ModifyClick();
  void DeleteClick();
  void OkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString NameForStore(const Treschart* existing) const;
  bool CheckInput(const Treschart* existing);
  void StoreInto(Treschart& r, bool fresh);
  void FillGrid();
  void SetCustomEnabled(bool on);
  void DisKindChanged();
  void NameChanged();
  void FontClick(TFontRec* staging);
  void ColorClick(QPushButton* panel);
  int SelectedIndex() const;
  std::vector<TResRecord> resources_;
  std::vector<Treschart> charts_;
  TFontRec disFont_, progFont_, ssFont_;
  std::vector<QToolButton*> customUpDowns_;
  bool applied_ = false;
};

// Opens "资源图表设置" over the plan's chart lines. After "确定" the plan's
// ResCharts are replaced by the dialog's (their demand kept) and true is
// returned; the caller rebuilds the chart.
bool RunResChartDialog(QWidget* parent, TPlan& plan);

// The plan's resource lists as plain values and back.
std::vector<TResRecord> ResourceList(const TPlan& plan);
std::vector<Treschart> ChartList(const TPlan& plan);

}  // namespace varuno
