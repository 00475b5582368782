/*
 * Edits the rest-day flags of a TRestCalendar, one flag per day counted from kFirstDay, in a
 * dialog that keeps its own copy; RunCalendarSetDialog hands that copy back only after 确定. A
 * double click on a day toggles it. When a repeating rule is chosen and confirmed,
 * ApplyCalendarRule instead sets or clears every matching day. The year box, month combo and
 * calendar page stay in step through PageChanged, which blocks the boxes' signals while it updates
 * them. Each page change or toggle redraws the red marks around the page shown.
 */
#include "dialogs/calendardialog.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "base/dates.h"
#include "base/prompter.h"

namespace varuno {
namespace {

const QDate kFirstDay(1990, 1, 1);
const QDate kLastDay(2049, 12, 31);
const char* const kWeekdayNames[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
const char* const kMonthNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};

// Index 0 is kFirstDay, so index 31 is the first of February 1990.
QDate DateOfIndex(int index) { return kFirstDay.addDays(index); }
int IndexOfDate(const QDate& d) { return TRestCalendar::IndexOf(d.year(), d.month(), d.day()); }

}  // namespace

void ApplyCalendarRule(TRestCalendar* calendar, int index, CalendarRule rule, bool rest) {
  if (index < 0 || index >= kCalendarDays) return;
  const uint8_t flag = rest ? 1 : 0;
  if (rule == kRuleDay) {
    calendar->Days[index] = flag;
    return;
  }
  if (rule == kRuleWeek) {
    // Indexes seven apart share a weekday, so starting at index % 7 and stepping by 7 reaches
    // every day with the clicked weekday. Clicking index 10 changes 3, 10, 17 and so on.
    for (int i = index % 7; i < kCalendarDays; i += 7) calendar->Days[i] = flag;
    return;
  }
  // The month and year rules walk every date in the range. The month rule matches the day number
  // alone, so a clicked 31st marks only months that have one. The year rule also matches the
  // month, so a clicked February 29 marks leap years only.
  const QDate clicked = DateOfIndex(index);
  for (QDate d = kFirstDay; d <= kLastDay; d = d.addDays(1)) {
    const bool match = rule == kRuleMonth ? d.day() == clicked.day()
                                          : d.day() == clicked.day() && d.month() == clicked.month();
    if (match) calendar->Days[IndexOfDate(d)] = flag;
  }
}

std::string RestDaysText(const TRestCalendar& calendar, int from, int to) {
  std::string text;
  // The bounds are clamped to 0 through kCalendarDays - 1 before the loop. With rest days at
  // indexes 0 and 6, the range 0 to 10 gives "#1#7#".
  for (int i = std::max(0, from); i <= std::min(to, kCalendarDays - 1); ++i)
    if (calendar.Days[i] == 1) text += "#" + std::to_string(i + 1);
  if (!text.empty()) text += "#";
  return text;
}

Tfm_CalendarSet::Tfm_CalendarSet(const TRestCalendar& calendar, QWidget* parent)
    : QDialog(parent), calendar_(calendar) {
  setWindowTitle(QStringLiteral("日历设置"));
  CSbcCalendar1 = new QCalendarWidget(this);
  CSbcCalendar1->setObjectName("CSbcCalendar1");
  CSbcCalendar1->setFirstDayOfWeek(Qt::Sunday);
  CSbcCalendar1->setDateRange(kFirstDay, kLastDay);
  CSbcCalendar1->setNavigationBarVisible(false);
  CSbcCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  CSbcCalendar1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  // Only rest days are drawn in red: weekends look like any other day until
  // they are marked.
  {
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::WindowText));
    CSbcCalendar1->setWeekdayTextFormat(Qt::Saturday, plain);
    CSbcCalendar1->setWeekdayTextFormat(Qt::Sunday, plain);
  }
  CSyearDP = new QSpinBox(this);
  CSyearDP->setObjectName("CSyearDP");
  // Every year the calendar holds can be chosen.
  CSyearDP->setRange(kFirstDay.year(), kLastDay.year());
  CSyearDP->setSuffix(QStringLiteral(" 年"));
  CSmonthCB = new QComboBox(this);
  CSmonthCB->setObjectName("CSmonthCB");
  for (const char* m : kMonthNames) CSmonthCB->addItem(QString::fromUtf8(m));
  auto* ruleBox = new QGroupBox(QStringLiteral("设置方式"), this);
  RGChose = new QButtonGroup(this);
  {
    auto* h = new QHBoxLayout(ruleBox);
    int id = 0;
    for (const char* c : {"按日", "按周", "按月", "按年"}) {
      auto* r = new QRadioButton(QString::fromUtf8(c), ruleBox);
      // Ids 0 to 3 follow the order of the texts and equal the CalendarRule values. That lets
      // checkedId be cast straight to a rule and lets button(kRuleDay) find 按日.
      RGChose->addButton(r, id++);
      h->addWidget(r);
    }
  }
  RGChose->button(kRuleDay)->setChecked(true);
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("btnCancel");

  auto* top = new QHBoxLayout;
  top->addWidget(CSyearDP);
  top->addWidget(CSmonthCB);
  top->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("双击日期设置或取消休息日"), this));
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(CSbcCalendar1);
  layout->addWidget(ruleBox);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, [this] {
    // RunCalendarSetDialog reads accepted_ rather than exec's result. Closing the window any other
    // way leaves it false, so the calendar is copied back only after 确定.
    accepted_ = true;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    accepted_ = false;
    reject();
  });
  // activated fires on a double click or on Enter over a date.
  connect(CSbcCalendar1, &QCalendarWidget::activated, this, &Tfm_CalendarSet::DayDoubleClicked);
  connect(CSbcCalendar1, &QCalendarWidget::currentPageChanged, this, &Tfm_CalendarSet::PageChanged);
  // The year box and month combo only move the page. PageChanged, reached through
  // currentPageChanged, writes them back with their signals blocked, so the updates do not loop.
  connect(CSyearDP, &QSpinBox::valueChanged, this,
          [this](int year) { CSbcCalendar1->setCurrentPage(year, CSbcCalendar1->monthShown()); });
  connect(CSmonthCB, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) CSbcCalendar1->setCurrentPage(CSbcCalendar1->yearShown(), index + 1);
  });

  const Date now = Today();
  QDate today(now.year, now.month, now.day);
  // A clock outside the range would give a date the widget cannot show, so the first day is used
  // instead.
  if (today < kFirstDay || today > kLastDay) today = kFirstDay;
  CSbcCalendar1->setSelectedDate(today);
  CSbcCalendar1->setCurrentPage(today.year(), today.month());
  // Called directly so the boxes and the rest-day marks match the first page shown.
  PageChanged(today.year(), today.month());
}

void Tfm_CalendarSet::PageChanged(int year, int month) {
  {
    QSignalBlocker a(CSyearDP);
    QSignalBlocker b(CSmonthCB);
    CSyearDP->setValue(year);
    // Combo index 0 is January, hence month - 1.
    CSmonthCB->setCurrentIndex(month - 1);
  }
  MarkRestDays();
}

// Rest days of the month shown and the days of its neighbours the control
// shows beside it are drawn in red.
void Tfm_CalendarSet::MarkRestDays() {
  // A null date resets the format of every date, clearing the marks drawn for the previous page.
  CSbcCalendar1->setDateTextFormat(QDate(), QTextCharFormat());
  const QDate first(CSbcCalendar1->yearShown(), CSbcCalendar1->monthShown(), 1);
  QTextCharFormat rest;
  rest.setForeground(Qt::red);
  rest.setFontWeight(QFont::Bold);
  rest.setBackground(QColor(255, 225, 225));
  // The window from 14 days before the 1st to 45 days after it covers every day the six-week grid
  // can show, including the neighbouring months' days.
  for (QDate d = first.addDays(-14); d <= first.addDays(45); d = d.addDays(1)) {
    const int index = IndexOfDate(d);
    if (calendar_.IsRestDay(index)) CSbcCalendar1->setDateTextFormat(d, rest);
  }
}

void Tfm_CalendarSet::DayDoubleClicked(const QDate& date) {
  const int index = IndexOfDate(date);
  if (index < 0) return;
  const bool isRest = calendar_.IsRestDay(index);
  // With no button checked, the id is -1, which is treated as the day rule.
  const auto rule = static_cast<CalendarRule>(std::max(0, RGChose->checkedId()));
  std::string question;
  const std::string m = std::to_string(date.day());
  const std::string M = std::to_string(date.month());
  switch (rule) {
    case kRuleWeek: {
      // dayOfWeek runs from 1 for Monday to 7 for Sunday. % 7 maps Sunday to 0, matching
      // kWeekdayNames, which starts at 星期天.
      const std::string name = kWeekdayNames[date.dayOfWeek() % 7];
      question = isRest ? "是否把整个工期的" + name + "休息日都取消？"
                        : "是否把整个工期的" + name + "都设为休息日？";
      break;
    }
    case kRuleMonth:
      question = isRest ? "是否把整个工期每个月的休息日" + m + "日都取消？"
                        : "是否把整个工期每个月的" + m + "日都设为休息日？";
      break;
    case kRuleYear:
      question = isRest ? "是否把整个工期每年的休息日" + M + "月" + m + "日都取消？"
                        : "是否把整个工期每年的" + M + "月" + m + "日都设为休息日？";
      break;
    case kRuleDay:
      break;
  }
  // The day rule asks nothing, and a refused question also falls back to toggling only the clicked
  // day. A confirmed rule gives every match the opposite of the clicked day's current state.
  if (!question.empty() && AskOkCancel(question) == Answer::Ok)
    ApplyCalendarRule(&calendar_, index, rule, !isRest);
  else
    calendar_.Days[index] = isRest ? 0 : 1;
  MarkRestDays();
}

bool RunCalendarSetDialog(QWidget* parent, TRestCalendar* inOut) {
  Tfm_CalendarSet dialog(*inOut, parent);
  dialog.exec();
  if (!dialog.Accepted()) return false;
  *inOut = dialog.Calendar();
  return true;
}

}  // namespace varuno
