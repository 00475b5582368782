#pragma once
// "打印设置": paper, orientation, margins, border, page header and footer of
// a plan, with "自定义纸张大小" for a paper of the user's own size. The dialog
// works on a copy of the settings and hands it back only on "确定".
#include <QDialog>
#include <functional>
#include <optional>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace varuno {

// "自定义纸张大小": width and height of a custom paper in millimetres
// (portrait sense), each 50 to 1000.
class TFm_CustomPageSize : public QDialog {
  Q_OBJECT
 public:
  TFm_CustomPageSize(int widthMm, int heightMm, QWidget* parent = nullptr);
  int PageWidth() const { return width_; }
  int PageHeight() const { return height_; }

  QLineEdit* edWidth;
  QLineEdit* edHeight;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  // Accepts when both values lie in 50..1000, else says "数值超出范围" and
  // puts the focus into the failing box (the width first).
  void OkClick();

 private:
  int width_, height_;
};

class Tfm_PrintSet : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_PrintSet(const TPlanSettings& settings, QWidget* parent = nullptr);
  // The settings with the dialog's values, after "确定".
  const TPlanSettings& Settings() const { return s_; }

  // Asks for a custom paper size; replaceable so that tests need no modal
  // dialog. Answers {width, height} or nothing when cancelled.
  std::function<std::optional<std::pair<int, int>>(int w, int h)> AskCustomSize;
  std::function<std::optional<QFont>(const QFont& initial)> PickFont;

  QLineEdit* top_se1;     // "上边留空："
  QLineEdit* bottom_se1;  // "下边留空："
  QLineEdit* Left_se1;    // "左边留空："
  QLineEdit* right_se1;   // "右边留空："
  QCheckBox* Border_chk1;
  QLineEdit* head_se1;
  QPushButton* btnHeadFont;
  QLineEdit* headtoTop_se1;
  QComboBox* cbb2;  // header alignment
  QLineEdit* foot_se1;
  QPushButton* btnFootFont;
  QLineEdit* foottobottom_se1;
  QComboBox* cbb1;       // footer alignment
  QComboBox* style_cb1;  // paper
  QComboBox* cbb3;       // orientation
  QPushButton* btnOk;
  QPushButton* btnCancel;

 public slots:
  void OkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Checks a number box against its range; on failure warns, resets the
  // box to "40" and gives it the focus.
  bool CheckBox(QLineEdit* box);
  void PaperChosen(int index);

  TPlanSettings s_;
  int customW_ = 0, customH_ = 0;  // held until "确定"
  TFontRec headFont_, footFont_;
};

// Stored alignment (0 left, 1 right, 2 centre) <-> list row (left, centre, right).
int AlignToRow(int stored);
int RowToAlign(int row);

// Copies the print options (paper, margins, border, header, footer) from one
// settings record to another.
void CopyPrintOptions(const TPlanSettings& from, TPlanSettings& to);

// Opens "打印设置" on the plan's settings; true when accepted and stored.
bool RunPrintSettings(TPlanSettings& settings, QWidget* parent = nullptr);

}  // namespace varuno
