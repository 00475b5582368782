// Same-day path answers read off the walk back from the target, against the
// plain node search.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "schedule/daypaths.h"
#include "schedule/samedaypaths.h"
#include "schedule/steps.h"

namespace varuno {
namespace {

// A small graph of nodes and works, searched both ways.
struct Graph {
  std::vector<std::unique_ptr<TNodeRec>> nodes;
  std::vector<std::unique_ptr<Twork>> works;
  std::vector<const TNodeRec*> byId = std::vector<const TNodeRec*>(65536, nullptr);

  void Node(int day) {
    auto n = std::make_unique<TNodeRec>();
    n->NodeID = static_cast<uint16_t>(nodes.size() + 1);
    n->NodeTime = static_cast<uint16_t>(day);
    byId[n->NodeID] = n.get();
    nodes.push_back(std::move(n));
  }
  // A work from node place a to node place b; b < 0: to a node that is missing.
  void Work(int a, int b, int endTime) {
    auto w = std::make_unique<Twork>();
    w->StartNode = nodes[a]->NodeID;
    w->EndNode = b >= 0 ? nodes[b]->NodeID : uint16_t(60000);
    w->EndNodeTime = static_cast<uint16_t>(endTime);
    nodes[a]->OutWorks.push_back(w.get());
    works.push_back(std::move(w));
  }

  // The works as the fast answers read them.
  struct Flat {
    std::vector<uint32_t> first;
    std::vector<PathEdge> edges;
    std::vector<int32_t> dayOf;
  };
  Flat Flatten() const {
    const int count = static_cast<int>(nodes.size());
    Flat f;
    f.first.assign(count + 1, 0);
    f.dayOf.resize(count);
    for (int i = 0; i < count; ++i) {
      f.first[i] = static_cast<uint32_t>(f.edges.size());
      f.dayOf[i] = nodes[i]->NodeTime;
      for (const Twork* w : nodes[i]->OutWorks)
        f.edges.push_back({w->EndNodeTime, w->EndNode, w->EndNode <= count ? int(w->EndNode) - 1 : -1});
    }
    f.first[count] = static_cast<uint32_t>(f.edges.size());
    return f;
  }

  // Every same-day pair: the fast answer, where it gives one, must be the
  // plain search's. Returns how many pairs it answered.
  int Check(int day, const std::string& what) const {
    const int count = static_cast<int>(nodes.size());
    const Flat f = Flatten();
    SameDayPaths fast(f.first, f.edges, f.dayOf);
    int answered = 0;
    for (int t = 0; t < count; ++t)
      for (int q = 0; q < count; ++q) {
        if (nodes[q]->NodeTime != day || nodes[t]->NodeTime != day) continue;
        const int got = fast.Answer(q, t, day);
        if (got < 0) continue;
        ++answered;
        const bool plain = PathExistsIndexed(byId, nodes[q].get(), day, nodes[t].get());
        EXPECT_EQ(got == 1, plain) << what << ": from node " << q + 1 << " to node " << t + 1;
        if ((got == 1) != plain) return answered;
      }
    return answered;
  }
};

// Random graphs with loops: most nodes on day 5, some on day 9 (works there
// end after the bound), a few on day 2 (works there lead back), some works
// to a missing node. The fast answers must match every time.
TEST(SameDayPaths, MatchesThePlainSearchOnRandomGraphsWithLoops) {
  std::mt19937 rnd(20261213);
  int answered = 0, pairs = 0;
  for (int round = 0; round < 40000; ++round) {
    Graph g;
    const int n = 2 + static_cast<int>(rnd() % 8);
    for (int i = 0; i < n; ++i) {
      const unsigned r = rnd() % 10;
      g.Node(r < 7 ? 5 : r < 9 ? 9 : 2);
    }
    for (int a = 0; a < n; ++a) {
      const int m = static_cast<int>(rnd() % 4);
      for (int j = 0; j < m; ++j) {
        if (rnd() % 25 == 0) {
          g.Work(a, -1, 5);
          continue;
        }
        const int b = static_cast<int>(rnd() % n);
        // Now and then a work's own end day differs from its node's.
        const int endTime = rnd() % 20 == 0 ? 5 + int(rnd() % 3) - 1 : g.nodes[b]->NodeTime;
        g.Work(a, b, endTime);
      }
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) pairs += g.nodes[i]->NodeTime == 5 && g.nodes[j]->NodeTime == 5;
    answered += g.Check(5, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
  // Most pairs are answered without a search (else the cut is useless).
  EXPECT_GT(answered, pairs / 2);
}

// A loop of dummies on one day, entered from a node of an earlier day and
// left by a work to a later one: every pair is answered without a search,
// whichever of the two works of the leaving node comes first.
TEST(SameDayPaths, LoopOnOneDayIsAnsweredWithoutSearches) {
  for (bool loopWorkFirst : {true, false})
    for (int size : {2, 3, 50}) {
      Graph g;
      g.Node(0);  // place 0: the start
      for (int i = 0; i < size; ++i) g.Node(4);
      g.Node(9);  // the end
      g.Work(0, 1, 4);
      for (int i = 1; i < size; ++i) g.Work(i, i + 1, 4);
      const int last = size, end = size + 1;
      if (loopWorkFirst) g.Work(last, 1, 4);
      g.Work(last, end, 9);
      if (!loopWorkFirst) g.Work(last, 1, 4);
      const int answered = g.Check(4, "loop of " + std::to_string(size));
      EXPECT_EQ(answered, size * size)
          << size << (loopWorkFirst ? " loop work first" : " leaving work first");
    }
}

// A search that loses an answer and searches on can end false although the
// target can be reached along works that count. From node 5 towards node 3:
// node 5 first goes to node 4, whose one looked-at work leads to node 1;
// node 1 finds node 3, but node 4's next work ends past the bound, so node 4
// answers false. On the way node 2 (whose way on is node 1, then on the
// path) was answered false and kept so; node 5's next work leads to node 2
// and the search ends false, though 5 -> 2 -> 1 -> 3 is a way. Such searches
// are left to the plain search.
TEST(SameDayPaths, SearchesThatCanLoseAnAnswerAreLeftToTheSearch) {
  Graph g;
  for (int i = 0; i < 5; ++i) g.Node(3);
  g.Node(8);
  g.Work(0, 1, 3);  // 1 -> 2
  g.Work(0, 2, 3);  // 1 -> 3
  g.Work(1, 0, 3);  // 2 -> 1
  g.Work(3, 0, 3);  // 4 -> 1, then past the bound
  g.Work(3, 5, 8);
  g.Work(3, 0, 3);
  g.Work(4, 4, 3);  // 5 -> 5
  g.Work(4, 3, 3);  // 5 -> 4
  g.Work(4, 1, 3);  // 5 -> 2
  EXPECT_FALSE(PathExistsIndexed(g.byId, g.nodes[4].get(), 3, g.nodes[2].get()));
  const Graph::Flat f = g.Flatten();
  SameDayPaths fast(f.first, f.edges, f.dayOf);
  EXPECT_EQ(fast.Answer(4, 2, 3), -1);
  EXPECT_EQ(fast.Answer(2, 0, 3), 0);  // node 3 leads nowhere
  g.Check(3, "losing node");
  // The spread list's path test gives the plain answer here too.
  DayPaths paths(g.nodes, g.byId);
  paths.Aim(g.nodes[2].get(), 3);
  EXPECT_FALSE(paths.From(g.nodes[4]->NodeID));
  EXPECT_TRUE(paths.From(g.nodes[1]->NodeID));
}

}  // namespace
}  // namespace varuno
