#include "editing/exchange.h"

#include <cstdlib>
#include <utility>

#include "base/prompter.h"
#include "editing/rows.h"
#include "editing/shiftwork.h"
#include "model/components.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

void SwapContents(Twork& a, Twork& b) {
  using std::swap;
  swap(a.WorkCode, b.WorkCode);
  swap(a.WorkName, b.WorkName);
  swap(a.RunTime, b.RunTime);
  swap(a.RealStart, b.RealStart);
  swap(a.RealEnd, b.RealEnd);
  swap(a.Rate, b.Rate);
  swap(a.Holiday, b.Holiday);
  swap(a.WorkType, b.WorkType);
  swap(a.Leader, b.Leader);
  swap(a.Address, b.Address);
  swap(a.Memo, b.Memo);
  swap(a.UseCustomColor, b.UseCustomColor);
  swap(a.UseCustomWidth, b.UseCustomWidth);
  swap(a.UseNameFont, b.UseNameFont);
  swap(a.UseCodeFont, b.UseCodeFont);
  swap(a.UseNamePos, b.UseNamePos);
  swap(a.CustomColor, b.CustomColor);
  swap(a.CustomWidth, b.CustomWidth);
  swap(a.NameFont, b.NameFont);
  swap(a.CodeFont, b.CodeFont);
  swap(a.NamePosStyle, b.NamePosStyle);
  swap(a.AsComponentA, b.AsComponentA);
  swap(a.AsComponentB, b.AsComponentB);
  swap(a.WorkLoad, b.WorkLoad);
  swap(a.WorkLoadUnit, b.WorkLoadUnit);
}

}  // namespace

const char* ExchangeRefusal(const Twork& work) {
  if (InComponent(work)) return kExchangeComponentMessage;
  if (work.WorkType == kAuxiliaryWork) return kExchangeAuxiliaryMessage;
  return nullptr;
}

bool ExchangeWorks(TEditor& editor, uint16_t workA, uint16_t workB) {
  TPlan& plan = editor.Plan();
  Twork* a = plan.FindWork(workA);
  Twork* b = plan.FindWork(workB);
  if (!a || !b || a == b) return false;
  for (const Twork* w : {a, b})
    if (const char* refusal = ExchangeRefusal(*w)) {
      ShowWarning(refusal);
      return false;
    }
  return editor.Apply("ExchangeWorks", [&] {
    Twork* pa = plan.FindWork(workA);
    Twork* pb = plan.FindWork(workB);
    if (!pa || !pb) return false;
    const int da = pa->RunTime, db = pb->RunTime;
    SwapContents(*pa, *pb);
    // Each place now lasts the other's duration: its end, and what follows,
    // move by the difference. Both shifts work from the times computed
    // before the exchange; one computation follows them (computing between
    // the two would meet a work longer than its nodes allow and settle it
    // on its own).
    if (da != db) {
      const uint16_t grows = db > da ? workA : workB, shrinks = grows == workA ? workB : workA;
      const int by = std::abs(db - da);
      ShiftWork(plan, *plan.FindWork(shrinks), -by);
      ShiftWork(plan, *plan.FindWork(grows), by);
    }
    // Where a shift could not push far enough (another path into a node
    // holds it back) the computation moves the too-short nodes later; that
    // is the exchange's own effect, so it is settled here and the change
    // leaves a plan that computes cleanly.
    for (int round = 0; round < 3; ++round) {
      const ScheduleResult r = editor.Compute();
      if (r.stopped()) return false;
      if (r.status != ScheduleStatus::NodesMoved) break;
    }
    // A place that grew pushes the nodes after it later, and a line there may
    // now reach over another line of its row: it gets a row of its own.
    LinkPlan(plan);
    const std::vector<uint16_t> rows = NodeRows(plan);
    KeepComputedAfterRowMoves(editor, rows, SeparateOverlaps(plan, &editor.OverlapsBefore()) > 0);
    return true;
  });
}

}  // namespace varuno
