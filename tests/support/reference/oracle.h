#pragma once
// The computation written out step by step, the way it reads: bubble sorts,
// linear searches and a full nested recomputation after every move. It is
// slow on purpose and serves as the reference the indexed computation in
// schedule.cpp must match exactly (differential tests) and as the "before"
// figure of the benchmarks.
#include <string>

#include "model/plan.h"
#include "schedule/schedule.h"
#include "schedule/shiftchain.h"

namespace varuno::oracle {

ScheduleResult CalcNodeTimes(TPlan& plan);
ScheduleResult CalcWorkTimes(TPlan& plan);
ScheduleResult ComputeSchedule(TPlan& plan);
std::string BuildSpreadList(TPlan& plan);
void ApplySpread(TPlan& plan, const std::string& list);
void ShiftChainWalk(TPlan& plan, Twork& work, int days, ShiftChain& chain);

}  // namespace varuno::oracle
