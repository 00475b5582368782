// The arrow network drawn from a schedule table: the precedence it shows, its
// dummies, its rows and its times.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "interchange/interchange.h"
#include "interchange/network.h"
#include "schedule/schedule.h"
#include "tabletools.h"

namespace varuno {
namespace {

using testing::TableShape;

TTableWork Work(const std::string& code, int days, std::vector<std::string> preds = {}) {
  TTableWork w;
  w.code = code;
  w.name = "工作" + code;
  w.duration = days;
  w.milestone = days == 0;
  w.place = "第" + code + "行";
  for (auto& p : preds) {
    TTableLink l;
    const auto plus = p.find('+');
    l.code = p.substr(0, plus);
    if (plus != std::string::npos) l.lag = std::stoi(p.substr(plus + 1));
    w.preds.push_back(l);
  }
  return w;
}

TScheduleTable Table(std::vector<TTableWork> works) {
  TScheduleTable t;
  t.projectName = "测试";
  t.startDate = "2025-03-01";
  t.works = std::move(works);
  return t;
}

int Count(const TPlan& plan, uint8_t type) {
  int n = 0;
  for (const auto& w : plan.Works) n += w->WorkType == type;
  return n;
}

// Everything a drawn network must be, checked on one plan.
void ExpectSoundNetwork(const TScheduleTable& table, const TPlan& plan) {
  const auto works = testing::PlanWorksOf(plan, table);
  for (std::size_t i = 0; i < works.size(); ++i) ASSERT_NE(works[i], nullptr) << table.works[i].code;
  // Precedence between works, through any chain of links.
  const auto want = testing::TableClosure(table), got = testing::PlanClosure(plan, table);
  for (std::size_t i = 0; i < works.size(); ++i)
    ASSERT_EQ(got[i], want[i]) << "works before " << table.works[i].code;
  EXPECT_EQ(testing::RedundantDummies(plan), std::vector<uint16_t>{});
  // One start node and one end node (milestone flags aside).
  std::map<uint16_t, int> in, out, other;
  for (const auto& w : plan.Works) {
    if (w->WorkType == kMilestone) continue;
    ++out[w->StartNode];
    ++in[w->EndNode];
    ++other[w->StartNode], ++other[w->EndNode];
  }
  int starts = 0, ends = 0;
  for (const auto& n : plan.Nodes) {
    if (!other[n->NodeID]) continue;
    starts += in[n->NodeID] == 0;
    ends += out[n->NodeID] == 0;
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  // Codes grow along every arrow; no two works meet on a row.
  for (const auto& w : plan.Works) ASSERT_LT(w->StartNodeCode, w->EndNodeCode) << "work " << w->WorkID;
  const auto conflicts = testing::RowConflicts(plan);
  EXPECT_TRUE(conflicts.empty()) << conflicts.size() << " conflicts, first: " << conflicts.front();
  // Times as a plain forward pass over the table gives them. The computed
  // start is that; the earliest start read off the nodes leaves planned
  // starts out, so it is compared on tables without them.
  std::vector<int> es, ef;
  testing::ForwardPass(table, es, ef);
  bool constrained = false;
  for (const auto& w : table.works) constrained |= w.startNoEarlier.has_value();
  for (std::size_t i = 0; i < works.size(); ++i) {
    ASSERT_EQ(works[i]->CalStart, es[i]) << table.works[i].code;
    ASSERT_EQ(works[i]->CalEnd, ef[i]) << table.works[i].code;
    if (!constrained) {
      ASSERT_EQ(works[i]->ES, es[i]) << table.works[i].code;
      ASSERT_EQ(works[i]->EF, ef[i]) << table.works[i].code;
    }
    EXPECT_EQ(works[i]->RunTime, table.works[i].milestone ? 0 : table.works[i].duration);
    EXPECT_EQ(works[i]->WorkType, table.works[i].milestone ? kMilestone : kRealWork);
  }
}

struct Shape {
  const char* name;
  TableShape shape;
};

class RandomTables : public ::testing::TestWithParam<Shape> {};

TEST_P(RandomTables, DrawnNetworkKeepsPrecedenceRowsAndTimes) {
  const TableShape shape = GetParam().shape;
  const uint32_t seeds = shape.works > 1000 ? 1 : 3;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const TScheduleTable table = testing::RandomTable(shape, seed);
    TPlan plan;
    TNetworkStats stats;
    std::string error;
    ASSERT_TRUE(BuildNetwork(table, plan, &stats, error)) << error;
    ExpectSoundNetwork(table, plan);
    EXPECT_EQ(Count(plan, kDummyWork), stats.dummies);
    EXPECT_LT(stats.dummies, stats.plainDummies);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomTables,
                         ::testing::Values(Shape{"Small", {60, 10, 5, 0, 8, true}},
                                           Shape{"Hundreds", {400, 10, 5, 0, 30, true}},
                                           Shape{"LagsAndMilestones", {300, 40, 15, 0, 20, true}},
                                           Shape{"Constraints", {300, 10, 5, 15, 30, true}},
                                           Shape{"WideLinks", {500, 5, 3, 0, 200, false}},
                                           Shape{"Thousands", {2500, 10, 5, 0, 40, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Classic shapes with a known least number of dummies.
TEST(Network, DummiesOnlyWherePrecedenceNeedsThem) {
  struct Case {
    const char* name;
    std::vector<TTableWork> works;
    int dummies;
  };
  const std::vector<Case> cases = {
      {"chain", {Work("1", 3), Work("2", 4, {"1"}), Work("3", 2, {"2"})}, 0},
      {"fork and join",
       {Work("1", 3), Work("2", 4, {"1"}), Work("3", 2, {"1"}), Work("4", 1, {"2", "3"})},
       1},
      // The N: C after A, D after A and B.
      {"N", {Work("1", 3), Work("2", 4), Work("3", 2, {"1"}), Work("4", 5, {"1", "2"})}, 1},
      // Two works with the same predecessors and successors: one dummy keeps
      // them apart.
      {"parallel", {Work("1", 3), Work("2", 4), Work("3", 2, {"1", "2"})}, 1},
      // C and D after A and B: one dummy parts A from B, one parts C from D
      // at the end node.
      {"shared predecessors",
       {Work("1", 3), Work("2", 5), Work("3", 2, {"1", "2"}), Work("4", 2, {"1", "2"})},
       2},
      // The X: C after A, D after A and B, E after B.
      {"X",
       {Work("1", 3), Work("2", 4), Work("3", 2, {"1"}), Work("4", 5, {"1", "2"}), Work("5", 1, {"2"})},
       2},
      // A closing milestone after one branch, another branch without
      // successors: the milestone's node is joined on to the end node.
      {"closing milestone", {Work("1", 3), Work("2", 4, {"1"}), Work("3", 9), Work("4", 0, {"2"})}, 1},
      // A link implied by others is dropped.
      {"implied link", {Work("1", 3), Work("2", 4, {"1"}), Work("3", 2, {"1", "2"})}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TScheduleTable table = Table(c.works);
    TPlan plan;
    std::string error;
    ASSERT_TRUE(BuildNetwork(table, plan, nullptr, error)) << error;
    EXPECT_EQ(Count(plan, kDummyWork), c.dummies);
    ExpectSoundNetwork(table, plan);
  }
}

TEST(Network, LagBecomesALagWorkAndMilestoneAFlag) {
  const TScheduleTable table =
      Table({Work("1", 3), Work("2", 4, {"1+2"}), Work("3", 0, {"2"}), Work("4", 5, {"3", "1+2"})});
  TPlan plan;
  std::string error;
  ASSERT_TRUE(BuildNetwork(table, plan, nullptr, error)) << error;
  ExpectSoundNetwork(table, plan);
  int lags = 0;
  for (const auto& w : plan.Works)
    if (w->WorkName == kLagWorkName) {
      ++lags;
      EXPECT_EQ(w->RunTime, 2);
      EXPECT_EQ(w->WorkType, kRealWork);
    }
  EXPECT_EQ(lags, 1);  // one lag work serves both links of 1 with lag 2
  const Twork* milestone = testing::PlanWorksOf(plan, table)[2];
  ASSERT_EQ(milestone->WorkType, kMilestone);
  // The flag hangs at the node where work 2 ends; its own node has no other work.
  const Twork* two = testing::PlanWorksOf(plan, table)[1];
  EXPECT_EQ(milestone->StartNode, two->EndNode);
  for (const auto& w : plan.Works) {
    if (w.get() != milestone) {
      EXPECT_NE(w->StartNode, milestone->EndNode);
    }
  }
}

TEST(Network, RefusesWhatItCannotDrawNamingTheRow) {
  struct Case {
    const char* name;
    std::vector<TTableWork> works;
    std::vector<std::string> mentions;
  };
  auto ss = [] {
    TTableWork w = Work("2", 3, {"1"});
    w.preds[0].type = LinkType::SS;
    return w;
  };
  auto lead = [] {
    TTableWork w = Work("2", 3, {"1"});
    w.preds[0].lag = -2;
    return w;
  };
  const std::vector<Case> cases = {
      {"start-to-start", {Work("1", 2), ss()}, {"第2行", "SS"}},
      {"negative lag", {Work("1", 2), lead()}, {"第2行", "-2"}},
      {"loop",
       {Work("1", 2, {"3"}), Work("2", 3, {"1"}), Work("3", 1, {"2"}), Work("4", 1)},
       {"循环", "第1行", "第2行", "第3行"}},
      {"self", {Work("1", 2, {"1"})}, {"循环", "第1行"}},
      {"missing predecessor", {Work("1", 2), Work("2", 2, {"9"})}, {"第2行", "“9”"}},
      {"repeated code", {Work("1", 2), Work("1", 3)}, {"第1行", "重复"}},
      {"empty", {}, {"没有工作"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlan plan;
    plan.Header.ProjName = "原来的";
    plan.AddWork()->WorkID = 77;
    std::string error;
    EXPECT_FALSE(BuildNetwork(Table(c.works), plan, nullptr, error));
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // The plan is as it was.
    ASSERT_EQ(plan.Works.size(), 1u);
    EXPECT_EQ(plan.Works[0]->WorkID, 77);
    EXPECT_EQ(plan.Header.ProjName, "原来的");
  }
}

TEST(Network, TooLargeATableIsRefusedBeforeAnythingIsBuilt) {
  std::vector<TTableWork> works;
  for (int i = 1; i <= 20001; ++i) works.push_back(Work(std::to_string(i), 1));
  TPlan plan;
  std::string error;
  EXPECT_FALSE(BuildNetwork(Table(works), plan, nullptr, error));
  EXPECT_NE(error.find("太大"), std::string::npos) << error;
  EXPECT_TRUE(plan.Works.empty());
}

TEST(Network, LoopMessageNamesOnlyTheWorksOnTheLoop) {
  TPlan plan;
  std::string error;
  EXPECT_FALSE(BuildNetwork(Table({Work("1", 2), Work("2", 3, {"1", "4"}), Work("3", 1, {"2"}),
                                   Work("4", 1, {"3"}), Work("5", 1, {"4"})}),
                            plan, nullptr, error));
  EXPECT_NE(error.find("第2行"), std::string::npos) << error;
  EXPECT_NE(error.find("第3行"), std::string::npos) << error;
  EXPECT_NE(error.find("第4行"), std::string::npos) << error;
  EXPECT_EQ(error.find("第1行"), std::string::npos) << error;
  EXPECT_EQ(error.find("第5行"), std::string::npos) << error;
}

TEST(Network, ComputationLeavesThePlacedPlanAsItIs) {
  // The node days are the earliest days, so computing again moves nothing.
  const TScheduleTable table = testing::RandomTable({300, 15, 5, 10, 20, true}, 9);
  TPlan plan;
  std::string error;
  ASSERT_TRUE(BuildNetwork(table, plan, nullptr, error)) << error;
  TPlan again;
  CopyPlan(plan, again);
  EXPECT_TRUE(ComputeSchedule(again).ok());
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i) {
    EXPECT_EQ(again.Nodes[i]->NodeTime, plan.Nodes[i]->NodeTime);
    EXPECT_EQ(again.Nodes[i]->VertPos, plan.Nodes[i]->VertPos);
  }
}

TEST(Network, TableToPlanToTableKeepsWorksAndPrecedence) {
  const TScheduleTable table = testing::RandomTable({400, 20, 8, 10, 25, true}, 4);
  TPlan plan;
  std::string error;
  ASSERT_TRUE(BuildNetwork(table, plan, nullptr, error)) << error;
  const TScheduleTable back = PlanToTable(plan);
  ASSERT_EQ(back.works.size(), table.works.size());
  std::map<std::string, const TTableWork*> byCode;
  for (const auto& w : back.works) byCode[w.code] = &w;
  for (const auto& w : table.works) {
    ASSERT_TRUE(byCode.count(w.code)) << w.code;
    const TTableWork& b = *byCode[w.code];
    EXPECT_EQ(b.name, w.name);
    EXPECT_EQ(b.duration, w.duration);
    EXPECT_EQ(b.milestone, w.milestone);
    EXPECT_EQ(b.startNoEarlier, w.startNoEarlier);
  }
  // The same closure and the same forward pass.
  std::vector<int> es1, ef1, es2, ef2;
  testing::ForwardPass(table, es1, ef1);
  testing::ForwardPass(back, es2, ef2);
  std::map<std::string, int> at;
  for (int i = 0; i < static_cast<int>(back.works.size()); ++i) at[back.works[i].code] = i;
  const auto c1 = testing::TableClosure(table), c2 = testing::TableClosure(back);
  for (int i = 0; i < static_cast<int>(table.works.size()); ++i) {
    const int j = at[table.works[i].code];
    EXPECT_EQ(es2[j], es1[i]) << table.works[i].code;
    std::set<std::string> a, b;
    for (int k : c1[i]) a.insert(table.works[k].code);
    for (int k : c2[j]) b.insert(back.works[k].code);
    EXPECT_EQ(a, b) << table.works[i].code;
  }
  // Drawn again, the table gives a network as sound as the first.
  TPlan second;
  ASSERT_TRUE(BuildNetwork(back, second, nullptr, error)) << error;
  ExpectSoundNetwork(back, second);
}

TEST(Network, AddingATableToAPlanKeepsBothAndPlacesItBelow) {
  const TScheduleTable first = testing::RandomTable({40, 10, 5, 0, 10, true}, 1);
  const TScheduleTable second = testing::RandomTable({30, 10, 5, 0, 10, true}, 2);
  TPlan plan, imported;
  std::string error;
  ASSERT_TRUE(BuildNetwork(first, plan, nullptr, error)) << error;
  ASSERT_TRUE(BuildNetwork(second, imported, nullptr, error)) << error;
  int rows = 0;
  for (const auto& n : plan.Nodes) rows = std::max<int>(rows, n->VertPos);
  const std::size_t works = plan.Works.size(), nodes = plan.Nodes.size();
  int lastId = 0;
  for (const auto& w : plan.Works) lastId = std::max<int>(lastId, w->WorkID);
  ASSERT_TRUE(AppendPlan(imported, plan, &error)) << error;
  EXPECT_EQ(plan.Works.size(), works + imported.Works.size());
  EXPECT_EQ(plan.Nodes.size(), nodes + imported.Nodes.size());
  std::set<int> ids;
  for (const auto& w : plan.Works) EXPECT_TRUE(ids.insert(w->WorkID).second);
  int firstImportedRow = 1 << 30;
  for (const auto& w : plan.Works)
    if (w->WorkID > lastId) firstImportedRow = std::min<int>(firstImportedRow, w->VertPos);
  EXPECT_GT(firstImportedRow, rows);
  EXPECT_TRUE(testing::RowConflicts(plan).empty());
}

}  // namespace
}  // namespace varuno
