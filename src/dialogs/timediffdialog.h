#pragma once
// "工作时差调整": moving a work inside its free or total float with a track
// bar; the caller moves the work to the start day the dialog returns.
#include <QDialog>
#include <string>

#include "model/records.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace varuno {

class Tfm_TimeDiff : public QDialog {
  Q_OBJECT
 public:
  // `work` with its computed floats; `startDate` the project start date;
  // `calStart` the work's start day now.
  Tfm_TimeDiff(const Twork& work, const std::string& startDate, int calStart, QWidget* parent = nullptr);
  // The start day chosen: the start day given, moved by how far the track
  // bar was moved from where it stood.
  int NewStart() const;

  QLineEdit* edEarliest;  // "最早开始"
  QLineEdit* edLatest;    // "最晚结束"
  QLineEdit* edDays;      // "持续天数"
  QRadioButton* rbFree;   // "自由时差"
  QRadioButton* rbTotal;  // "总时差"
  QSlider* tbFloat;
  QLabel* lbUsed;   // "利用时差"
  QLabel* lbRest;   // "剩余时差"
  QLabel* lbStart;  // "开始时间"
  QLabel* lbEnd;    // "结束时间"

 private:
  void KindChanged();
  void Track(int position);
  std::string DateOf(int day) const;

  Twork work_;
  std::string startDate_;
  int calStart_ = 0;
  int startPosition_ = 0;
};

}  // namespace varuno
