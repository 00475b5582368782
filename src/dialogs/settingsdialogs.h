#pragma once
// The settings dialogs of a plan: general attributes (fonts, line styles and
// options), network options, time attributes, bar-chart options and the
// display scale. Each works on a copy of the settings and hands it back only
// when accepted; the Run… functions copy back just the dialog's own block.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "model/records.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace varuno {

// ---------------------------------------------------------------------------
// "一般属性设置": screen and print fonts, line styles and general options.
class Tfm_NAttribute : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_NAttribute(const TPlanSettings& settings, QWidget* parent = nullptr);
  const TPlanSettings& Settings() const { return s_; }
  bool Accepted() const { return accepted_; }
  // "存为默认" closed the dialog: the caller also writes the defaults file.
  bool SaveAsDefault() const { return saveAsDefault_; }

  std::function<std::optional<QFont>(const QFont& initial)> PickFont;
  std::function<std::optional<QColor>(const QColor& initial)> PickColor;

  QRadioButton* rbShow;   // "显示属性"
  QRadioButton* rbPrint;  // "打印属性"
  std::array<QPushButton*, kStyleCount> colorPanels{};
  std::array<QLineEdit*, kStyleCount> widthBoxes{};
  QGroupBox* fontGroup;
  std::array<QPushButton*, kFontCount> fontButtons{};
  QLineEdit* NSlinedEd;  // "线层距："
  QCheckBox* cbAddWorkDialog;
  QCheckBox* cbHolidayValid;
  QCheckBox* cbDrawEndFlag;
  QCheckBox* cbDrawVanguard;
  QCheckBox* cbAutoSave;
  QLineEdit* NSsavetimeEd;  // minutes
  QLabel* lbMinutes;
  QCheckBox* cbTitleFrame;
  QLineEdit* edResFrameHeight;  // "资源图表框高："
  QCheckBox* cbStateStandard;
  QComboBox* cbStaggerStyle;  // "位错样式："
  QPushButton* btnOk;
  QPushButton* btnDefault;
  QPushButton* btnCancel;

 public slots:
  void OkClick();
  void DefaultClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PrintSet() const;
  void LoadStyleSet();
  void ColorClick(int role);
  void FontClick(int role);
  bool CheckLineSpacing();
  bool Store();
  TPlanSettings s_;
  bool accepted_ = false;
  bool saveAsDefault_ = false;
};

// Copies the general block (fonts, line styles, general options) back when
// accepted. *saveAsDefault tells whether "存为默认" was pressed.
bool RunNAttributeDialog(QWidget* parent, TPlanSettings* inOut, bool* saveAsDefault = nullptr);
void CopyGeneralBlock(const TPlanSettings& from, TPlanSettings* to);

// ---------------------------------------------------------------------------
// "网图选项": work-code and node styles, node radii, arrow form, name position.
class Tfm_NetWAttribute : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_NetWAttribute(const TPlanSettings& settings, QWidget* parent = nullptr);
  const TPlanSettings& Settings() const { return s_; }

  QButtonGroup* rgWorkStyle;  // 0 "含代码", 1 "不含代码"
  QButtonGroup* rgNodeStyle;  // 0 "含代号", 1 "不含代号"
  QButtonGroup* rgArrow;      // "实心箭头", "空心箭头", "双线箭头"
  QButtonGroup* rgNamePos;    // "居左", "居中", "居右"
  QLineEdit* edRx1;
  QLineEdit* edRy1;
  QLineEdit* edRx2;
  QLineEdit* edRy2;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  void OkClick();

 private:
  void NodeStyleChanged();
  TPlanSettings s_;
};
bool RunNetWAttributeDialog(QWidget* parent, TPlanSettings* inOut);
void CopyNetworkBlock(const TPlanSettings& from, TPlanSettings* to);

// ---------------------------------------------------------------------------
// "时间属性设置": start date, freeze date, rulers, calendar lines.
class Tfm_TAttribute : public QDialog {
  Q_OBJECT
 public:
  Tfm_TAttribute(const TPlanSettings& settings, const TProjectHeader& header, QWidget* parent = nullptr);
  const TPlanSettings& Settings() const { return s_; }
  const TProjectHeader& Header() const { return h_; }

  QDateEdit* dtpStart;           // "开始时间："
  QDateEdit* dtpEnd;             // "要求结束时间："
  QDateEdit* dtpFreeze;          // "冻结时间："
  QComboBox* cbStep;             // "步长：" 1..15
  QLabel* lbStepUnit;            // "日" / "月" / ""
  QComboBox* cbNatural;          // "月－日", "年－月", "不显示"
  QComboBox* cbProject;          // "工程周", "工程月", "不显示"
  QButtonGroup* rgCalendarLine;  // ids are the stored values 0..3
  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  void OkClick();

 private:
  void NaturalChanged();
  TPlanSettings s_;
  TProjectHeader h_;
};
// Copies the time block and the start date back, keeps the freeze day within
// the project and sets the end dates from the start date and duration.
bool RunTAttributeDialog(QWidget* parent, TPlanSettings* settings, TProjectHeader* header);
void ApplyTimeBlock(const TPlanSettings& fromSettings, const TProjectHeader& fromHeader,
                    TPlanSettings* settings, TProjectHeader* header);

// ---------------------------------------------------------------------------
// "横道选择": bar-chart rows, marks, columns and bar heights.
class TFm_TraverseAttribute : public QDialog {
  Q_OBJECT
 public:
  explicit TFm_TraverseAttribute(const TPlanSettings& settings, QWidget* parent = nullptr);
  const TPlanSettings& Settings() const { return s_; }

  QLineEdit* edRowsPerPage;
  QRadioButton* rbPaged;    // "每页显示"
  QRadioButton* rbNoPages;  // "不分页" (disabled)
  QCheckBox* cbSeparator;   // "显示横道间隔线"
  QCheckBox* cbWorkMark;    // "工作标志" (disabled)
  QCheckBox* cbEndMark;     // "端点标志" (disabled)
  QCheckBox* cbShowLinks;   // "显示关系连线"
  QLineEdit* edNumberWidth;
  QButtonGroup* rgTimeShow;  // 0 "计划值", 1 "实际值" (disabled)
  std::array<QCheckBox*, kBarColumnCount> columnChecks{};
  std::array<QLineEdit*, kBarColumnCount> columnWidths{};
  QLineEdit* edBarHeight;
  QLineEdit* edKeyBarHeight;
  QCheckBox* cbShowAux;
  QCheckBox* cbShowSuspend;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  void OkClick();

 private:
  TPlanSettings s_;
};
bool RunTraverseAttributeDialog(QWidget* parent, TPlanSettings* inOut);
void CopyBarBlock(const TPlanSettings& from, TPlanSettings* to);

// ---------------------------------------------------------------------------
// "显示比例": the display scale in percent, 25 to 400 in steps of 5.
class Tfm_PertScale : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_PertScale(double zoom, QWidget* parent = nullptr);
  // The chosen percentage / 100.
  double Scale() const;
  QSpinBox* spScale;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};
// Asks for a new zoom; refuses a scale of 0.263 or less with
// "对不起，倍数不能缩得太小". True when *zoom was changed.
bool RunPertScaleDialog(QWidget* parent, double* zoom);
// The caller's check of a chosen scale (shows the refusal); true when usable.
bool AcceptPertScale(double scale);

}  // namespace varuno
