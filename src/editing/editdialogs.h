#pragma once
// The dialogs the editing operations need, behind an interface: the editing
// layer never opens a window. The program answers with the real dialogs, a
// test with a script ("the user accepted the work dialog with these values").
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

namespace varuno {

// What the work information dialog is opened with.
struct TWorkDialogRequest {
  Twork work;                    // the prepared record (defaults of a new work, or a copy)
  std::string StartDate;         // the project start date, against which days count
  int InfoMode = 1;              // 1 add, 2 modify, 3 examine, 4 modify with times
  bool DefaultDuration = false;  // propose 10 days
};

// What the float dialog is opened with.
struct TTimeDiffRequest {
  Twork work;             // a copy of the work, with its computed floats
  std::string StartDate;  // the project start date
  int CalStart = 0;       // the work's start day now
};

// A neighbour of a work as the view dialog lists it.
struct TWorkNeighbour {
  int WorkID = 0;
  std::string WorkName;
  int RunTime = 0;
};

class TPlan;

// A work offered to the outline ("大纲级别"): works already in the outline are
// shown greyed and are not added again.
struct TOutlineCandidate {
  int WorkID = 0;
  std::string Name;
  bool InOutline = false;
  // "//" + name for a work already in the outline (cut to 82 characters),
  // else the name.
  std::string Text() const;
};
// Where the offered works go: 0 under the root, 1 under the last item of
// the tree, 2 under the item selected in the outline panel (its pre-order
// position in SelectedIndex, -1 for none).
struct TOutlineTarget {
  int Choice = 0;
  int SelectedIndex = -1;
};

class TEditDialogs {
 public:
  virtual ~TEditDialogs() = default;
  // The work information dialog. True when the user accepted; `out` then
  // holds the edited record.
  virtual bool WorkInfo(const TWorkDialogRequest& request, Twork* out) = 0;
  // "国标模式添加虚工作": the works joining the same two nodes as (WorkID,
  // "WorkID-WorkName"). Returns the chosen WorkID, -1 for "不添加".
  virtual int StateStandard(const std::vector<std::pair<int, std::string>>& works) = 0;

  // --- the dialogs of the float, view, resource, import and export states.
  // Without a window behind them they are cancelled (nothing changes).
  // "工作时差调整": the new start day of the work; true when accepted.
  virtual bool TimeDiff(const TTimeDiffRequest& request, int* newStart) {
    (void)request, (void)newStart;
    return false;
  }
  // The work information dialog in view mode with the work's predecessors
  // and successors listed as (WorkID, WorkName, RunTime). Nothing comes back.
  virtual void ExamineWork(const TWorkDialogRequest& request, const std::vector<TWorkNeighbour>& predecessors,
                           const std::vector<TWorkNeighbour>& successors) {
    (void)predecessors, (void)successors;
    Twork out;
    WorkInfo(request, &out);
  }
  // "导出工作": the names of the works listed; the file name chosen.
  virtual bool ExportFile(const std::vector<std::string>& workNames, std::string* fileName) {
    (void)workNames, (void)fileName;
    return false;
  }
  // "导入工作": the plan file to import.
  virtual bool ImportFile(std::string* fileName) {
    (void)fileName;
    return false;
  }
  // The password of a protected plan file about to be imported: true when
  // the user typed `stored`.
  virtual bool ImportPassword(const std::string& stored) {
    (void)stored;
    return false;
  }
  // "指定时间范围内资源用量" over the plan's resource chart lines, the
  // resource of the dragged curve preselected: true when the lines changed.
  virtual bool ResMount(TPlan& plan, const std::string& resourceName, int fromDay, int toDay) {
    (void)plan, (void)resourceName, (void)fromDay, (void)toDay;
    return false;
  }
  // "大纲级别": the works to put into the outline, sorted. True when the user
  // accepted; `target` then says where they go. Without a window: under the root.
  virtual bool AddOutline(const std::vector<TOutlineCandidate>& works, TOutlineTarget* target) {
    (void)works;
    *target = {};
    return true;
  }
  // "选中的工作": the names of the works about to be deleted. True for OK.
  virtual bool DeleteSelection(const std::vector<std::string>& names) {
    (void)names;
    return true;
  }
};

// Accepts every dialog unchanged and never adds a dummy work: what a plan
// edited without windows (the command-line tool, benchmarks) uses.
class TAcceptingDialogs : public TEditDialogs {
 public:
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    return true;
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
};

}  // namespace varuno
