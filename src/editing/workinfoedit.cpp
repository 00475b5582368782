/*
 * Opens the work information dialog on a copy of the work and writes back only the descriptive
 * fields of the accepted result. A result whose RunTime, CalStart or WorkType differs from the
 * work is refused before any change, so the edit step never touches those three.
 */
#include "editing/workinfoedit.h"

#include "base/prompter.h"
#include "model/plan.h"

namespace varuno {

bool EditWorkInfo(TEditor& ed, int workId) {
  TPlan& plan = ed.Plan();
  // IDs outside 1..65535 give no work rather than being narrowed, so 65537 cannot wrap round to
  // work 1.
  Twork* work = workId > 0 && workId <= 0xFFFF ? plan.FindWork(static_cast<uint16_t>(workId)) : nullptr;
  if (!work) return false;
  TWorkDialogRequest req;
  req.work.CopyFrom(*work);
  req.StartDate = plan.Header.StartDate;
  req.InfoMode = 4;
  Twork out;
  if (!ed.Dialogs().WorkInfo(req, &out)) return false;
  if (out.RunTime != work->RunTime || out.CalStart != work->CalStart || out.WorkType != work->WorkType) {
    ShowWarning("工作的时间和类型请切换到 修改工作状态，在图形编辑区域修改！");
    return false;
  }
  return ed.Apply("EditWorkInfo", [&] {
    // Looked up again by ID inside the edit step; a work that is gone by then makes the step
    // return false.
    Twork* w = plan.FindWork(static_cast<uint16_t>(workId));
    if (!w) return false;
    w->WorkName = out.WorkName;
    w->WorkCode = out.WorkCode;
    w->Leader = out.Leader;
    w->Address = out.Address;
    w->Memo = out.Memo;
    w->Rate = out.Rate;
    w->RealStart = out.RealStart;
    w->RealEnd = out.RealEnd;
    w->PlanStart = out.PlanStart;
    w->PlanEnd = out.PlanEnd;
    w->WorkLoad = out.WorkLoad;
    w->WorkLoadUnit = out.WorkLoadUnit;
    w->UseCustomColor = out.UseCustomColor;
    w->UseCustomWidth = out.UseCustomWidth;
    w->UseNameFont = out.UseNameFont;
    w->UseCodeFont = out.UseCodeFont;
    w->UseNamePos = out.UseNamePos;
    w->CustomColor = out.CustomColor;
    w->CustomWidth = out.CustomWidth;
    w->NameFont = out.NameFont;
    w->CodeFont = out.CodeFont;
    w->NamePosStyle = out.NamePosStyle;
    w->UseBarColor = out.UseBarColor;
    w->BarColor = out.BarColor;
    w->BarPattern = out.BarPattern;
    return true;
  });
}

}  // namespace varuno
