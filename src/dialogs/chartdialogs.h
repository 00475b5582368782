#pragma once
// The two small dialogs of the decorated chart: the chart titles and the
// section (left title column) settings.
#include <QDialog>
#include <string>

#include "model/records.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace varuno {

// "网络计划标题设置" ... "网络图标题设置": the titles of the network chart and
// the bar chart, the title frame, the gap under the title and its height.
class Tfm_SetTitle : public QDialog {
  Q_OBJECT
 public:
  Tfm_SetTitle(const TProjectHeader& header, const TPlanSettings& settings, QWidget* parent = nullptr);
  // Writes the accepted values into the records.
  void Store(TProjectHeader& header, TPlanSettings& settings) const;

  QLineEdit* edNetTitle;
  QLineEdit* edBarTitle;
  QCheckBox* cbFrame;
  QSpinBox* udDistance;
  QSpinBox* udHeight;

 public slots:
  void OkClick();

 private:
  std::string netTitle_, barTitle_;
  bool frame_ = true;
  int distance_ = 10, height_ = 60;
};

// "网图分区设置": the width of the section captions and, for a section, its
// name, height, text distance and dividing line.
class TfmSectionDivSet : public QDialog {
  Q_OBJECT
 public:
  // section may be none: then only the width can be edited.
  TfmSectionDivSet(const TSectionDiv* section, int sectionNameWidth, QWidget* parent = nullptr);
  int SectionNameWidth() const { return width_; }
  // The edited section (meaningful after acceptance with a section).
  const TSectionDiv& Section() const { return section_; }

  QLineEdit* edWidth;
  QLineEdit* edName;
  QLineEdit* edHeight;
  QLineEdit* edDistance;
  QCheckBox* cbLine;

 public slots:
  void OkClick();

 private:
  bool hasSection_ = false;
  TSectionDiv section_;
  int width_ = 70;
};

}  // namespace varuno
