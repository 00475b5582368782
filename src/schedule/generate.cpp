#include "schedule/generate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace varuno {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % uint64_t(hi - lo + 1)); }
  // True with probability percent / 1000.
  bool Chance(int perMille) { return static_cast<int>(Next() % 1000) < perMille; }

 private:
  uint64_t state_;
};

struct GenNode {
  TNodeRec* rec;
  int index;
  int outs = 0;
  bool leaf = false;  // a milestone's end: stays without successors
};

class Generator {
 public:
  Generator(TPlan& plan, int works, uint32_t seed) : plan_(plan), target_(std::max(works, 1)), rnd_(seed) {
    rows_ = std::clamp(target_ / 12 + 2, 3, 80);
    heads_.assign(rows_ + 1, -1);
  }

  void Run() {
    plan_.ClearWorksAndNodes();
    plan_.SpreadList.clear();
    plan_.Calendar = TRestCalendar{};
    plan_.Header = TProjectHeader{};
    plan_.Header.ProjName = "示例工程";
    plan_.Header.StartDate = "2024-03-01";
    plan_.Header.EndDate = "2024-03-01";
    plan_.Header.CalcEndDate = "2024-03-01";
    heads_[1] = NewNode(0, 1);
    int finalNode = -1;
    while (made_ < target_) {
      if (made_ + sinks_ - 1 >= target_ && sinks_ > 1) {
        if (finalNode < 0 || nodes_[finalNode].outs > 0) finalNode = LatestSink();
        CloseOneSink(finalNode);
        continue;
      }
      Step();
    }
  }

 private:
  int NewNode(int time, int row) {
    TNodeRec* n = plan_.AddNode();
    n->NodeID = static_cast<uint16_t>(nodes_.size() + 1);
    n->NodeCode = static_cast<int16_t>(n->NodeID);
    n->NodeTime = static_cast<uint16_t>(time);
    n->VertPos = static_cast<uint16_t>(row);
    nodes_.push_back({n, static_cast<int>(nodes_.size())});
    ++sinks_;
    return static_cast<int>(nodes_.size()) - 1;
  }

  Twork* NewWork(int from, int to, int type, int runTime, int row) {
    Twork* w = plan_.AddWork();
    ++made_;
    w->WorkID = static_cast<uint16_t>(made_);
    w->WorkCode = w->WorkID;
    w->WorkName = (type == kMilestone   ? "里程碑"
                   : type == kDummyWork ? "虚工作"
                                        : "工作") +
                  std::to_string(made_);
    w->WorkType = static_cast<uint8_t>(type);
    w->RunTime = static_cast<uint16_t>(runTime);
    w->Rate = -1;
    const TNodeRec* s = nodes_[from].rec;
    const TNodeRec* e = nodes_[to].rec;
    w->StartNode = s->NodeID;
    w->EndNode = e->NodeID;
    w->StartNodeTime = s->NodeTime;
    w->EndNodeTime = e->NodeTime;
    w->CalStart = s->NodeTime;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + runTime);
    w->VertPos = static_cast<uint16_t>(row);
    w->VertPos1 = s->VertPos;
    w->VertPos2 = e->VertPos;
    w->WorkLoad = std::to_string(rnd_.Range(0, 500));
    w->WorkLoadUnit = "m3";
    if (nodes_[from].outs++ == 0 && !nodes_[from].leaf) --sinks_;
    return w;
  }

  int LatestSink() const {
    int best = -1;
    for (const auto& n : nodes_)
      if (n.outs == 0 && !n.leaf && (best < 0 || n.rec->NodeTime >= nodes_[best].rec->NodeTime))
        best = n.index;
    return best;
  }

  void CloseOneSink(int finalNode) {
    for (const auto& n : nodes_) {
      if (n.outs != 0 || n.leaf || n.index == finalNode) continue;
      NewWork(n.index, finalNode, kDummyWork, 0, n.rec->VertPos);
      return;
    }
    sinks_ = 1;  // nothing left to close
  }

  // A recent node created after `after` that lies at `minTime` or later, in
  // another row than `row`; -1 when none of a few tries fits.
  int PickLaterNode(int after, int minTime, int row) {
    const int n = static_cast<int>(nodes_.size());
    for (int tries = 0; tries < 6; ++tries) {
      int k = n - 1 - rnd_.Range(0, std::min(40, n - 1));
      if (k <= after || nodes_[k].leaf) continue;
      const TNodeRec* e = nodes_[k].rec;
      if (e->NodeTime >= minTime && e->VertPos != row) return k;
    }
    return -1;
  }

  void Step() {
    const int row = rnd_.Range(1, rows_);
    int h = heads_[row];
    if (h < 0) {
      // Open the row from some node above it.
      int from = heads_[rnd_.Range(1, row)];
      if (from < 0) from = 0;
      int rt = rnd_.Range(1, 8);
      int to = NewNode(nodes_[from].rec->NodeTime + rt, row);
      NewWork(from, to, kRealWork, rt, row);
      heads_[row] = to;
      return;
    }
    const int roll = rnd_.Range(0, 999);
    const int t = nodes_[h].rec->NodeTime;
    if (roll < 90) {
      // Merge into a later node of another row (a real or a dummy work).
      const bool dummy = roll < 45;
      const int rt = dummy ? 0 : rnd_.Range(1, 6);
      int to = PickLaterNode(h, t + rt, row);
      if (to >= 0) {
        NewWork(h, to, dummy ? kDummyWork : kRealWork, rt, dummy ? row : nodes_[to].rec->VertPos);
        return;
      }
    } else if (roll < 140) {
      // A dummy to a new node of the same day in a neighbouring row.
      int other = row + (rnd_.Chance(500) ? 1 : -1);
      if (other >= 1 && other <= rows_ && (heads_[other] < 0 || nodes_[heads_[other]].rec->NodeTime <= t)) {
        int to = NewNode(t, other);
        NewWork(h, to, kDummyWork, 0, row);
        heads_[other] = to;
        return;
      }
    } else if (roll < 165) {
      // A milestone on the node's day.
      int to = NewNode(t, row);
      nodes_[to].leaf = true;
      --sinks_;
      NewWork(h, to, kMilestone, 0, row);
      return;
    } else if (roll < 190) {
      // A work with a planned or forced start a few days after its node.
      int delay = rnd_.Range(1, 3), rt = rnd_.Range(1, 10);
      int to = NewNode(t + delay + rt, row);
      Twork* w = NewWork(h, to, kRealWork, rt, row);
      w->CalStart = static_cast<uint16_t>(t + delay);
      w->CalEnd = static_cast<uint16_t>(w->CalStart + rt);
      if (roll < 178)
        w->PlanStart = w->CalStart;
      else
        w->ForceStart = w->CalStart;
      heads_[row] = to;
      return;
    } else if (roll < 192 && made_ > 3) {
      // A start work drawn a few days after the project start.
      int s = NewNode(rnd_.Range(1, 10), row);
      int rt = rnd_.Range(2, 9);
      int to = PickLaterNode(s - 1, nodes_[s].rec->NodeTime + rt, -1);
      if (to < 0 || to == s) to = NewNode(nodes_[s].rec->NodeTime + rt, row);
      NewWork(s, to, kRealWork, rt, row);
      return;
    }
    // The common case: the row's chain goes on by one work; now and then its
    // end node is drawn a few days later than the work needs.
    const int rt = rnd_.Range(1, 12);
    const int gap = rnd_.Chance(25) ? rnd_.Range(1, 4) : 0;
    int to = NewNode(t + rt + gap, row);
    Twork* w = NewWork(h, to, kRealWork, rt, row);
    w->Holiday = false;
    heads_[row] = to;
  }

  TPlan& plan_;
  int target_;
  Random rnd_;
  int rows_;
  int made_ = 0;
  int sinks_ = 0;
  std::vector<GenNode> nodes_;
  std::vector<int> heads_;
};

}  // namespace

void GeneratePlan(TPlan& plan, int works, uint32_t seed) {
  Generator gen(plan, works, seed);
  gen.Run();
  int days = 1;
  for (const auto& n : plan.Nodes) days = std::max<int>(days, n->NodeTime);
  plan.Header.ProjDays = static_cast<uint16_t>(days);
  LinkPlan(plan);
}

}  // namespace varuno
