#include "schedule/restdays.h"

#include <algorithm>

#include "base/dates.h"

namespace varuno {

namespace {
constexpr int kLastDay = 65535;
}

RestDayTable::RestDayTable(const TProjectHeader& header, const TRestCalendar& calendar)
    : calendar_(&calendar) {
  auto start = ParseDate(header.StartDate);
  if (!start) return;
  offset_ = DaysBetween(Date{1990, 1, 1}, *start);
  for (int d = 0; d <= kLastDay; ++d) {
    long index = offset_ + d;
    if (index >= kCalendarDays) break;
    if (index >= 0 && calendar.IsRestDay(static_cast<int>(index))) {
      active_ = true;
      break;
    }
  }
  if (!active_) return;
  working_.assign(kLastDay + 2, 0);
  for (int d = 0; d <= kLastDay; ++d) working_[d + 1] = working_[d] + (IsRest(d) ? 0 : 1);
  // The k-th working day's next day, so that a finish is one look-up (the
  // days count up one at a time, so every k up to the last count is met).
  reached_.assign(working_[kLastDay] + 1, 0);
  for (int d = kLastDay; d >= 0; --d) reached_[working_[d]] = d;
  nextWorking_.assign(kLastDay + 1, kLastDay);
  int next = kLastDay;
  for (int d = kLastDay; d >= 0; --d) {
    if (!IsRest(d)) next = d;
    nextWorking_[d] = (d == kLastDay) ? kLastDay : next;
  }
}

bool RestDayTable::IsRest(int day) const {
  if (!active_ && working_.empty() && calendar_ == nullptr) return false;
  long index = offset_ + day;
  return index >= 0 && index < kCalendarDays && calendar_->IsRestDay(static_cast<int>(index));
}

int RestDayTable::Finish(int start, int workDays) const {
  start = std::clamp(start, 0, kLastDay);
  if (!active_) return std::min(start + std::max(workDays, 0), kLastDay);
  int f = start;
  if (workDays > 0) {
    // The first day from `start` on with that many working days before it;
    // none before `start` has them, as `start` itself has fewer.
    const long target = long(working_[start]) + workDays;
    f = target < static_cast<long>(reached_.size()) ? reached_[target] : kLastDay;
  }
  return nextWorking_[f];
}

int RestFinishByWalking(const RestDayTable& table, int start, int workDays) {
  int f = std::clamp(start, 0, kLastDay);
  int count = 0;
  while (count < workDays && f < kLastDay) {
    if (!table.IsRest(f)) ++count;
    ++f;
  }
  while (f < kLastDay && table.IsRest(f)) ++f;
  return f;
}

}  // namespace varuno
