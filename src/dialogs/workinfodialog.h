#pragma once
// "工作信息": everything about one work — code, name, duration, type, dates,
// quantity, people, notes, its own drawing style, its time parameters and its
// neighbours. The dialog edits a private copy of the work and hands it back
// only when the user accepts.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QButtonGroup;
class QFrame;

namespace varuno {

// What the dialog is opened for.
enum WorkInfoMode {
  kInfoAdd = 1,             // adding a work: time and relation tabs hidden, time values zeroed on OK
  kInfoModify = 2,          // modifying a work
  kInfoExamine = 3,         // looking only: every data control disabled, OK writes nothing
  kInfoModifyWithTimes = 4  // modifying from the outline tree or grouping view, time tabs shown
};

// A neighbouring work as the relation grids list it.
struct TWorkInfoNeighbour {
  int WorkID = 0;
  std::string WorkName;
  int RunTime = 0;
};

// A work the bar-tab pickers offer as predecessor or successor.
struct TWorkInfoChoice {
  int WorkID = 0;
  std::string WorkName;
};

struct TWorkInfoInput {
  Twork work;
  // The project start date ("yyyy-mm-dd"), against which every day number counts.
  std::string StartDate;
  int InfoMode = kInfoAdd;
  // The add operation proposes 10 days.
  bool DefaultDuration = false;
  // The document shows the bar chart: the bar tab " 横道" is offered.
  bool BarChartShown = false;
  // Relation grids (examine mode and mode 4).
  std::vector<TWorkInfoNeighbour> Predecessors;
  std::vector<TWorkInfoNeighbour> Successors;
  // Every work of the plan in plan order, for the bar-tab pickers.
  std::vector<TWorkInfoChoice> PlanWorks;
  // The input method last used for work names in this document.
  std::string WorkNameIme;
};

// Everything the dialog hands back on acceptance.
struct TWorkInfoResult {
  Twork work;
  int PickedPredecessor = -1;  // work ID chosen on the bar tab, -1 for none
  int PickedSuccessor = -1;
  std::string WorkNameIme;
};

// Bar fill patterns 1..8 as brush styles (0: no pattern).
Qt::BrushStyle BarPatternStyle(int pattern);

// The list files of the dialog, in the program folder.
std::string WorkNameListPath();
std::string WorkLoadUnitListPath();
// Reads a list file, one entry a line; creates it empty when it is missing.
std::vector<std::string> ReadListFile(const std::string& path);
// Writes entries one a line (GBK, CR LF). False when the file cannot be written.
bool WriteListFile(const std::string& path, const std::vector<std::string>& lines);

class Tfm_work_info : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_work_info(QWidget* parent = nullptr);

  // Fills the controls from the input (the work is copied).
  void Load(const TWorkInfoInput& in);
  // Runs the checks of the OK button; shows the first refusal's message and
  // focuses its box. Nothing is written.
  bool Validate();
  // The edited copy; meaningful after acceptance (before, the loaded work).
  // Code that drives the dialog without showing it fills the controls and
  // calls btnOkClick(), exactly what the "确认" button does.
  Twork Result() const { return work_; }
  bool Accepted() const { return accepted_; }
  int InfoMode() const { return infoMode_; }
  int PickedPredecessor() const { return pickedPre_; }
  int PickedSuccessor() const { return pickedNext_; }
  std::string WorkNameIme() const { return workNameIme_; }
  std::string WorkLoadText() const { return workLoadText_; }
  std::string WorkLoadUnit() const { return workLoadUnit_; }

  // Pickers and list editors the dialog opens; tests replace them.
  std::function<std::optional<QFont>(const QFont& initial)> PickFont;
  std::function<std::optional<QColor>(const QColor& initial)> PickColor;
  std::function<void()> EditWorkNames;  // opens "工作名称列表"
  std::function<std::optional<std::string>(const std::string& current)> ChooseUnit;  // "工程量单位"

  // Fonts chosen in the dialog, kept from one showing to the next.
  static TFontRec StagedNameFont;
  static TFontRec StagedCodeFont;

  QTabWidget* tabs;
  QWidget* tsInfo;
  QWidget* tsMsg;
  QWidget* tsStyle;
  QWidget* tsTime;
  QWidget* tsRelation;
  QWidget* tsTravShow;
  // "  概况  "
  QLineEdit* ed_workid;
  QComboBox* cbbWorkName;
  QToolButton* btnEditWorkName;
  QLineEdit* ed_runtime;
  QComboBox* cb_worktype;
  QLineEdit* ed_planstarttime;
  QLineEdit* ed_planendtime;
  QLineEdit* ed_realstarttime;
  QLineEdit* ed_realendtime;
  QLineEdit* edForceStartTime;
  QLineEdit* edForceEndTime;
  QLineEdit* ed_calstarttime;
  QLineEdit* ed_calendtime;
  QLineEdit* ed_rate;
  QLineEdit* Edt_WorkLoad;
  QToolButton* btnWorkLoadUnit;
  QLabel* Lbl_workLoad;
  QCheckBox* cb_holiday;
  // " 信息  "
  QLineEdit* ed_leader;
  QLineEdit* ed_address;
  QPlainTextEdit* memo_msg;
  // "  风格  "
  QCheckBox* cb_customColor;
  QPushButton* pn_customcolor;
  QCheckBox* cb_cutomWidth;
  QSpinBox* se_customwidth;
  QCheckBox* cb_CustomNameFont;
  QPushButton* btnNameFont;
  QLabel* Lb_NameFont;
  QCheckBox* cb_CustomCodeFont;
  QPushButton* btnCodeFont;
  QLabel* lb_CodeFont;
  QCheckBox* cb_customNamePos;
  QButtonGroup* rg_pos;
  QButtonGroup* RGNameStyle;
  // "  时间  ": ES, EF, LS, LF, FF, TF, used float, remaining float
  QLineEdit* timeBoxes[8];
  // "  关系  "
  QTableWidget* StringGrid1;
  QTableWidget* StringGrid2;
  // " 横道"
  QComboBox* cbPreWork;
  QComboBox* cbNextWork;
  QCheckBox* cbCustomTravColor;
  QPushButton* pnTravColor;
  QComboBox* cbTravFillPattern;

  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  void btnOkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ReloadWorkNames();
  void RefreshWorkLoadLabel();
  void RefreshCalEnd();
  void FillTravPickers();
  void PickerChanged(QComboBox* changed, QComboBox* other, const char* message);
  void ChooseFont(QLabel* sample, TFontRec* staged);
  void ChooseColour(QPushButton* panel, uint32_t preset, bool usePreset);
  void ShiftClickWorkName();
  void ApplyMode();
  int ParseDay(const QString& text, bool endType, bool* ok) const;
  QString DayText(int value, bool endType) const;
  void Store();

  Twork work_;
  std::optional<long> startSerial_;  // the project start as a day serial
  std::string startText_;
  int infoMode_ = kInfoAdd;
  bool defaultDuration_ = false;
  bool barChartShown_ = false;
  bool accepted_ = false;
  bool durationEdited_ = false;
  int pickedPre_ = -1;
  int pickedNext_ = -1;
  std::vector<TWorkInfoChoice> planWorks_;
  std::string workLoadText_ = "0";
  std::string workLoadUnit_;
  std::string workNameIme_;
};

// Opens the dialog modally. True (and *out filled) when the user accepted a
// mode that writes back.
bool RunWorkInfoDialog(QWidget* parent, const TWorkInfoInput& in, Twork* out);
bool RunWorkInfoDialog(QWidget* parent, const TWorkInfoInput& in, TWorkInfoResult* out);

// "工作名称列表": the whole name list in one text box.
class Tfm_workname : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_workname(QWidget* parent = nullptr);
  QPlainTextEdit* memo;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  bool Changed() const { return changed_; }

 protected:
  void done(int r) override;

 private:
  bool Save();
  bool changed_ = false;
};

// "工程量单位": the unit list, editable in place.
class Tfm_workLoadUnit : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_workLoadUnit(const std::string& currentUnit, QWidget* parent = nullptr);
  std::string Unit() const { return unit_; }
  QListWidget* list;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QPushButton* btnOk;

 public slots:
  void AddClick();
  void DeleteClick();
  void OkClick();

 private:
  std::string unit_;
};

}  // namespace varuno
