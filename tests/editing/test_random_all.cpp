// Random editing with every operation of the editing states: adding
// (drawn and double-clicked), row moves, duration drags, the modify dialog
// with a chosen predecessor and successor, deleting (one work, a selection,
// a double click), adjusting (node onto node, a work end onto a node),
// merging, exchanging, grouping and ungrouping components, the logic check,
// and undo and redo in between. Each is called the way its mouse state or
// dialog calls it, so every change goes through the editor's one door; the
// dialogs and message boxes answer at random, refusals included.
//
// After every step the plan must hold together: every work's nodes exist
// and differ, no node is left without works, the network computes and is
// settled (computing again changes nothing), no two works lie over one
// another on a row, every component is one unbroken chain on one row, the
// chart has one line per work, and the saved bytes read back to the same
// bytes. A refused operation leaves the bytes and both undo stacks as they
// were. A model of the undo and redo stacks (the bytes before each step)
// checks every undo and redo to the byte, and whenever the undo stack is
// full, and at the end, every step is undone back to the oldest state kept
// and redone again.
//
// VARUNO_RANDOM_STEPS sets the steps per plan (default 40),
// VARUNO_RANDOM_SEEDS the seeds per plan shape (default 1) and
// VARUNO_RANDOM_FIRST_SEED the first seed, to run long sequences by hand;
// VARUNO_RANDOM_TRACE=1 (2: with the plan) prints every step and
// VARUNO_RANDOM_TALLY the operations run and the changes they made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "editfixture.h"
#include "plancheck.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/deletework.h"
#include "editing/exchange.h"
#include "editing/logiccheck.h"
#include "editing/modifywork.h"
#include "editing/rows.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "model/components.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using Rng = std::mt19937;
using test::Describe;
using test::DescribeBytes;
using test::Inconsistency;

int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Chance(Rng& rng, int percent) { return Pick(rng, 1, 100) <= percent; }

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// The work dialog, the small dialogs and the message boxes, answered at
// random the way a hurried user might.
class RandomDialogs : public TEditDialogs {
 public:
  explicit RandomDialogs(Rng& rng) : rng_(rng) {}

  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    if (Chance(rng_, 8)) return false;  // cancelled
    Twork& w = *out;
    if (Chance(rng_, 15)) {
      static const uint8_t kinds[] = {kDummyWork, kMilestone, kAuxiliaryWork, kSuspendedWork, kRealWork};
      w.WorkType = kinds[Pick(rng_, 0, 4)];
    } else if (request.InfoMode == 2 && Chance(rng_, 20)) {
      w.WorkType = kRealWork;
    }
    if (Chance(rng_, 60)) w.RunTime = static_cast<uint16_t>(Pick(rng_, 0, 30));
    if (request.InfoMode == 2) {
      if (Chance(rng_, 15)) w.ForceStart = static_cast<uint16_t>(Chance(rng_, 30) ? 0 : Pick(rng_, 1, 80));
      if (Chance(rng_, 15)) w.PlanStart = static_cast<uint16_t>(Chance(rng_, 30) ? 0 : Pick(rng_, 1, 80));
      if (Chance(rng_, 10)) w.WorkName += "改";
    }
    return true;
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>& works) override {
    if (works.empty() || Chance(rng_, 40)) return -1;
    return works[Pick(rng_, 0, int(works.size()) - 1)].first;
  }
  bool PertCheck(bool* startEnd, bool* logic) override {
    *startEnd = Chance(rng_, 70);
    *logic = Chance(rng_, 70);
    return Chance(rng_, 90);
  }
  int Component(const std::string&, const std::vector<std::string>&, bool canGroup,
                bool canUngroup) override {
    if (Chance(rng_, 10)) return 0;
    return canGroup ? 1 : canUngroup ? -1 : 0;
  }
  bool DeleteSelection(const std::vector<std::string>&) override { return Chance(rng_, 85); }

 private:
  Rng& rng_;
};

class RandomPrompter : public Prompter {
 public:
  explicit RandomPrompter(Rng& rng) : rng_(rng) {}
  void ShowWarning(const std::string& text) override { shown.push_back(text); }
  Answer AskOkCancel(const std::string& text) override {
    shown.push_back(text);
    return Chance(rng_, 80) ? Answer::Ok : Answer::Cancel;
  }
  Answer AskYesNoCancel(const std::string& text) override {
    shown.push_back(text);
    return Chance(rng_, 80) ? Answer::Yes : Answer::Cancel;
  }
  Answer AskYesNo(const std::string& text) override {
    shown.push_back(text);
    return Chance(rng_, 80) ? Answer::Yes : Answer::No;
  }
  std::vector<std::string> shown;

 private:
  Rng& rng_;
};

struct Session;
// One operation as a state or a dialog would run it. The changes it makes
// are counted by the editor (one per pass through the door).
struct Operation {
  const char* name;
  std::function<void(Session&)> run;
};

// A plan being edited, with the model of its undo and redo stacks.
struct Session {
  test::Document d;
  Rng rng;
  RandomDialogs dialogs{rng};
  std::shared_ptr<RandomPrompter> prompter = std::make_shared<RandomPrompter>(rng);
  PrompterScope scope{prompter};
  // The bytes before each step still undoable (newest last) and after each
  // step still redoable (newest last).
  std::deque<std::string> undoModel, redoModel;
  std::string current;      // the bytes now
  int changes = 0;          // passes through the door in the running operation
  bool continuing = false;  // the running change is a later step of one drag
  std::string trace;        // the operation running, for messages

  explicit Session(uint32_t seed) : rng(seed) {
    d.editor.SetDialogs(&dialogs);
    d.editor.Changed = [this] { OnChanged(); };
  }
  void OnChanged() {
    if (replaying) return;
    ++changes;
    const std::string now = d.Bytes();
    if (!continuing) {
      undoModel.push_back(current);
      if (int(undoModel.size()) > kUndoDepth) undoModel.pop_front();
      redoModel.clear();
    }
    current = now;
  }
  bool replaying = false;  // undo and redo run by the test
  int sinceUnwind = 0;     // changes since every step was last undone and redone
  std::string detail;      // what the running operation was called with

  // Appends "name value" pairs to the detail of the running operation.
  void Note() {}
  template <class V, class... Rest>
  void Note(const char* name, V value, Rest... rest) {
    detail += std::string(" ") + name + " " + std::to_string(value);
    Note(rest...);
  }

  Twork* RandomWork() {
    if (d.plan.Works.empty()) return nullptr;
    return d.plan.Works[Pick(rng, 0, int(d.plan.Works.size()) - 1)].get();
  }
  uint16_t RandomWorkId() {
    const Twork* w = RandomWork();
    return w ? w->WorkID : 0;
  }
  TNodeRec* RandomNode() {
    if (d.plan.Nodes.empty()) return nullptr;
    return d.plan.Nodes[Pick(rng, 0, int(d.plan.Nodes.size()) - 1)].get();
  }
  uint16_t RandomNodeId() {
    const TNodeRec* n = RandomNode();
    return n ? n->NodeID : 0;
  }
  int MaxRow() const {
    int m = 1;
    for (const auto& w : d.plan.Works) m = std::max<int>(m, w->VertPos);
    return m;
  }
  // A y on a row, or between two rows.
  int RandomY() {
    const int row = Pick(rng, 1, MaxRow() + 2);
    return d.RowY(row) +
           (Chance(rng, 20) ? Pick(rng, -d.plan.Settings.LineSpacing, d.plan.Settings.LineSpacing) : 0);
  }
};

// A chain of 2 to 4 works along a row from `w` (fewer when the row ends).
std::vector<uint16_t> RowChain(TPlan& plan, Twork& w, int length) {
  std::vector<uint16_t> ids{w.WorkID};
  const Twork* at = &w;
  while (int(ids.size()) < length) {
    const Twork* next = nullptr;
    for (const Twork* n : at->NextWorks)
      if (n->VertPos == at->VertPos && n->StartNode == at->EndNode) next = n;
    if (!next) break;
    ids.push_back(next->WorkID);
    at = next;
  }
  (void)plan;
  return ids;
}

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"add (drawn)",
       [](Session& s) {
         // A line drawn from a node or free day to a node or free day.
         TAddRequest r;
         TNodeRec* a = Chance(s.rng, 75) ? s.RandomNode() : nullptr;
         TNodeRec* b = Chance(s.rng, 35) ? s.RandomNode() : nullptr;
         r.StartNode = a ? a->NodeID : 0;
         r.StartDay = a ? a->NodeTime : Pick(s.rng, 0, 40);
         r.EndNode = b ? b->NodeID : 0;
         r.EndDay = b ? b->NodeTime : r.StartDay + Pick(s.rng, 1, 15);
         if (a && b && b->NodeTime < a->NodeTime && Chance(s.rng, 50)) {
           // Drawn from right to left between two nodes.
           r.Reversed = true;
           std::swap(r.StartNode, r.EndNode);
           r.StartDay = b->NodeTime;
           r.EndDay = a->NodeTime;
         }
         r.RowY = s.RandomY();
         s.Note("from", r.StartNode, "day", r.StartDay, "to", r.EndNode, "day", r.EndDay, "y", r.RowY,
                "reversed", r.Reversed);
         AddWork(s.d.editor, r);
       }},
      {"add (double click)",
       [](Session& s) {
         TMyShape* hit = nullptr;
         int x = 0, y = s.RandomY();
         const int which = Pick(s.rng, 0, 2);
         if (which == 0 && !s.d.chart.WorkShapes.empty()) {
           TKyWorkLine* line = s.d.chart.WorkShapes[Pick(s.rng, 0, int(s.d.chart.WorkShapes.size()) - 1)];
           hit = line;
           if (line) {
             // On its start, its middle or its end.
             const int part = Pick(s.rng, 0, 2);
             x = line->left + (part == 0 ? 2 : part == 1 ? line->linelength / 2 : line->linelength - 2);
             y = line->vertpos;
           }
         } else if (which == 1 && !s.d.chart.NodeShapes.empty()) {
           TNodeArc* arc = s.d.chart.NodeShapes[Pick(s.rng, 0, int(s.d.chart.NodeShapes.size()) - 1)];
           hit = arc;
           if (arc) x = arc->Xpos, y = arc->Ypos;
         } else {
           x = s.d.chart.ChartLeft + Pick(s.rng, 0, 40) * std::max(1, int(s.d.plan.Settings.DayWidth));
         }
         s.Note("x", x, "y", y, "line", which == 0, "node", which == 1);
         DblClickAdd(s.d.editor, x, y, hit);
       }},
      {"row move",
       [](Session& s) {
         const Twork* w = s.RandomWork();
         if (!w) return;
         const TKyWorkLine* line = nullptr;
         for (const TKyWorkLine* l : s.d.chart.WorkShapes)
           if (l && l->workid == w->WorkID) line = l;
         const int pressY = s.d.RowY(w->VertPos);
         const int releaseY = s.RandomY();
         s.Note("work", w->WorkID, "press y", pressY, "release y", releaseY);
         UpModify(s.d.editor, const_cast<TKyWorkLine*>(line), pressY, releaseY);
       }},
      {"duration drag",
       [](Session& s) {
         // One drag: several steps, one undo step for all.
         const uint16_t id = s.RandomWorkId();
         if (!id) return;
         bool stretched = false;
         for (int i = Pick(s.rng, 1, 4); i > 0; --i) {
           int days = Pick(s.rng, -5, 5);
           if (days == 0) days = 1;
           if (!s.d.plan.FindWork(id)) break;
           s.continuing = stretched;
           s.Note("work", id, "days", days, "first", !stretched);
           if (StretchWork(s.d.editor, id, days, !stretched)) stretched = true;
           s.continuing = false;
         }
       }},
      {"modify dialog",
       [](Session& s) {
         const uint16_t id = s.RandomWorkId();
         s.Note("work", id);
         if (id) DblClickModify(s.d.editor, id);
       }},
      {"predecessor and successor",
       [](Session& s) {
         const uint16_t id = s.RandomWorkId();
         const uint16_t pre = Chance(s.rng, 60) ? s.RandomWorkId() : 0;
         const uint16_t next = Chance(s.rng, 60) ? s.RandomWorkId() : 0;
         s.Note("work", id, "pre", pre, "next", next);
         if (id && (pre || next) && pre != id && next != id) ApplyPreNext(s.d.editor, id, pre, next);
       }},
      {"delete",
       [](Session& s) {
         const uint16_t id = s.RandomWorkId();
         const bool keepGap = Chance(s.rng, 40);
         s.Note("work", id, "keep gap", keepGap);
         if (id && s.d.plan.Works.size() > 1) DeleteWorks(s.d.editor, {id}, keepGap);
       }},
      {"delete selection",
       [](Session& s) {
         // The delete state's release over two or more selected lines.
         std::vector<TMyShape*> lines;
         std::set<int> picked;
         const int count = Pick(s.rng, 2, 4);
         for (int i = 0; i < count && s.d.plan.Works.size() > std::size_t(count) + 1; ++i) {
           TKyWorkLine* l = s.d.chart.WorkShapes[Pick(s.rng, 0, int(s.d.chart.WorkShapes.size()) - 1)];
           if (l && picked.insert(l->workid).second) lines.push_back(l);
         }
         if (lines.size() < 2) return;
         for (int id : picked) s.Note("work", id);
         s.d.canvas.SetSelection(lines);
         UpDel(s.d.editor);
         s.d.canvas.ClearSelection();
       }},
      {"delete (double click)",
       [](Session& s) {
         if (s.d.plan.Works.size() < 2) return;
         TKyWorkLine* l = s.d.chart.WorkShapes[Pick(s.rng, 0, int(s.d.chart.WorkShapes.size()) - 1)];
         const bool shift = Chance(s.rng, 30);
         s.Note("work", l ? l->workid : 0, "shift", shift);
         DblClickDel(s.d.editor, l, shift);
       }},
      {"adjust node onto node",
       [](Session& s) {
         const uint16_t a = s.RandomNodeId(), b = s.RandomNodeId();
         s.Note("press node", a, "release node", b);
         if (a && b && a != b) AdjustNodes(s.d.editor, a, b);
       }},
      {"adjust work end",
       [](Session& s) {
         const uint16_t id = s.RandomWorkId(), n = s.RandomNodeId();
         const int part = Pick(s.rng, 1, 2);
         s.Note("work", id, "part", part, "node", n);
         if (id && n) AdjustWorkEnd(s.d.editor, id, part, n);
       }},
      {"merge nodes",
       [](Session& s) {
         const uint16_t a = s.RandomNodeId(), b = s.RandomNodeId();
         s.Note("nodes", a, "and", b);
         if (a && b) MergeNodes(s.d.editor, a, b);
       }},
      {"exchange",
       [](Session& s) {
         // The exchange state passes the work that ends earlier first.
         const Twork* a = s.RandomWork();
         const Twork* b = s.RandomWork();
         if (!a || !b || a == b) return;
         for (const Twork* w : {a, b})
           if (const char* refusal = ExchangeRefusal(*w)) {
             ShowWarning(refusal);
             return;
           }
         s.Note("works", a->WorkID, "and", b->WorkID);
         if (a->CalEnd <= b->CalEnd)
           ExchangeWorks(s.d.editor, a->WorkID, b->WorkID);
         else
           ExchangeWorks(s.d.editor, b->WorkID, a->WorkID);
       }},
      {"group",
       [](Session& s) {
         LinkPlan(s.d.plan);
         Twork* w = s.RandomWork();
         if (!w) return;
         std::vector<uint16_t> ids;
         if (Chance(s.rng, 75)) {
           ids = RowChain(s.d.plan, *w, Pick(s.rng, 2, 4));
         } else {
           ids = {w->WorkID, s.RandomWorkId()};  // mostly refused
         }
         for (uint16_t id : ids) s.Note("work", id);
         GroupComponent(s.d.editor, ids);
       }},
      {"ungroup",
       [](Session& s) {
         std::vector<uint16_t> members;
         for (const auto& w : s.d.plan.Works)
           if (InComponent(*w)) members.push_back(w->WorkID);
         const uint16_t id = members.empty() || Chance(s.rng, 10)
                                 ? s.RandomWorkId()
                                 : members[Pick(s.rng, 0, int(members.size()) - 1)];
         s.Note("work", id);
         if (id) UngroupComponent(s.d.editor, id);
       }},
      {"logic check", [](Session& s) { Nedit_checkClick(s.d.editor); }},
  };
  return ops;
}

struct Source {
  std::string name;
  bool fromFile = false;
  PlanShape shape = PlanShape::Default;
  std::string file;
  uint32_t salt = 0;  // keeps the sequences of the plans apart
  friend void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }
};

std::string PrintSource(const ::testing::TestParamInfo<Source>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

void Prepare(Session& s, const Source& src, uint32_t seed) {
  test::Document& d = s.d;
  if (src.fromFile) {
    ASSERT_TRUE(d.plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/examples/" + src.file, fmPlan))
        << d.plan.LastError();
    d.plan.Settings.ViewMode = 1;
    d.plan.Settings.WithRuler = false;
    d.canvas.DayWidth = d.plan.Settings.DayWidth;
  } else {
    GeneratePlan(d.plan, 8 + int((seed * 13 + src.salt * 7) % 60), seed, src.shape);
    d.plan.Header.StartDate = "2026-01-01";
  }
  // Both ways of adding, with and without the national-standard dummy offer.
  d.plan.Settings.AddWorkDialog = seed % 2 == 0;
  d.plan.Settings.StateStandard = seed % 3 == 0;
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
  // The edits keep stacks they find; the checks start from a plan without.
  LinkPlan(d.plan);
  SeparateOverlaps(d.plan, d.chart);
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
  // Settled: a plan as it stands after the computation.
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
}

// Undoes every step the model still holds and redoes them again, checking
// the bytes at both ends.
void UnwindAndRewind(Session& s, const std::string& where) {
  const std::string end = s.current;
  const std::size_t n = s.undoModel.size();
  ASSERT_EQ(s.d.plan.StackCount(TPlan::Stack::Undo), int(n)) << where;
  s.replaying = true;
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(s.d.editor.Undo()) << where;
    ASSERT_TRUE(s.d.Bytes() == s.undoModel[n - 1 - i])
        << where << ": undo " << i + 1 << " of " << n << "\nwanted:\n"
        << DescribeBytes(s.undoModel[n - 1 - i]) << "got:\n"
        << Describe(s.d.plan);
  }
  ASSERT_FALSE(s.d.editor.Undo()) << where;
  ASSERT_TRUE(s.d.Bytes() == s.undoModel.front()) << where << ": undoing every step";
  ASSERT_EQ(Inconsistency(s.d), "") << where << ": after undoing every step";
  for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(s.d.editor.Redo()) << where;
  ASSERT_TRUE(s.d.Bytes() == end) << where << ": redoing every step";
  s.replaying = false;
}

class RandomAllOperations : public ::testing::TestWithParam<Source> {};

TEST_P(RandomAllOperations, EveryStepKeepsThePlanWholeAndEveryUndoIsExact) {
  const Source& src = GetParam();
  const int steps = EnvInt("VARUNO_RANDOM_STEPS", 40);
  const int seeds = src.fromFile ? 1 : EnvInt("VARUNO_RANDOM_SEEDS", 1);
  const int first = EnvInt("VARUNO_RANDOM_FIRST_SEED", 1);
  std::map<std::string, std::pair<int, int>> tally;  // name -> (runs, changes)
  for (int k = 0; k < seeds; ++k) {
    const uint32_t seed = uint32_t(first + k);
    Session s(seed * 7919u + src.salt);
    Prepare(s, src, seed);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Inconsistency(s.d), "") << src.name << " seed " << seed << ": the plan before editing";
    s.current = s.d.Bytes();
    s.d.plan.ClearStack(TPlan::Stack::Undo);
    s.d.plan.ClearStack(TPlan::Stack::Redo);
    const auto& ops = Operations();
    for (int step = 0; step < steps; ++step) {
      const int undoBefore = s.d.plan.StackCount(TPlan::Stack::Undo);
      const int redoBefore = s.d.plan.StackCount(TPlan::Stack::Redo);
      std::ostringstream where;
      where << src.name << " seed " << seed << " step " << step << " ";
      const int roll = Pick(s.rng, 0, 99);
      if (roll < 10) {
        // Undo or redo, checked against the model.
        const bool undo = roll < 6;
        std::deque<std::string>& from = undo ? s.undoModel : s.redoModel;
        std::deque<std::string>& to = undo ? s.redoModel : s.undoModel;
        where << (undo ? "undo" : "redo");
        s.replaying = true;
        const bool done = undo ? s.d.editor.Undo() : s.d.editor.Redo();
        s.replaying = false;
        ASSERT_EQ(done, !from.empty()) << where.str();
        if (!done) {
          ASSERT_TRUE(s.d.Bytes() == s.current)
              << where.str() << " with nothing to take back changed the plan";
          continue;
        }
        ASSERT_TRUE(s.d.Bytes() == from.back()) << where.str() << " did not give back the exact bytes";
        to.push_back(s.current);
        s.current = from.back();
        from.pop_back();
        ASSERT_EQ(Inconsistency(s.d), "") << where.str();
        continue;
      }
      const Operation& op = ops[Pick(s.rng, 0, int(ops.size()) - 1)];
      where << op.name;
      s.changes = 0;
      s.detail.clear();
      s.prompter->shown.clear();
      const std::string stepStart = s.current;
      op.run(s);
      if (const char* trace = std::getenv("VARUNO_RANDOM_TRACE"))
        std::printf("%s%s: %d changes, %zu works, undo %d\n%s", where.str().c_str(), s.detail.c_str(),
                    s.changes, s.d.plan.Works.size(), s.d.plan.StackCount(TPlan::Stack::Undo),
                    trace[0] == '2' ? Describe(s.d.plan).c_str() : "");
      where << s.detail;
      const std::string problem = Inconsistency(s.d);
      ASSERT_EQ(problem, "") << where.str() << "\nbefore:\n"
                             << DescribeBytes(stepStart) << "after:\n"
                             << Describe(s.d.plan);
      auto& t = tally[op.name];
      ++t.first;
      t.second += s.changes;
      if (s.changes == 0) {
        // Refused or cancelled: nothing changed, the undo history included.
        ASSERT_TRUE(s.d.Bytes() == s.current) << where.str() << " changed the plan without an undo step";
        ASSERT_EQ(s.d.plan.StackCount(TPlan::Stack::Undo), undoBefore) << where.str();
        ASSERT_EQ(s.d.plan.StackCount(TPlan::Stack::Redo), redoBefore) << where.str();
        continue;
      }
      ASSERT_TRUE(s.d.Bytes() == s.current) << where.str();
      ASSERT_EQ(s.d.plan.StackCount(TPlan::Stack::Undo), int(s.undoModel.size())) << where.str();
      ASSERT_EQ(s.d.plan.StackCount(TPlan::Stack::Redo), 0) << where.str();
      s.sinceUnwind += s.changes;
      if (s.sinceUnwind >= kUndoDepth) {
        s.sinceUnwind = 0;
        UnwindAndRewind(s, where.str());
        if (HasFatalFailure()) return;
      }
    }
    UnwindAndRewind(s, src.name + " seed " + std::to_string(seed) + " at the end");
    if (HasFatalFailure()) return;
  }
  if (std::getenv("VARUNO_RANDOM_TALLY"))
    for (const auto& [name, t] : tally)
      std::printf("  %-28s %6d runs %6d changes\n", name.c_str(), t.first, t.second);
}

std::vector<Source> Sources() {
  std::vector<Source> out;
  const auto& names = PlanShapeNames();
  for (PlanShape shape : {PlanShape::Default, PlanShape::Gaps, PlanShape::Chain, PlanShape::Wide,
                          PlanShape::RestDays, PlanShape::Dummies, PlanShape::Hub})
    out.push_back({names[std::size_t(shape)], false, shape, {}, uint32_t(out.size())});
  out.push_back({"residential", true, PlanShape::Default, "residential.spt", 100});
  out.push_back({"foundation", true, PlanShape::Default, "foundation.spt", 101});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Plans, RandomAllOperations, ::testing::ValuesIn(Sources()), PrintSource);

}  // namespace
}  // namespace varuno
