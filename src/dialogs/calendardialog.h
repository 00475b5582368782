#pragma once
// "日历设置": the rest days of a plan, toggled one by one or by a repeating
// rule (same weekday, same day of the month, same date every year) over the
// whole calendar 1990-01-01 to 2049-12-31.
#include <QDialog>
#include <string>

#include "model/records.h"

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace varuno {

enum CalendarRule { kRuleDay = 0, kRuleWeek = 1, kRuleMonth = 2, kRuleYear = 3 };

// Every calendar index that shares the clicked day's weekday (week), day of
// the month (month) or month and day (year); just the day itself for kRuleDay.
// Sets them all as rest days, or clears them all when `rest` is false.
void ApplyCalendarRule(TRestCalendar* calendar, int index, CalendarRule rule, bool rest);
// The rest days from index `from` to `to` (0-based, inclusive) as the text
// "#n#m#…#" of 1-based day numbers; "" when there are none.
std::string RestDaysText(const TRestCalendar& calendar, int from, int to);

class Tfm_CalendarSet : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_CalendarSet(const TRestCalendar& calendar, QWidget* parent = nullptr);
  const TRestCalendar& Calendar() const { return calendar_; }
  bool Accepted() const { return accepted_; }

  // A double click on a day of the month control, by the chosen rule.
  void DayDoubleClicked(const QDate& date);

  QCalendarWidget* CSbcCalendar1;
  QSpinBox* CSyearDP;
  QComboBox* CSmonthCB;
  QButtonGroup* RGChose;  // "按日", "按周", "按月", "按年"
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void MarkRestDays();
  void PageChanged(int year, int month);
  TRestCalendar calendar_;
  bool accepted_ = false;
};

// Shows the dialog; on "确定" copies the flags back and answers true.
bool RunCalendarSetDialog(QWidget* parent, TRestCalendar* inOut);

}  // namespace varuno
