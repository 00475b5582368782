// Finding the members of a component from any one of them.
#include <gtest/gtest.h>

#include "model/components.h"
#include "model/plan.h"

namespace varuno {
namespace {

// Nodes 1..5 in a row; works 1-2, 2-3, 3-4 form a component, 4-5 does not.
struct ChainPlan {
  TPlan plan;
  std::vector<Twork*> w;
  ChainPlan() {
    for (int i = 0; i < 5; ++i) plan.AddNode()->NodeID = i + 1;
    // Each row gives AsComponentA and AsComponentB for one work, so works 0 to 2 carry flags and
    // work 3 has none; the codes expected from ComponentCode below, 1, 3 and 2, equal 2*A+B for
    // these rows.
    const int code[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      Twork* x = plan.NewWork();
      x->StartNode = plan.Nodes[i]->NodeID;
      x->EndNode = plan.Nodes[i + 1]->NodeID;
      // Run times are 2, 3, 4 and 5 and starts are 0, 10, 20 and 30, so the three members last
      // 2+3+4 = 9 days.
      x->RunTime = 2 + i;
      x->CalStart = 10 * i;
      x->AsComponentA = code[i][0];
      x->AsComponentB = code[i][1];
      w.push_back(x);
    }
    // Called only after every node and work is filled in, so the links it builds take in all four
    // works.
    LinkPlan(plan);
  }
};

TEST(Components, EveryMemberFindsTheWholeChainInOrder) {
  ChainPlan p;
  for (int i = 0; i < 3; ++i) {
    // Each of the three members, used as the starting work, must yield the same list in chain
    // order.
    const auto members = GetComponentWorks(*p.w[i], p.plan.Works.size());
    ASSERT_EQ(members.size(), 3u) << "from member " << i;
    EXPECT_EQ(members[0], p.w[0]);
    EXPECT_EQ(members[2], p.w[2]);
  }
  // A work with neither flag set yields no members, not a list holding itself.
  EXPECT_TRUE(GetComponentWorks(*p.w[3], p.plan.Works.size()).empty());
  const auto members = GetComponentWorks(*p.w[1], 10);
  EXPECT_EQ(ComponentDuration(members), 2 + 3 + 4);
  // With starts 0, 10 and 20, direction -1 picks the member starting first and 1 the one starting
  // last.
  EXPECT_EQ(ComponentEdgeMember(members, -1), p.w[0]);
  EXPECT_EQ(ComponentEdgeMember(members, 1), p.w[2]);
  EXPECT_EQ(ComponentCode(*p.w[0]), 1);
  EXPECT_EQ(ComponentCode(*p.w[1]), 3);
  EXPECT_EQ(ComponentCode(*p.w[2]), 2);
}

TEST(Components, EqualStartsTakeTheLaterMember) {
  ChainPlan p;
  // With every start on day 5, both directions fall on w[2], the last member in chain order.
  for (Twork* x : p.w) x->CalStart = 5;
  const auto members = GetComponentWorks(*p.w[0], 10);
  EXPECT_EQ(ComponentEdgeMember(members, -1), p.w[2]);
  EXPECT_EQ(ComponentEdgeMember(members, 1), p.w[2]);
}

TEST(Components, DamagedFlagsForALoopDoNotHang) {
  // Two works joined both ways with every flag set: a cycle of members.
  TPlan plan;
  plan.AddNode()->NodeID = 1;
  plan.AddNode()->NodeID = 2;
  Twork* a = plan.NewWork();
  Twork* b = plan.NewWork();
  a->StartNode = b->EndNode = plan.Nodes[0]->NodeID;
  a->EndNode = b->StartNode = plan.Nodes[1]->NodeID;
  a->AsComponentA = a->AsComponentB = b->AsComponentA = b->AsComponentB = 1;
  LinkPlan(plan);
  const auto members = GetComponentWorks(*a, plan.Works.size());
  // Every flag is set on both works, so the members form a cycle; the lookup must still return,
  // with no more than the two works.
  EXPECT_LE(members.size(), 2u);
}

}  // namespace
}  // namespace varuno
