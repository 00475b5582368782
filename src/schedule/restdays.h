#pragma once
// Rest days as the computation sees them: the days of the project (day 0 is
// the start date) that the rest-day calendar marks.
#include <vector>

#include "model/records.h"

namespace varuno {

class RestDayTable {
 public:
  RestDayTable(const TProjectHeader& header, const TRestCalendar& calendar);
  // True when at least one project day 0..65535 is a rest day.
  bool active() const { return active_; }
  bool IsRest(int day) const;
  // The day after `workDays` working days counted from `start` (rest days
  // skipped), moved on past any rest days that follow; at most 65535.
  int Finish(int start, int workDays) const;

 private:
  bool active_ = false;
  long offset_ = 0;  // calendar index of day 0
  const TRestCalendar* calendar_ = nullptr;
  std::vector<int> working_;      // working days in [0, d), d = 0..65536
  std::vector<int> nextWorking_;  // first working day >= d, capped at 65535
  std::vector<int> reached_;      // first d with k working days in [0, d), k = 0..working_[65535]
};

// The same finish day found by walking the calendar a day at a time.
int RestFinishByWalking(const RestDayTable& table, int start, int workDays);

}  // namespace varuno
