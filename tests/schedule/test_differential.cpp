// The indexed computation must give exactly what the plain step-by-step
// computation gives, on many generated plans of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "plantools.h"
#include "schedule/generate.h"
#include "reference/oracle.h"
#include "schedule/schedule.h"
#include "schedule/shiftchain.h"
#include "schedule/validate.h"

namespace varuno {
namespace {

using testing::CopyPlan;
using testing::PlanDifferences;

// Variations that reach the less common paths: narrow days (spread step 5),
// wide days, rest days with works that count them, view 2.
void Vary(TPlan& plan, uint32_t seed) {
  static const uint8_t kWidths[] = {10, 3, 25, 1};
  plan.Settings.DayWidth = kWidths[seed % 4];
  if (seed % 7 == 3) plan.Settings.ViewMode = 2;
  if (seed % 5 == 1) {
    // Weekends are rest days; every third work counts them.
    int start = TRestCalendar::IndexOf(2024, 3, 2);  // a Saturday
    for (int i = start; i < kCalendarDays; i += 7) {
      plan.Calendar.Days[i] = 1;
      if (i + 1 < kCalendarDays) plan.Calendar.Days[i + 1] = 1;
    }
    for (std::size_t k = 0; k < plan.Works.size(); k += 3) plan.Works[k]->Holiday = true;
  }
  if (seed % 11 == 5 && plan.Works.size() > 4) {
    // A component's works.
    plan.Works[1]->AsComponentA = 1;
    plan.Works[2]->AsComponentB = 1;
  }
}

// The fast and the plain computation agree: status, rounds, and every field
// once the spreading list is applied.
void ExpectAgree(TPlan& fast, TPlan& plain, const ScheduleResult& a, const ScheduleResult& b,
                 const std::string& what) {
  EXPECT_EQ(a.status, b.status) << what;
  EXPECT_EQ(a.rounds, b.rounds) << what;
  ApplySpread(fast, fast.SpreadList);
  oracle::ApplySpread(plain, plain.SpreadList);
  EXPECT_EQ(PlanDifferences(fast, plain), "") << what;
}

void ExpectSame(int works, uint32_t seed, PlanShape shape = PlanShape::Default) {
  TPlan fast, plain;
  GeneratePlan(fast, works, seed, shape);
  Vary(fast, seed);
  CopyPlan(fast, plain);
  ScheduleResult a = ComputeSchedule(fast);
  ScheduleResult b = oracle::ComputeSchedule(plain);
  const std::string what = PlanShapeNames()[static_cast<int>(shape)] + " works " + std::to_string(works) +
                           " seed " + std::to_string(seed);
  ExpectAgree(fast, plain, a, b, what);
}

// Every generated shape (long chains with gaps, wide stages, rest days,
// same-day dummy clusters, a loop, a hub), small and medium, in the
// variations above.
TEST(Differential, EveryShape) {
  for (std::size_t k = 1; k < PlanShapeNames().size(); ++k) {
    const auto shape = static_cast<PlanShape>(k);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      ExpectSame(2 + static_cast<int>(seed * 7919 % 90), seed, shape);
      if (::testing::Test::HasFailure()) return;
    }
    for (uint32_t seed : {101u, 102u, 103u, 104u}) {
      ExpectSame(250 + static_cast<int>(seed * 37 % 200), seed, shape);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(Differential, ManySmallPlans) {
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    ExpectSame(2 + static_cast<int>(seed * 7919 % 120), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Differential, MediumPlans) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ExpectSame(300 + static_cast<int>(seed * 37 % 300), 5000 + seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Differential, LargePlans) {
  for (uint32_t seed : {11u, 12u}) ExpectSame(1500, seed);
}

// Draws every `every`-th node (and everything after it, the way dragging a
// node in the editor does) `days` later, so its in-works end in a gap. Nodes
// picked along one chain give chains of gaps; nodes pushed onto a day that
// other nodes hold change the node order at equal days when their gaps close.
void OpenGaps(TPlan& plan, int every, int days, uint32_t seed) {
  LinkPlan(plan);
  for (std::size_t k = 1 + seed % every; k < plan.Nodes.size(); k += every) {
    for (auto& n : plan.Nodes) n->Visited = false;
    std::vector<TNodeRec*> stack{plan.Nodes[k].get()};
    plan.Nodes[k]->Visited = true;
    while (!stack.empty()) {
      TNodeRec* x = stack.back();
      stack.pop_back();
      x->NodeTime = static_cast<uint16_t>(x->NodeTime + days);
      for (Twork* w : x->OutWorks) {
        w->CalStart = static_cast<uint16_t>(w->CalStart + days);
        w->CalEnd = static_cast<uint16_t>(w->CalEnd + days);
        w->StartNodeTime = static_cast<uint16_t>(w->StartNodeTime + days);
        if (w->PlanStart != 0) w->PlanStart = w->CalStart;
        if (w->ForceStart != 0) w->ForceStart = w->CalStart;
        if (TNodeRec* y = w->EndNodeRef; y && !y->Visited) {
          y->Visited = true;
          stack.push_back(y);
        }
      }
      for (Twork* w : x->InWorks) w->EndNodeTime = x->NodeTime;
    }
  }
}

// While it lives, every round recomputed in part is also recomputed in full
// on a copy and compared (check.differences counts what differed).
struct PartRoundGuard {
  sched::PartRoundCheck check;
  PartRoundGuard() { sched::SetPartRoundCheck(&check); }
  ~PartRoundGuard() { sched::SetPartRoundCheck(nullptr); }
};

struct GapCase {
  const char* name;
  int works;
  int seeds;
  int every;  // every how many nodes a gap is opened
  int days;   // how many days
  bool vary;  // also rest days, narrow days, view 2, components
  PlanShape shape = PlanShape::Default;
};

// Plans with many end gaps to close, one after another or along chains; the
// closing moves are the bulk of the work on fresh plans. Plan state only is
// compared here as well as the round count.
TEST(Differential, ManyGaps) {
  static const GapCase kCases[] = {
      {"sparse wide gaps", 60, 120, 9, 6, false},
      {"dense small gaps", 60, 120, 3, 1, false},
      {"every node", 40, 80, 1, 2, false},
      {"chains of gaps with rest days and constraints", 90, 120, 4, 3, true},
      {"one-day gaps onto busy days", 150, 40, 5, 1, true},
      {"generated gaps with more opened", 100, 30, 6, 2, true, PlanShape::Gaps},
      {"chain with gaps opened", 100, 30, 5, 2, true, PlanShape::Chain},
      // Every work counts rest days: closing a gap often leaves a node
      // after it short of its working days, so it is pushed later again.
      {"rest days with gaps opened", 100, 30, 4, 2, false, PlanShape::RestDays},
      {"rest days, one-day gaps", 120, 20, 3, 1, false, PlanShape::RestDays},
  };
  for (const GapCase& gc : kCases)
    for (int i = 0; i < gc.seeds; ++i) {
      const uint32_t seed = 7000 + static_cast<uint32_t>(i) * 13;
      TPlan fast, plain;
      GeneratePlan(fast, gc.works + i % 17, seed, gc.shape);
      if (gc.vary) Vary(fast, seed);
      OpenGaps(fast, gc.every, gc.days, seed);
      CopyPlan(fast, plain);
      ScheduleResult a = ComputeSchedule(fast);
      ScheduleResult b = oracle::ComputeSchedule(plain);
      ExpectAgree(fast, plain, a, b, std::string(gc.name) + " seed " + std::to_string(seed));
      if (::testing::Test::HasFailure()) return;
    }
}

// Every round recomputed in part gives exactly what the full recomputation
// gives from the same plan (fields, node and work order, runtime lists),
// round by round: a difference that later rounds happen to hide is caught
// here, where the final comparison with the plain computation cannot see it.
TEST(Differential, PartRoundsMatchFullRounds) {
  static const GapCase kCases[] = {
      {"fresh plans", 400, 4, 0, 0, false},
      {"fresh plans, rest days, narrow days, view 2, components", 150, 12, 0, 0, true},
      {"dense small gaps", 80, 40, 3, 1, false},
      {"chains of gaps with constraints", 90, 40, 4, 3, true},
      {"every node", 40, 40, 1, 2, false},
      {"one-day gaps onto busy days", 150, 12, 5, 1, true},
      // Gaps that reach the last node: the project end moves round after
      // round, planned and forced starts fall back as it shrinks.
      {"generated gaps", 120, 16, 0, 0, false, PlanShape::Gaps},
      {"generated gaps, varied", 120, 16, 0, 0, true, PlanShape::Gaps},
      {"chain", 150, 12, 0, 0, false, PlanShape::Chain},
      {"chain with gaps opened", 90, 12, 7, 2, true, PlanShape::Chain},
      // Rest days: the pushes of the node adjustment made in part.
      {"rest days", 150, 16, 0, 0, false, PlanShape::RestDays},
      {"rest days with gaps opened", 90, 16, 4, 2, false, PlanShape::RestDays},
      {"rest days, varied", 120, 12, 5, 1, true, PlanShape::RestDays},
      // Nodes joining days that hold clusters of same-day dummies: the
      // order within such a day changes for nodes that stayed on it.
      {"same-day dummy clusters with gaps opened", 160, 12, 6, 1, false, PlanShape::Dummies},
      // Many works leaving and entering the same nodes change their start
      // or finish in one round.
      {"wide stages with gaps opened", 4500, 2, 1, 2, false, PlanShape::Wide},
      // Many ends: pulling the final node often makes another end the last
      // node.
      {"layered", 300, 10, 0, 0, false, PlanShape::Layered},
      {"layered, varied", 200, 10, 0, 0, true, PlanShape::Layered},
      // Nodes with many in-works: their largest finish and the end gaps of
      // their in-works are kept from round to round, and works are walked
      // and pulled into and out of them.
      {"hub with gaps opened", 400, 6, 3, 2, false, PlanShape::Hub},
      {"hub with gaps opened, varied", 300, 6, 2, 4, true, PlanShape::Hub},
      {"layered with gaps opened", 700, 4, 4, 3, true, PlanShape::Layered},
  };
  PartRoundGuard guard;
  for (const GapCase& gc : kCases) {
    const int roundsBefore = guard.check.rounds;
    for (int i = 0; i < gc.seeds; ++i) {
      const uint32_t seed = 9100 + static_cast<uint32_t>(i) * 7;
      TPlan plan;
      GeneratePlan(plan, gc.works + i % 13, seed, gc.shape);
      if (gc.vary) Vary(plan, seed);
      if (gc.every > 0) OpenGaps(plan, gc.every, gc.days, seed);
      ComputeSchedule(plan);
      EXPECT_EQ(guard.check.differences, 0) << gc.name << " seed " << seed;
      if (::testing::Test::HasFailure()) return;
    }
    // The case reached the rounds recomputed in part.
    EXPECT_GT(guard.check.rounds, roundsBefore) << gc.name;
  }
}

// Layered plans where every work counts rest days and Saturdays and Sundays
// are off, as a planner's plan of another source may be: the rounds that
// push move most of the plan, and one node is often reached by several
// pushes of a round. Small plans against the plain computation, larger ones
// round by round against the full recomputation.
void WeekendsOffForEveryWork(TPlan& plan) {
  const int saturday = TRestCalendar::IndexOf(2024, 3, 2);
  for (int i = saturday; i + 1 < kCalendarDays; i += 7) plan.Calendar.Days[i] = plan.Calendar.Days[i + 1] = 1;
  for (auto& w : plan.Works) w->Holiday = true;
}

TEST(Differential, LayeredWithWeekendsOff) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    TPlan fast, plain;
    GeneratePlan(fast, 40 + static_cast<int>(seed * 53 % 160), seed, PlanShape::Layered);
    WeekendsOffForEveryWork(fast);
    if (seed % 4 == 0) OpenGaps(fast, 4, 3, seed);
    CopyPlan(fast, plain);
    ScheduleResult a = ComputeSchedule(fast);
    ScheduleResult b = oracle::ComputeSchedule(plain);
    ExpectAgree(fast, plain, a, b, "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
  PartRoundGuard guard;
  for (uint32_t seed : {21u, 22u, 23u}) {
    TPlan plan;
    GeneratePlan(plan, 600, seed, PlanShape::Layered);
    WeekendsOffForEveryWork(plan);
    ComputeSchedule(plan);
    EXPECT_EQ(guard.check.differences, 0) << "seed " << seed;
  }
  EXPECT_GT(guard.check.rounds, 0);
}

// Adds `count` zero-day dummies drawn backwards in time: from a node in the
// middle of the plan to a new node some days earlier, which leads on to the
// last node (no loop: nothing leads from the new node back).
void AddBackwardDummies(TPlan& plan, int count, uint32_t seed) {
  LinkPlan(plan);
  const std::size_t n = plan.Nodes.size();
  if (n < 4) return;
  TNodeRec* last = plan.Nodes.back().get();
  uint16_t nodeId = 0, workId = 0;
  for (const auto& nd : plan.Nodes) nodeId = std::max(nodeId, nd->NodeID);
  for (const auto& w : plan.Works) workId = std::max(workId, w->WorkID);
  auto dummy = [&](const TNodeRec* from, const TNodeRec* to) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = ++workId;
    w->WorkName = "虚工作";
    w->WorkType = kDummyWork;
    w->Rate = -1;
    w->StartNode = from->NodeID;
    w->EndNode = to->NodeID;
    w->StartNodeTime = w->CalStart = w->CalEnd = from->NodeTime;
    w->EndNodeTime = to->NodeTime;
    w->VertPos = w->VertPos1 = from->VertPos;
    w->VertPos2 = to->VertPos;
  };
  for (int k = 0; k < count; ++k) {
    const TNodeRec* from = plan.Nodes[n / 3 + (seed * 7 + k * 131) % (n / 2)].get();
    if (from == last || from->NodeTime < 2) continue;
    TNodeRec* to = plan.AddNode();
    to->NodeID = ++nodeId;
    to->NodeTime = static_cast<uint16_t>(from->NodeTime - 1 - (seed + k) % from->NodeTime);
    to->VertPos = static_cast<uint16_t>(1 + k);
    dummy(from, to);
    dummy(to, last);
  }
  LinkPlan(plan);
}

// Works drawn backwards in time (a dummy from a later node to an earlier
// one): the passes skip them, and in the work order they come before the
// works they read. The picture keeps following the rounds on such plans:
// the same plans as the plain computation, and round by round the same as
// the full recomputation.
TEST(Differential, BackwardWorks) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    TPlan fast, plain;
    GeneratePlan(fast, 60 + static_cast<int>(seed * 37 % 200), seed,
                 seed % 2 ? PlanShape::Gaps : PlanShape::Default);
    if (seed % 3 == 0) Vary(fast, seed);
    AddBackwardDummies(fast, 1 + static_cast<int>(seed % 3), seed);
    CopyPlan(fast, plain);
    // Without the checks before computing, which would move the new nodes
    // later onto the finish of their dummies.
    CalcNodeTimes(fast);
    ScheduleResult a = CalcWorkTimes(fast);
    ScheduleResult b = oracle::ComputeSchedule(plain);
    ExpectAgree(fast, plain, a, b, "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
  PartRoundGuard guard;
  for (uint32_t seed : {3u, 4u, 7u, 8u}) {
    TPlan plan;
    GeneratePlan(plan, 700, seed, PlanShape::Gaps);
    AddBackwardDummies(plan, 3, seed);
    CalcNodeTimes(plan);
    CalcWorkTimes(plan);
    EXPECT_EQ(guard.check.differences, 0) << "seed " << seed;
    bool backward = false;
    for (const auto& w : plan.Works) backward |= w->StartNodeTime > w->EndNodeTime;
    EXPECT_TRUE(backward) << "seed " << seed;
    TPlan again;
    CopyPlan(plan, again);
    CalcNodeTimes(again);
    EXPECT_EQ(CalcWorkTimes(again).rounds, 0) << "seed " << seed;
    EXPECT_EQ(PlanDifferences(plan, again), "") << "seed " << seed;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(guard.check.rounds, 100);
}

// Appends a chain of `works` works after the last node, about one in four
// ending a few days after its work needs (and the last one with a gap as
// well, so that the final pull and the gap closing take turns).
void AppendChainWithGaps(TPlan& plan, int works, uint32_t seed) {
  LinkPlan(plan);
  uint16_t nodeId = 0, workId = 0;
  for (const auto& nd : plan.Nodes) nodeId = std::max(nodeId, nd->NodeID);
  for (const auto& w : plan.Works) workId = std::max(workId, w->WorkID);
  TNodeRec* at = plan.Nodes.back().get();
  for (int k = 0; k < works; ++k) {
    const uint32_t r = seed * 2654435761u + static_cast<uint32_t>(k) * 40503u;
    const int rt = static_cast<int>(r % 3);
    const int gap = (k == works - 1 || (r >> 8) % 4 == 0) ? 1 + static_cast<int>((r >> 12) % 3) : 0;
    TNodeRec* next = plan.AddNode();
    next->NodeID = ++nodeId;
    next->NodeTime = static_cast<uint16_t>(at->NodeTime + rt + gap);
    next->VertPos = at->VertPos;
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = ++workId;
    w->WorkName = "工作";
    w->WorkType = rt == 0 ? kDummyWork : kRealWork;
    w->Rate = -1;
    w->RunTime = static_cast<uint16_t>(rt);
    w->StartNode = at->NodeID;
    w->EndNode = next->NodeID;
    w->StartNodeTime = w->CalStart = at->NodeTime;
    w->CalEnd = static_cast<uint16_t>(at->NodeTime + rt);
    w->EndNodeTime = next->NodeTime;
    w->VertPos = w->VertPos1 = w->VertPos2 = at->VertPos;
    at = next;
  }
  LinkPlan(plan);
}

// A plain tail of the plan (one work after another up to the last node)
// with many gaps: its rounds (gap closings and final pulls taking turns)
// are made in one move. The same plans and round counts as the plain
// computation: tails after branching plans (with gaps, sinks and planned or
// forced starts before the tail), long chains with gaps opened, rest days.
TEST(Differential, TailGapsInOneMove) {
  for (uint32_t seed = 1; seed <= 15; ++seed) {
    TPlan fast, plain;
    if (seed % 3 == 0) {
      GeneratePlan(fast, 60 + static_cast<int>(seed * 13 % 60), seed, PlanShape::Chain);
      OpenGaps(fast, 2 + static_cast<int>(seed % 5), 1 + static_cast<int>(seed % 3), seed);
    } else {
      GeneratePlan(fast, 20 + static_cast<int>(seed * 7 % 60), seed,
                   seed % 3 == 1 ? PlanShape::Gaps : PlanShape::Default);
      AppendChainWithGaps(fast, 30 + static_cast<int>(seed * 11 % 40), seed);
    }
    if (seed % 4 == 0) Vary(fast, seed);
    CopyPlan(fast, plain);
    ScheduleResult a = ComputeSchedule(fast);
    ScheduleResult b = oracle::ComputeSchedule(plain);
    ExpectAgree(fast, plain, a, b, "seed " + std::to_string(seed));
    TPlan again;
    CopyPlan(fast, again);
    EXPECT_EQ(ComputeSchedule(again).rounds, 0) << "seed " << seed;
    if (::testing::Test::HasFailure()) return;
  }
}

// More than 32767 nodes: codes wrap to negative numbers in 16 bits, so the
// works ending at the later nodes come first in the work order and read
// neighbours that are recomputed after them. Every round recomputed in part
// (gaps opened across the plan, some near the place where the codes wrap)
// gives what the full recomputation gives, and the result is stable. (The
// plain computation is too slow for plans of this size.)
TEST(Differential, WrappedCodesRoundByRound) {
  TPlan plan;
  GeneratePlan(plan, 37000, 77);
  ComputeSchedule(plan);
  ASSERT_GT(plan.Nodes.size(), 32768u);
  // A gap early in the plan and one just before the place where the codes
  // wrap (nodes 2,701 and 32,701).
  for (uint32_t seed : {2700u}) {
    OpenGaps(plan, 30000, 2, seed);
    {
      PartRoundGuard guard;
      ComputeSchedule(plan);
      EXPECT_EQ(guard.check.differences, 0) << "seed " << seed;
      EXPECT_GT(guard.check.rounds, 0) << "seed " << seed;
    }
    TPlan again;
    CopyPlan(plan, again);
    EXPECT_EQ(ComputeSchedule(again).rounds, 0) << "seed " << seed;
    EXPECT_EQ(PlanDifferences(plan, again), "") << "seed " << seed;
  }
}

// Plans as another program or a hand edit may leave them: nodes drawn
// earlier or later than their works need, durations and start constraints
// changed after the last computation, rows moved, lists in any order, stray
// dummies between any two nodes, rest days on some days and counted by
// some works. Through the checks (which move short nodes later) the fast
// and the plain computation must give the same status, rounds and plan.
void Disturb(TPlan& plan, uint32_t seed) {
  std::mt19937 rnd(seed);
  auto chance = [&](int percent) { return static_cast<int>(rnd() % 100) < percent; };
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(rnd() % static_cast<uint32_t>(hi - lo + 1)); };
  if (chance(40)) {
    const int saturday = TRestCalendar::IndexOf(2024, 3, 2);
    const bool weekends = chance(50);
    for (int i = saturday; i < kCalendarDays && i < saturday + 400; ++i)
      if (weekends ? (i - saturday) % 7 < 2 : chance(20)) plan.Calendar.Days[i] = 1;
    const int counting = range(0, 100);
    for (auto& w : plan.Works) w->Holiday = chance(counting);
  }
  const int nodes = static_cast<int>(plan.Nodes.size()), works = static_cast<int>(plan.Works.size());
  if (chance(40))
    for (int k = range(1, std::max(1, nodes / 5)); k > 0; --k) {
      TNodeRec& nd = *plan.Nodes[rnd() % nodes];
      nd.NodeTime = static_cast<uint16_t>(std::max(0, nd.NodeTime + range(-3, 6)));
    }
  if (chance(30))
    for (int k = std::max(1, works / 8); k > 0; --k) {
      Twork& w = *plan.Works[rnd() % works];
      (chance(50) ? w.PlanStart : w.ForceStart) = static_cast<uint16_t>(std::max(0, w.CalStart + range(-2, 4)));
    }
  if (chance(30))
    for (int k = std::max(1, works / 6); k > 0; --k) {
      Twork& w = *plan.Works[rnd() % works];
      if (w.WorkType == kRealWork) w.RunTime = static_cast<uint16_t>(range(1, 12));
    }
  if (chance(25))
    for (int k = std::max(1, nodes / 4); k > 0; --k) plan.Nodes[rnd() % nodes]->VertPos = static_cast<uint16_t>(range(1, 30));
  if (chance(20)) std::shuffle(plan.Nodes.begin(), plan.Nodes.end(), rnd);
  if (chance(20)) std::shuffle(plan.Works.begin(), plan.Works.end(), rnd);
  if (chance(10) && works > 3) {
    const TNodeRec& from = *plan.Nodes[rnd() % nodes];
    const TNodeRec& to = *plan.Nodes[rnd() % nodes];
    uint16_t id = 0;
    for (const auto& w : plan.Works) id = std::max(id, w->WorkID);
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = static_cast<uint16_t>(id + 1);
    w->WorkType = kDummyWork;
    w->Rate = -1;
    w->StartNode = from.NodeID;
    w->EndNode = to.NodeID;
    w->StartNodeTime = w->CalStart = w->CalEnd = from.NodeTime;
    w->EndNodeTime = to.NodeTime;
    w->VertPos = w->VertPos1 = from.VertPos;
    w->VertPos2 = to.VertPos;
  }
}

// The plain computation behind the same checks as ComputeSchedule.
ScheduleResult PlainWithChecks(TPlan& plan) {
  const ScheduleResult check = CheckBeforeSchedule(plan);
  if (check.stopped()) return check;
  const ScheduleResult nodes = oracle::CalcNodeTimes(plan);
  if (nodes.status == ScheduleStatus::Empty) return nodes;
  return FinishSchedule(plan, check, oracle::CalcWorkTimes(plan));
}

TEST(Differential, DisturbedPlans) {
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    const auto shape = static_cast<PlanShape>(seed % PlanShapeNames().size());
    TPlan fast, plain;
    GeneratePlan(fast, 2 + static_cast<int>(seed * 7919 % 60), seed, shape);
    Disturb(fast, seed);
    LinkPlan(fast);  // as reading a plan file leaves it (CopyPlan links the copy)
    CopyPlan(fast, plain);
    const ScheduleResult a = ComputeSchedule(fast);
    const ScheduleResult b = PlainWithChecks(plain);
    EXPECT_EQ(a.Message(), b.Message()) << "seed " << seed;
    ExpectAgree(fast, plain, a, b, PlanShapeNames()[static_cast<int>(shape)] + " seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
}

// The same kind of plans round by round against the full recomputation.
// Seed 40271 never settles: each round pulls the final node earlier and the
// rest days of a work into it push it back to its day, so neither its day
// nor the project end changes while the pull has set its in-works' end days.
TEST(Differential, DisturbedPlansRoundByRound) {
  PartRoundGuard guard;
  for (uint32_t seed = 40200; seed <= 40300; ++seed) {
    const auto shape = static_cast<PlanShape>(seed % PlanShapeNames().size());
    TPlan plan;
    GeneratePlan(plan, 2 + static_cast<int>(seed * 7919 % 60), seed, shape);
    Disturb(plan, seed);
    LinkPlan(plan);
    ComputeSchedule(plan);
    EXPECT_EQ(guard.check.differences, 0) << "seed " << seed;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(guard.check.rounds, 100);
}

// A cut-down plan computed with every round in part checked against the
// full round, then against the plain computation.
void ExpectCutDownPlanAgrees(TPlan& fast) {
  LinkPlan(fast);
  TPlan plain;
  CopyPlan(fast, plain);
  ScheduleResult a;
  {
    PartRoundGuard guard;
    a = ComputeSchedule(fast);
    EXPECT_EQ(guard.check.differences, 0);
    EXPECT_GT(guard.check.rounds, 0);
  }
  const ScheduleResult p = PlainWithChecks(plain);
  ExpectAgree(fast, plain, a, p, "cut-down plan");
}

// A plan, cut down from a generated one, whose moves leave a node on a later
// day than the end of a milestone leaving it, where rest days count.
// Pushing in the last order meets the node before the milestone's end; the
// full adjustment, in the order of the new days, meets the end first. The
// round is computed in full then.
TEST(Differential, RestDayPushesAfterAWorkTurnedBackwards) {
  testing::PlanBuilder b;
  b.Node(1, 0, 1).Node(22, 7, 5).Node(44, 17, 19).Node(96, 26, 19).Node(106, 30, 19);
  b.Node(123, 36, 19).Node(162, 36, 19).Node(171, 37, 14).Node(174, 44, 19).Node(181, 119, 7);
  struct W {
    uint16_t id, from, to;
    uint8_t type;
    uint16_t run, cs, ce, snt, ent, force;
    bool holiday;
  };
  static const W kWorks[] = {
      {96, 44, 96, kRealWork, 9, 20, 23, 17, 26, 20, false},   {166, 123, 162, kMilestone, 0, 36, 36, 36, 36, 0, true},
      {180, 123, 174, kRealWork, 11, 36, 44, 36, 44, 0, true}, {124, 106, 123, kRealWork, 6, 30, 36, 30, 36, 0, true},
      {106, 96, 106, kRealWork, 4, 26, 30, 26, 30, 0, true},   {21, 1, 22, kRealWork, 4, 0, 4, 0, 7, 0, false},
      {65, 22, 44, kDummyWork, 0, 7, 7, 7, 17, 0, false},     {246, 171, 181, kDummyWork, 0, 37, 37, 37, 119, 0, false},
  };
  for (const W& x : kWorks) {
    Twork& w = b.Work(x.id, x.from, x.to, x.run, x.type);
    w.CalStart = x.cs;
    w.CalEnd = x.ce;
    w.StartNodeTime = x.snt;
    w.EndNodeTime = x.ent;
    w.ForceStart = x.force;
    w.Holiday = x.holiday;
  }
  TPlan& fast = b.plan();
  fast.Header.StartDate = "2024-03-01";
  fast.Header.ProjDays = 161;
  const int start = TRestCalendar::IndexOf(2024, 3, 1);
  for (int d : {2, 8, 9, 12, 13, 19, 23, 30, 36, 40, 42, 44, 47, 51, 53, 61, 86, 92, 95, 96, 103, 104, 105, 110})
    fast.Calendar.Days[start + d] = 1;
  ExpectCutDownPlanAgrees(fast);
}

// Rest-day pushes take nodes 36 and 40 (one row) to one day from a day the
// walk had changed. Which of them comes first there is their order on that
// day as the walk left it; their places before the round give the other
// order.
TEST(Differential, PushedNodesKeepTheOrderTheWalkGaveThem) {
  testing::PlanBuilder b;
  static const uint16_t kNodes[][3] = {
      {1, 0, 1},   {5, 0, 2},   {7, 20, 3},  {9, 20, 3},  {11, 20, 3}, {15, 36, 3}, {17, 55, 3},
      {20, 22, 1}, {21, 63, 3}, {22, 50, 2}, {23, 36, 3}, {25, 60, 3}, {28, 66, 1}, {29, 65, 1},
      {30, 70, 2}, {31, 40, 1}, {33, 69, 3}, {36, 85, 1}, {37, 66, 1}, {39, 59, 1}, {40, 85, 1},
  };
  for (const auto& [id, day, row] : kNodes) b.Node(id, day, row);
  struct W {
    uint16_t id, from, to;
    uint8_t type;
    uint16_t run;
    bool holiday;
  };
  static const W kWorks[] = {
      {7, 5, 7, kRealWork, 20, false},    {9, 1, 9, kRealWork, 17, true},     {18, 7, 15, kRealWork, 16, false},
      {19, 9, 15, kDummyWork, 0, false},  {21, 15, 17, kRealWork, 19, true},  {25, 11, 20, kRealWork, 2, false},
      {28, 15, 22, kRealWork, 14, false}, {33, 22, 25, kRealWork, 10, true},  {37, 25, 28, kRealWork, 6, true},
      {39, 25, 29, kRealWork, 3, false},  {40, 20, 29, kDummyWork, 0, false}, {41, 21, 30, kRealWork, 7, true},
      {42, 23, 31, kRealWork, 4, true},   {45, 29, 33, kRealWork, 4, false},  {49, 33, 36, kRealWork, 16, false},
      {50, 30, 36, kDummyWork, 0, false}, {51, 29, 37, kDummyWork, 0, false}, {52, 28, 37, kDummyWork, 0, false},
      {55, 31, 39, kRealWork, 19, false}, {56, 39, 40, kRealWork, 4, true},   {57, 33, 40, kRealWork, 16, false},
      {62, 17, 21, kRealWork, 8, false},
  };
  for (const W& x : kWorks) b.Work(x.id, x.from, x.to, x.run, x.type).Holiday = x.holiday;
  TPlan& fast = b.plan();
  fast.Header.StartDate = "2024-03-01";
  fast.Header.ProjDays = 12;
  // Weekends off.
  for (int d = TRestCalendar::IndexOf(2024, 3, 2); d + 1 < kCalendarDays; d += 7)
    fast.Calendar.Days[d] = fast.Calendar.Days[d + 1] = 1;
  ExpectCutDownPlanAgrees(fast);
}

// The computation run again on its own result changes nothing.
TEST(Differential, RecomputingIsStable) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    TPlan plan, again;
    GeneratePlan(plan, 5 + static_cast<int>(seed % 90), seed);
    Vary(plan, seed);
    ComputeSchedule(plan);
    CopyPlan(plan, again);
    ScheduleResult r = ComputeSchedule(again);
    EXPECT_EQ(r.rounds, 0) << "seed " << seed;
    EXPECT_EQ(PlanDifferences(plan, again), "") << "seed " << seed;
  }
}

// The shift walk alone, both ways, on computed plans.
TEST(Differential, ShiftWalk) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    TPlan fast, plain;
    GeneratePlan(fast, 10 + static_cast<int>(seed % 80), seed);
    ComputeSchedule(fast);
    CopyPlan(fast, plain);
    ComputeSchedule(plain);  // same links and scratch values as `fast`
    const std::size_t k = seed % fast.Works.size();
    const int days = static_cast<int>(seed % 9) - 4;
    for (TPlan* p : {&fast, &plain})
      for (auto& n : p->Nodes) n->Visited = false;
    ShiftChain c1, c2;
    Twork& w1 = *fast.Works[k];
    Twork& w2 = *plain.Works[k];
    w1.RunTime = w2.RunTime = static_cast<uint16_t>(std::max(0, w1.RunTime + days));
    ShiftChainWalk(fast, w1, days, c1);
    oracle::ShiftChainWalk(plain, w2, days, c2);
    EXPECT_EQ(c1.pushOn, c2.pushOn);
    EXPECT_EQ(PlanDifferences(fast, plain), "") << "seed " << seed;
  }
}

// A stage of many parallel works between two nodes, the longest anywhere in
// the list (often near its front) and ties among the others, with the nodes
// around it drawn late: the walk goes on from the work it takes first
// (smallest total float, then finish), and the first other work into the
// end node decides whether it pushes on.
// Computed and walked in both directions, against the plain walk.
TEST(Differential, ParallelWorksWalkedFromTheFirstInOrder) {
  std::mt19937 rnd(31);
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const int width = 17 + pick(12);
    std::vector<int> rts(width);
    for (int& rt : rts) rt = 1 + pick(6);
    const int longest = pick(2) == 0 ? pick(3) : pick(width);  // often near the front
    rts[longest] = 8 + pick(3);
    if (pick(2) == 0) rts[pick(width)] = rts[longest];  // two critical works
    testing::PlanBuilder b;
    const int a = 4 + pick(3), bDay = a + rts[longest] + pick(3);
    b.Node(1, 0).Node(2, static_cast<uint16_t>(a)).Node(3, static_cast<uint16_t>(bDay));
    b.Node(4, static_cast<uint16_t>(bDay + 2 + pick(3))).Node(5, static_cast<uint16_t>(1 + pick(3)), 2);
    b.Work(1, 1, 2, 4);
    if (pick(2) == 0)
      b.Work(2, 5, 3, static_cast<uint16_t>(1 + pick(4)));  // another way into the stage's end
    for (int k = 0; k < width; ++k) b.Work(static_cast<uint16_t>(3 + k), 2, 3, static_cast<uint16_t>(rts[k]));
    b.Work(static_cast<uint16_t>(3 + width), 3, 4, 2);
    b.Work(static_cast<uint16_t>(4 + width), 1, 5, 1);
    TPlan& drawn = b.Done();
    TPlan fast, plain;
    CopyPlan(drawn, fast);
    CopyPlan(drawn, plain);
    const ScheduleResult rf = ComputeSchedule(fast);
    const ScheduleResult rp = oracle::ComputeSchedule(plain);
    ExpectAgree(fast, plain, rf, rp, "round " + std::to_string(round));
    // The walk itself, from the stage's first node, later and earlier.
    const int days = pick(7) - 3;
    for (TPlan* p : {&fast, &plain})
      for (auto& n : p->Nodes) n->Visited = false;
    ShiftChain c1, c2;
    ShiftChainWalk(fast, *fast.FindWork(1), days, c1);
    oracle::ShiftChainWalk(plain, *plain.FindWork(1), days, c2);
    EXPECT_EQ(c1.pushOn, c2.pushOn) << "round " << round;
    EXPECT_EQ(PlanDifferences(fast, plain), "") << "round " << round << ", " << days << " days";
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace varuno
