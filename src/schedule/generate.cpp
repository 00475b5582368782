#include "schedule/generate.h"

#include <algorithm>
#include <string>
#include <unordered_map>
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

// Plans of the other shapes: nodes and works added one by one, node IDs and
// work IDs counting up from 1.
class ShapeBuilder {
 public:
  ShapeBuilder(TPlan& plan, uint32_t seed) : plan_(plan), rnd_(seed) {}

  Random& rnd() { return rnd_; }
  int made() const { return made_; }

  TNodeRec* Node(int time, int row) {
    TNodeRec* n = plan_.AddNode();
    n->NodeID = static_cast<uint16_t>(plan_.Nodes.size());
    n->NodeCode = static_cast<int16_t>(n->NodeID);
    n->NodeTime = static_cast<uint16_t>(std::clamp(time, 0, 65535));
    n->VertPos = static_cast<uint16_t>(std::clamp(row, 1, 65535));
    return n;
  }

  Twork* Work(const TNodeRec* s, const TNodeRec* e, int type, int runTime, int row) {
    Twork* w = plan_.AddWork();
    ++made_;
    w->WorkID = static_cast<uint16_t>(made_);
    w->WorkCode = w->WorkID;
    w->WorkName = (type == kDummyWork ? "虚工作" : "工作") + std::to_string(made_);
    w->WorkType = static_cast<uint8_t>(type);
    w->RunTime = static_cast<uint16_t>(runTime);
    w->Rate = -1;
    w->StartNode = s->NodeID;
    w->EndNode = e->NodeID;
    w->StartNodeTime = s->NodeTime;
    w->EndNodeTime = e->NodeTime;
    w->CalStart = s->NodeTime;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + runTime);
    w->VertPos = static_cast<uint16_t>(std::clamp(row, 1, 65535));
    w->VertPos1 = s->VertPos;
    w->VertPos2 = e->VertPos;
    w->WorkLoad = std::to_string(rnd_.Range(0, 500));
    w->WorkLoadUnit = "m3";
    return w;
  }

 private:
  TPlan& plan_;
  Random rnd_;
  int made_ = 0;
};

void ResetHeader(TPlan& plan) {
  plan.ClearWorksAndNodes();
  plan.SpreadList.clear();
  plan.Calendar = TRestCalendar{};
  plan.Header = TProjectHeader{};
  plan.Header.ProjName = "示例工程";
  plan.Header.StartDate = "2024-03-01";
  plan.Header.EndDate = "2024-03-01";
  plan.Header.CalcEndDate = "2024-03-01";
}

// One chain; about one node in six (one in sixteen above 30,000 works)
// stands one to three days later than its work needs. Days stay within the
// 16-bit range: most works take one day.
void BuildChain(TPlan& plan, int works, uint32_t seed) {
  ShapeBuilder b(plan, seed);
  TNodeRec* at = b.Node(0, 1);
  while (b.made() < works) {
    const int roll = b.rnd().Range(0, 99);
    const int rt = roll < 15 ? 0 : (roll < 90 ? 1 : 2);
    const int gap = b.rnd().Chance(works <= 30000 ? 170 : 60) ? b.rnd().Range(1, 3) : 0;
    TNodeRec* next = b.Node(at->NodeTime + rt + gap, 1);
    b.Work(at, next, rt == 0 ? kDummyWork : kRealWork, rt, 1);
    at = next;
  }
}

// Stages of parallel works: every stage has up to 2,000 works between its
// two nodes, of different lengths; the stage's end node stands on the
// longest one, now and then a few days later.
void BuildWide(TPlan& plan, int works, uint32_t seed) {
  ShapeBuilder b(plan, seed);
  TNodeRec* at = b.Node(0, 1);
  while (b.made() < works) {
    const int width = std::min(2000, works - b.made());
    std::vector<int> rts(width);
    int longest = 0;
    for (int& rt : rts) {
      rt = b.rnd().Range(1, 20);
      longest = std::max(longest, rt);
    }
    TNodeRec* next = b.Node(at->NodeTime + longest + (b.rnd().Chance(300) ? 2 : 0), 1);
    for (int k = 0; k < width; ++k) b.Work(at, next, kRealWork, rts[k], 1 + k);
    at = next;
  }
}

// Clusters of nodes on one day, each joined to earlier nodes of its cluster
// by zero-day dummies, in rows that disagree with the links; a real work
// leads from one cluster to the next. With `loop` the first cluster's last
// node leads back to its first.
void BuildDummies(TPlan& plan, int works, uint32_t seed, bool loop) {
  ShapeBuilder b(plan, seed);
  TNodeRec* at = b.Node(0, 1);
  bool first = true;
  while (b.made() < works) {
    const int room = works - b.made();
    if (room == 1) {
      b.Work(at, b.Node(at->NodeTime + 1, 1), kRealWork, 1, 1);
      break;
    }
    // A real work to the cluster's first node, then dummies.
    const int size = std::min(2000, room - 1);
    TNodeRec* head = b.Node(at->NodeTime + b.rnd().Range(1, 5), b.rnd().Range(1, 400));
    b.Work(at, head, kRealWork, head->NodeTime - at->NodeTime, head->VertPos);
    std::vector<TNodeRec*> cluster{head};
    int left = size - 1;
    if (loop && first && left >= 2) --left;  // room for the work back
    while (left > 0) {
      // Mostly a new node after a recent one; sometimes a second dummy
      // between nodes already there (forward only).
      const int n = static_cast<int>(cluster.size());
      if (n >= 3 && b.rnd().Chance(250)) {
        int i = n - 1 - b.rnd().Range(1, std::min(30, n - 1));
        int j = b.rnd().Range(i + 1, n - 1);
        b.Work(cluster[i], cluster[j], kDummyWork, 0, cluster[i]->VertPos);
      } else {
        TNodeRec* from = cluster[n - 1 - b.rnd().Range(0, std::min(8, n - 1))];
        TNodeRec* nd = b.Node(head->NodeTime, b.rnd().Range(1, 400));
        b.Work(from, nd, kDummyWork, 0, from->VertPos);
        cluster.push_back(nd);
      }
      --left;
    }
    if (loop && first && cluster.size() >= 2 && b.made() < works)
      b.Work(cluster.back(), cluster.front(), kDummyWork, 0, cluster.back()->VertPos);
    first = false;
    at = cluster.back();
  }
}

// One hub: half the works come from start nodes into it, the others leave it.
void BuildHub(TPlan& plan, int works, uint32_t seed) {
  ShapeBuilder b(plan, seed);
  const int in = works / 2;
  if (in == 0) {
    b.Work(b.Node(0, 1), b.Node(1, 1), kRealWork, 1, 1);
    return;
  }
  std::vector<TNodeRec*> starts;
  std::vector<int> rts;
  for (int k = 0; k < in; ++k) {
    starts.push_back(b.Node(0, 1 + k));
    rts.push_back(b.rnd().Range(1, 10));
  }
  TNodeRec* hub = b.Node(10, 1);
  for (int k = 0; k < in; ++k) b.Work(starts[k], hub, kRealWork, rts[k], 1 + k);
  for (int k = 0; b.made() < works; ++k) {
    const int rt = b.rnd().Range(1, 10);
    b.Work(hub, b.Node(10 + rt, 1 + k), kRealWork, rt, 1 + k);
  }
}

// Stages of nodes, each node fed by one to three works (one in ten a
// zero-day dummy) from nodes of the last three stages and drawn up to eight
// days later than its works need, in rows that follow no order: plans as
// they are drawn by hand, with gaps everywhere and many ends. The ends of the
// last stages lead into one final node; earlier ends stay as they are.
void BuildLayered(TPlan& plan, int works, uint32_t seed) {
  ShapeBuilder b(plan, seed);
  int width = 2;
  while (width * width * 4 < works) ++width;
  std::vector<std::vector<TNodeRec*>> stages{{b.Node(0, 1)}};
  std::unordered_map<const TNodeRec*, int> outs;
  auto openEnds = [&] {
    std::vector<TNodeRec*> open;
    for (std::size_t s = stages.size() - std::min<std::size_t>(3, stages.size()); s < stages.size(); ++s)
      for (TNodeRec* nd : stages[s])
        if (outs[nd] == 0) open.push_back(nd);
    return open;
  };
  while (b.made() < works && b.made() + static_cast<int>(openEnds().size()) < works) {
    const int k = b.rnd().Range(1, width);
    std::vector<TNodeRec*> stage;
    for (int i = 0; i < k && b.made() < works; ++i) {
      std::vector<std::pair<TNodeRec*, int>> ins;  // start node, run time
      const int count = b.rnd().Range(1, 3);
      int need = 0;
      for (int j = 0; j < count; ++j) {
        const int back = b.rnd().Range(0, std::min<int>(2, static_cast<int>(stages.size()) - 1));
        const auto& from = stages[stages.size() - 1 - back];
        TNodeRec* s = from[b.rnd().Range(0, static_cast<int>(from.size()) - 1)];
        if (std::any_of(ins.begin(), ins.end(), [&](const auto& in) { return in.first == s; })) continue;
        const int rt = b.rnd().Chance(100) ? 0 : b.rnd().Range(1, 15);
        ins.emplace_back(s, rt);
        need = std::max(need, int(s->NodeTime) + rt);
      }
      TNodeRec* to = b.Node(need + b.rnd().Range(0, 8), b.rnd().Range(1, 3 * width));
      for (const auto& [s, rt] : ins) {
        if (b.made() >= works) break;
        b.Work(s, to, rt == 0 ? kDummyWork : kRealWork, rt, to->VertPos);
        ++outs[s];
      }
      stage.push_back(to);
    }
    stages.push_back(std::move(stage));
  }
  if (b.made() >= works) return;
  std::vector<TNodeRec*> open = openEnds();
  int last = 0;
  for (const TNodeRec* nd : open) last = std::max<int>(last, nd->NodeTime);
  TNodeRec* end = b.Node(last + b.rnd().Range(1, 5), 1);
  for (auto it = open.rbegin(); it != open.rend() && b.made() < works; ++it) {
    const int rt = std::max(1, int(end->NodeTime) - int((*it)->NodeTime) - b.rnd().Range(0, 3));
    b.Work(*it, end, kRealWork, rt, (*it)->VertPos);
  }
}

// Draws about one node in four (with every node after it) one to three days
// later, the way dragging nodes in the editor does: the in-works of those
// nodes end in gaps, often several along one path.
void OpenGaps(TPlan& plan, uint32_t seed) {
  LinkPlan(plan);
  Random rnd(seed ^ 0x5a5a5a5au);
  // Nodes in an order where every work leads forward (the generator makes
  // its works from earlier to later nodes, but sorting keeps this general).
  const std::size_t n = plan.Nodes.size();
  std::unordered_map<const TNodeRec*, int> indeg;
  for (auto& nd : plan.Nodes) indeg[nd.get()] = 0;
  for (auto& w : plan.Works)
    if (w->EndNodeRef) ++indeg[w->EndNodeRef];
  std::vector<TNodeRec*> ready, order;
  for (auto& nd : plan.Nodes)
    if (indeg[nd.get()] == 0) ready.push_back(nd.get());
  while (!ready.empty()) {
    TNodeRec* x = ready.back();
    ready.pop_back();
    order.push_back(x);
    for (Twork* w : x->OutWorks)
      if (w->EndNodeRef && --indeg[w->EndNodeRef] == 0) ready.push_back(w->EndNodeRef);
  }
  std::unordered_map<const TNodeRec*, int> later;
  for (TNodeRec* x : order) {
    int d = 0;
    for (Twork* w : x->InWorks)
      if (w->StartNodeRef) d = std::max(d, later[w->StartNodeRef]);
    if (x != plan.Nodes.front().get() && rnd.Chance(250)) d += rnd.Range(1, 3);
    if (int(x->NodeTime) + d > 60000) d = 0;
    later[x] = d;
  }
  (void)n;
  for (TNodeRec* x : order) x->NodeTime = static_cast<uint16_t>(x->NodeTime + later[x]);
  for (auto& w : plan.Works) {
    if (!w->StartNodeRef || !w->EndNodeRef) continue;
    const int d = later[w->StartNodeRef];
    w->CalStart = static_cast<uint16_t>(w->CalStart + d);
    w->CalEnd = static_cast<uint16_t>(w->CalStart + w->RunTime);
    w->StartNodeTime = w->StartNodeRef->NodeTime;
    w->EndNodeTime = w->EndNodeRef->NodeTime;
    if (w->PlanStart != 0) w->PlanStart = w->CalStart;
    if (w->ForceStart != 0) w->ForceStart = w->CalStart;
  }
}

// Saturdays and Sundays are rest days, and every work counts them.
void WeekendsOff(TPlan& plan) {
  const int start = TRestCalendar::IndexOf(2024, 3, 2);  // a Saturday
  for (int i = start; i < kCalendarDays; i += 7) {
    plan.Calendar.Days[i] = 1;
    if (i + 1 < kCalendarDays) plan.Calendar.Days[i + 1] = 1;
  }
  for (auto& w : plan.Works) w->Holiday = true;
}

}  // namespace

const std::vector<std::string>& PlanShapeNames() {
  static const std::vector<std::string> names{"default", "gaps", "chain", "wide",   "restdays",
                                              "dummies", "loop", "hub",   "layered"};
  return names;
}

bool ParsePlanShape(const std::string& name, PlanShape& shape) {
  const auto& names = PlanShapeNames();
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) {
      shape = static_cast<PlanShape>(k);
      return true;
    }
  return false;
}

void GeneratePlan(TPlan& plan, int works, uint32_t seed, PlanShape shape) {
  works = std::max(works, 1);
  switch (shape) {
    case PlanShape::Default:
    case PlanShape::Gaps:
    case PlanShape::RestDays: {
      Generator gen(plan, works, seed);
      gen.Run();
      break;
    }
    case PlanShape::Chain:
      ResetHeader(plan);
      BuildChain(plan, works, seed);
      break;
    case PlanShape::Wide:
      ResetHeader(plan);
      BuildWide(plan, works, seed);
      break;
    case PlanShape::Dummies:
    case PlanShape::Loop:
      ResetHeader(plan);
      BuildDummies(plan, works, seed, shape == PlanShape::Loop);
      break;
    case PlanShape::Hub:
      ResetHeader(plan);
      BuildHub(plan, works, seed);
      break;
    case PlanShape::Layered:
      ResetHeader(plan);
      BuildLayered(plan, works, seed);
      break;
  }
  if (shape == PlanShape::Gaps) OpenGaps(plan, seed);
  if (shape == PlanShape::RestDays) WeekendsOff(plan);
  int days = 1;
  for (const auto& n : plan.Nodes) days = std::max<int>(days, n->NodeTime);
  plan.Header.ProjDays = static_cast<uint16_t>(days);
  LinkPlan(plan);
}

}  // namespace varuno
