// The schedule computation. One computation is a series of rounds: a round
// links, orders and numbers the nodes, computes the node times and the work
// parameters, and then makes at most one tidying move (start works to day 0,
// start nodes to their constrained start, the final node pulled left, one end
// gap closed). A round that moves something is followed by a full new round;
// the computation ends with the first round that moves nothing, so the plan
// is left fully computed.
//
// Every step here gives the same result as the plain step-by-step version
// in oracle.cpp (bubble sorts, linear searches, nested recomputation); it
// only uses indexes and ordinary sorts to get there faster.
#include "schedule/schedule.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "base/dates.h"
#include "schedule/restdays.h"
#include "schedule/shiftchain.h"
#include "schedule/steps.h"

namespace varuno {

using sched::Float16;
using sched::Wrap16;

// --- Searches ---------------------------------------------------------------

namespace {

// The node search shared by Reachable and PathExists. `endOf` gives the node
// a work leads to. Results per node are remembered for the one target; a node
// already on the path answers false so that a loop cannot recurse forever.
template <class EndOf>
class NodeSearch {
 public:
  NodeSearch(const TNodeRec* target, int bound, EndOf endOf) : target_(target), bound_(bound), endOf_(endOf) {}

  bool From(const TNodeRec* x) {
    if (x == nullptr) return false;
    if (x->NodeID == target_->NodeID) return true;
    auto known = memo_.find(x);
    if (known != memo_.end()) return known->second;
    if (!onPath_.insert(x).second) return false;
    bool result = false;
    bool decided = false;
    for (const Twork* w : x->OutWorks) {
      if (int(w->EndNodeTime) > bound_) {
        result = false;
        decided = true;
        break;
      }
      if (w->EndNode == target_->NodeID || result) {
        result = true;
        decided = true;
        break;
      }
      result = From(endOf_(w));
    }
    (void)decided;
    onPath_.erase(x);
    memo_.emplace(x, result);
    return result;
  }

 private:
  const TNodeRec* target_;
  int bound_;
  EndOf endOf_;
  std::unordered_map<const TNodeRec*, bool> memo_;
  std::unordered_set<const TNodeRec*> onPath_;
};

}  // namespace

bool Reachable(const TNodeRec* from, const TNodeRec* to) {
  if (!from || !to) return false;
  auto endOf = [](const Twork* w) -> const TNodeRec* { return w->EndNodeRef; };
  NodeSearch<decltype(endOf)> search(to, to->NodeTime, endOf);
  return search.From(from);
}

bool PathExists(const TPlan& plan, uint16_t startNodeId, int timeBound, uint16_t targetNodeId) {
  if (startNodeId == targetNodeId) return true;
  const TNodeRec* start = plan.FindNode(startNodeId);
  if (!start) return false;
  TNodeRec target;  // only the ID is looked at
  target.NodeID = targetNodeId;
  auto endOf = [&plan](const Twork* w) -> const TNodeRec* { return plan.FindNode(w->EndNode); };
  NodeSearch<decltype(endOf)> search(&target, timeBound, endOf);
  return search.From(start);
}

bool PathExistsIndexed(const std::vector<const TNodeRec*>& byId, const TNodeRec* start, int timeBound,
                       const TNodeRec* target) {
  if (!start || !target) return false;
  if (start->NodeID == target->NodeID) return true;
  auto endOf = [&byId](const Twork* w) -> const TNodeRec* { return byId[w->EndNode]; };
  NodeSearch<decltype(endOf)> search(target, timeBound, endOf);
  return search.From(start);
}

int MinOtherSlack(uint16_t workId, const TNodeRec* node) {
  int m = sched::kNoOtherWork;
  if (!node) return m;
  for (const Twork* w : node->InWorks)
    if (w->WorkID != workId) m = std::min(m, int(node->NodeTime) - int(w->CalEnd));
  return m;
}

// --- Messages ---------------------------------------------------------------

std::string ScheduleResult::Message() const {
  switch (status) {
    case ScheduleStatus::Ok:
    case ScheduleStatus::Empty:
      return {};
    case ScheduleStatus::MissingNode: {
      std::string ids;
      for (uint16_t id : missingNodeWorks) ids += (ids.empty() ? "" : ",") + std::to_string(id);
      return "以下工作的节点不存在，未参加计算：" + ids;
    }
    case ScheduleStatus::Loop: {
      std::string ids;
      for (uint16_t id : loopWorks) ids += (ids.empty() ? "" : ",") + std::to_string(id);
      return "网络图中存在循环，节点未作调整。循环中的工作：" + ids;
    }
    case ScheduleStatus::NotSettled:
      return "网络图的节点调整未能完成，请检查工作的时间设置";
  }
  return {};
}

// --- Loop check -----------------------------------------------------------------

std::vector<uint16_t> FindLoopWorks(const TPlan& plan) {
  // Kahn's algorithm over the node IDs; what remains lies on or behind a loop.
  // The works between remaining nodes whose end node cannot finish are reported.
  const std::size_t n = plan.Nodes.size();
  std::unordered_map<uint16_t, int> index;
  index.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) index.emplace(plan.Nodes[i]->NodeID, static_cast<int>(i));
  std::vector<int> indeg(n, 0);
  std::vector<std::vector<int>> out(n);
  for (const auto& w : plan.Works) {
    auto s = index.find(w->StartNode), e = index.find(w->EndNode);
    if (s == index.end() || e == index.end()) continue;
    out[s->second].push_back(e->second);
    ++indeg[e->second];
  }
  std::vector<int> queue;
  for (std::size_t i = 0; i < n; ++i)
    if (indeg[i] == 0) queue.push_back(static_cast<int>(i));
  std::vector<char> done(n, 0);
  while (!queue.empty()) {
    int u = queue.back();
    queue.pop_back();
    done[u] = 1;
    for (int v : out[u])
      if (--indeg[v] == 0) queue.push_back(v);
  }
  // Remaining nodes: those on a loop also have a successor that remains, and
  // every remaining node is reached from a loop. Keep only the nodes that can
  // reach themselves: trim remaining nodes without remaining successors.
  std::vector<int> remOut(n, 0);
  std::vector<std::vector<int>> in(n);
  for (std::size_t u = 0; u < n; ++u) {
    if (done[u]) continue;
    for (int v : out[u])
      if (!done[v]) {
        ++remOut[u];
        in[v].push_back(static_cast<int>(u));
      }
  }
  queue.clear();
  for (std::size_t u = 0; u < n; ++u)
    if (!done[u] && remOut[u] == 0) queue.push_back(static_cast<int>(u));
  while (!queue.empty()) {
    int v = queue.back();
    queue.pop_back();
    done[v] = 1;
    for (int u : in[v])
      if (!done[u] && --remOut[u] == 0) queue.push_back(u);
  }
  std::vector<uint16_t> ids;
  for (const auto& w : plan.Works) {
    auto s = index.find(w->StartNode), e = index.find(w->EndNode);
    if (s == index.end() || e == index.end()) continue;
    if (!done[s->second] && !done[e->second]) ids.push_back(w->WorkID);
  }
  return ids;
}

std::vector<uint16_t> FindMissingNodeWorks(const TPlan& plan) {
  std::vector<char> present(65536, 0);
  for (const auto& nd : plan.Nodes) present[nd->NodeID] = 1;
  std::vector<uint16_t> ids;
  for (const auto& w : plan.Works)
    if (!present[w->StartNode] || !present[w->EndNode]) ids.push_back(w->WorkID);
  return ids;
}

// --- The engine ---------------------------------------------------------------

namespace {

class Engine {
 public:
  explicit Engine(TPlan& plan) : plan_(plan), rest_(plan.Header, plan.Calendar) {
    idHead_.assign(65536, -1);
    firstPos_.assign(65536, -1);
    lastPos_.assign(65536, -1);
    startHead_.assign(65536, -1);
    endHead_.assign(65536, -1);
  }

  // Link, order, number and adjust, then the node times.
  void NodeTimes() {
    for (int pass = 0; pass < 16; ++pass) {
      Link();
      Order();
      if (!NumberAndAdjust()) break;
    }
    IndexWorksById();
    ForwardPass();
    BackwardPass();
  }

  // True when the works changed their order.
  bool WorkParams();
  bool ResetStartWorks();
  bool MoveStartNodes();
  bool PullFinalNode();
  bool CloseEndGaps();
  uint64_t StateHash() const;

 private:
  void Link();
  void Order();
  bool NumberAndAdjust();
  void PushCone(TNodeRec* node, int days);
  void IndexWorksById();
  void ForwardPass();
  void BackwardPass();
  bool CloseEndGapsPass(bool withSuccessorsOnly);

  TPlan& plan_;
  RestDayTable rest_;
  std::vector<int> idHead_, idNext_;      // node positions by ID, in list order
  std::vector<int> firstPos_, lastPos_;   // after ordering
  std::vector<int> startHead_, startNext_, endHead_, endNext_;  // works by node ID, in Works order
  std::vector<int> touchedIds_;
  std::vector<Twork*> before_;
};

void Engine::Link() {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  for (int i = 0; i < n; ++i) idHead_[nodes[i]->NodeID] = -1;
  idNext_.assign(n, -1);
  for (int i = n - 1; i >= 0; --i) {
    uint16_t id = nodes[i]->NodeID;
    idNext_[i] = idHead_[id];
    idHead_[id] = i;
  }
  for (auto& nd : nodes) {
    nd->InWorks.clear();
    nd->OutWorks.clear();
  }
  for (auto& wp : plan_.Works) {
    Twork* w = wp.get();
    w->StartNodeRef = nullptr;
    w->EndNodeRef = nullptr;
    for (int k = idHead_[w->StartNode]; k >= 0; k = idNext_[k]) {
      nodes[k]->OutWorks.push_back(w);
      w->StartNodeRef = nodes[k].get();
    }
    if (w->EndNode != w->StartNode) {
      for (int k = idHead_[w->EndNode]; k >= 0; k = idNext_[k]) {
        nodes[k]->InWorks.push_back(w);
        w->EndNodeRef = nodes[k].get();
      }
    }
  }
}

void Engine::Order() {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  std::vector<int> idx(n);
  std::iota(idx.begin(), idx.end(), 0);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return nodes[a]->NodeTime < nodes[b]->NodeTime; });

  // Position of a node (by pointer) in the list before ordering, through the
  // ID chains.
  auto posOf = [&](const TNodeRec* p) -> int {
    if (!p) return -1;
    for (int k = idHead_[p->NodeID]; k >= 0; k = idNext_[k])
      if (nodes[k].get() == p) return k;
    return -1;
  };

  std::vector<int> groupSlot(n, -1);
  std::vector<int> result;
  result.reserve(n);
  for (int b = 0; b < n;) {
    int e = b + 1;
    while (e < n && nodes[idx[e]]->NodeTime == nodes[idx[b]]->NodeTime) ++e;
    const int g = e - b;
    if (g == 1) {
      result.push_back(idx[b]);
      b = e;
      continue;
    }
    // Same day: the works between nodes of this day give the order; among
    // the nodes free to come next the smallest row comes first, then the
    // earlier place in the list.
    for (int k = b; k < e; ++k) groupSlot[idx[k]] = k - b;
    std::vector<int> indeg(g, 0);
    std::vector<std::vector<int>> succ(g);
    for (int k = b; k < e; ++k) {
      const TNodeRec* u = nodes[idx[k]].get();
      for (const Twork* w : u->OutWorks) {
        const TNodeRec* v = w->EndNodeRef;
        if (!v || v == u || v->NodeTime != u->NodeTime) continue;
        int pv = posOf(v);
        if (pv < 0 || groupSlot[pv] < 0) continue;
        succ[k - b].push_back(groupSlot[pv]);
        ++indeg[groupSlot[pv]];
      }
    }
    using Key = std::pair<uint32_t, int>;  // (row, previous place)
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> ready;
    auto keyOf = [&](int s) { return Key{nodes[idx[b + s]]->VertPos, idx[b + s]}; };
    for (int s = 0; s < g; ++s)
      if (indeg[s] == 0) ready.push(keyOf(s));
    std::vector<char> placed(g, 0);
    int count = 0;
    while (count < g) {
      int s;
      if (!ready.empty()) {
        s = groupSlot[ready.top().second];
        ready.pop();
        if (placed[s]) continue;
      } else {
        // A loop inside the day: the smallest remaining key goes next.
        s = -1;
        for (int t = 0; t < g; ++t)
          if (!placed[t] && (s < 0 || keyOf(t) < keyOf(s))) s = t;
      }
      placed[s] = 1;
      ++count;
      result.push_back(idx[b + s]);
      for (int t : succ[s])
        if (--indeg[t] == 0 && !placed[t]) ready.push(keyOf(t));
    }
    for (int k = b; k < e; ++k) groupSlot[idx[k]] = -1;
    b = e;
  }

  std::vector<std::unique_ptr<TNodeRec>> ordered;
  ordered.reserve(n);
  for (int i : result) ordered.push_back(std::move(nodes[i]));
  nodes.swap(ordered);
}

bool Engine::NumberAndAdjust() {
  auto& nodes = plan_.Nodes;
  bool pushed = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TNodeRec* node = nodes[i].get();
    node->NodeCode = static_cast<int16_t>(i + 1);
    if (rest_.active()) {
      int need = -1, maxCalEnd = 0;
      for (const Twork* w : node->InWorks) {
        maxCalEnd = std::max(maxCalEnd, ExpectedStart(*w) + w->RunTime);
        if (w->Holiday) need = std::max(need, rest_.Finish(ExpectedStart(*w), w->RunTime));
      }
      if (need >= 0) {
        if (node->NodeTime < need) {
          int before = node->NodeTime;
          PushCone(node, need - node->NodeTime);
          if (node->NodeTime != before) pushed = true;
        }
        node->Holiday = static_cast<int16_t>(std::clamp(need - maxCalEnd, 0, 32767));
      } else {
        node->Holiday = 0;
      }
    } else {
      node->Holiday = 0;
    }
    int comp = 0;
    for (const Twork* w : node->InWorks)
      if (w->AsComponentB == 1) comp = 1;
    for (const Twork* w : node->OutWorks)
      if (w->AsComponentA == 1) comp = 1;
    node->InComponent = comp;
  }
  return pushed;
}

// Moves a node and everything after it later by `days`, keeping every span;
// nothing moves when some node would pass day 65535.
void Engine::PushCone(TNodeRec* start, int days) {
  for (auto& nd : plan_.Nodes) nd->Visited = false;
  std::vector<TNodeRec*> cone{start}, stack{start};
  start->Visited = true;
  int latest = start->NodeTime;
  while (!stack.empty()) {
    TNodeRec* x = stack.back();
    stack.pop_back();
    for (Twork* w : x->OutWorks) {
      TNodeRec* y = w->EndNodeRef;
      if (y && !y->Visited) {
        y->Visited = true;
        latest = std::max<int>(latest, y->NodeTime);
        cone.push_back(y);
        stack.push_back(y);
      }
    }
  }
  if (latest + days > 65535) return;
  for (TNodeRec* x : cone) {
    x->NodeTime = Wrap16(x->NodeTime + days);
    for (Twork* w : x->OutWorks) {
      w->CalStart = Wrap16(w->CalStart + days);
      w->StartNodeTime = Wrap16(w->StartNodeTime + days);
      w->EndNodeTime = Wrap16(w->EndNodeTime + days);
    }
  }
}

void Engine::IndexWorksById() {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  for (int i = 0; i < n; ++i) {
    firstPos_[nodes[i]->NodeID] = -1;
    lastPos_[nodes[i]->NodeID] = -1;
  }
  for (int i = 0; i < n; ++i) {
    uint16_t id = nodes[i]->NodeID;
    if (firstPos_[id] < 0) firstPos_[id] = i;
    lastPos_[id] = i;
  }
  auto& works = plan_.Works;
  const int m = static_cast<int>(works.size());
  for (int i = 0; i < m; ++i) {
    startHead_[works[i]->StartNode] = -1;
    endHead_[works[i]->EndNode] = -1;
  }
  startNext_.assign(m, -1);
  endNext_.assign(m, -1);
  for (int i = m - 1; i >= 0; --i) {
    startNext_[i] = startHead_[works[i]->StartNode];
    startHead_[works[i]->StartNode] = i;
    endNext_[i] = endHead_[works[i]->EndNode];
    endHead_[works[i]->EndNode] = i;
  }
}

void Engine::ForwardPass() {
  auto& nodes = plan_.Nodes;
  auto& works = plan_.Works;
  nodes[0]->Earliest = 0;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    TNodeRec* node = nodes[i].get();
    int e = 0;
    for (int k = endHead_[node->NodeID]; k >= 0; k = endNext_[k]) {
      const Twork* w = works[k].get();
      int sp = firstPos_[w->StartNode];
      if (sp >= 0 && sp < static_cast<int>(i)) e = std::max(e, int(nodes[sp]->Earliest) + int(w->RunTime));
      if (w->ForceStart != 0) {
        e = node->NodeTime;
        break;
      }
    }
    node->Earliest = Wrap16(e);
  }
}

void Engine::BackwardPass() {
  auto& nodes = plan_.Nodes;
  auto& works = plan_.Works;
  const int n = static_cast<int>(nodes.size());
  const int p = nodes[n - 1]->NodeTime;
  nodes[n - 1]->Latest = static_cast<int16_t>(p);
  for (int i = n - 2; i >= 0; --i) {
    TNodeRec* node = nodes[i].get();
    int l = p;
    for (int k = startHead_[node->NodeID]; k >= 0; k = startNext_[k]) {
      const Twork* w = works[k].get();
      int ep = lastPos_[w->EndNode];
      if (ep > i) l = std::min(l, int(nodes[ep]->Latest) - int(w->RunTime));
      if (w->ForceStart != 0 && w->PreWorkIds.empty()) {
        l = node->NodeTime;
        node->Earliest = node->NodeTime;
        break;
      }
    }
    node->Latest = static_cast<int16_t>(l);
  }
}

bool Engine::WorkParams() {
  auto& works = plan_.Works;
  auto& nodes = plan_.Nodes;
  auto& h = plan_.Header;
  before_.clear();
  for (auto& w : works) before_.push_back(w.get());

  // 1. Works in order of end node, then start node.
  std::stable_sort(works.begin(), works.end(), [](const auto& a, const auto& b) {
    int ea = a->EndNodeRef ? a->EndNodeRef->NodeCode : a->EndNodeCode;
    int eb = b->EndNodeRef ? b->EndNodeRef->NodeCode : b->EndNodeCode;
    if (ea != eb) return ea < eb;
    int sa = a->StartNodeRef ? a->StartNodeRef->NodeCode : a->StartNodeCode;
    int sb = b->StartNodeRef ? b->StartNodeRef->NodeCode : b->StartNodeCode;
    return sa < sb;
  });

  // 2. Project duration and end date.
  int proj = 0;
  for (auto& nd : nodes) proj = std::max<int>(proj, nd->NodeTime);
  h.ProjDays = Wrap16(proj);
  StepSetEndDates(h);

  // 3. Every work.
  for (auto& wp : works) StepWorkParams(*wp, h.ProjDays, nodes.back().get(), false);

  // 4. A plan of one work.
  if (works.size() == 1) StepOneWorkPlan(plan_);
  for (std::size_t i = 0; i < works.size(); ++i)
    if (works[i].get() != before_[i]) return true;
  return false;
}

bool Engine::ResetStartWorks() {
  bool changed = false;
  for (auto& wp : plan_.Works) changed |= StepResetStartWork(*wp);
  return changed;
}

bool Engine::MoveStartNodes() {
  for (auto& nd : plan_.Nodes) nd->Visited = false;
  bool changed = false;
  for (auto& wp : plan_.Works) changed |= StepMoveStartNode(*wp);
  return changed;
}

bool Engine::PullFinalNode() { return StepPullFinalNode(plan_); }

bool Engine::CloseEndGapsPass(bool withSuccessorsOnly) {
  for (auto& wp : plan_.Works) {
    Twork* w = wp.get();
    if (withSuccessorsOnly && w->NextWorks.empty()) continue;
    int c = StepEndGap(*w);
    if (c > 0) {
      for (auto& nd : plan_.Nodes) nd->Visited = false;
      ShiftChain chain;
      ShiftChainWalk(plan_, *w, -c, chain);
      return true;
    }
  }
  return false;
}

bool Engine::CloseEndGaps() { return CloseEndGapsPass(true) || CloseEndGapsPass(false); }

uint64_t Engine::StateHash() const {
  uint64_t hsh = 1469598103934665603ull;
  auto mix = [&hsh](uint64_t v) {
    hsh ^= v + 0x9e3779b97f4a7c15ull + (hsh << 6) + (hsh >> 2);
    hsh *= 1099511628211ull;
  };
  for (const auto& nd : plan_.Nodes) mix((uint64_t(nd->NodeID) << 16) | nd->NodeTime);
  for (const auto& w : plan_.Works) {
    mix((uint64_t(w->WorkID) << 32) | (uint64_t(w->CalStart) << 16) | w->StartNodeTime);
    mix((uint64_t(w->EndNodeTime) << 32) | (uint64_t(w->CalEnd) << 16) | w->ForceStart);
    mix(w->PlanStart);
  }
  return hsh;
}

}  // namespace

// --- Entry points -------------------------------------------------------------

ScheduleResult CalcNodeTimes(TPlan& plan) {
  ScheduleResult r;
  if (plan.Works.empty() || plan.Nodes.empty()) {
    r.status = ScheduleStatus::Empty;
    return r;
  }
  Engine engine(plan);
  engine.NodeTimes();
  r.missingNodeWorks = FindMissingNodeWorks(plan);
  if (!r.missingNodeWorks.empty()) r.status = ScheduleStatus::MissingNode;
  return r;
}

ScheduleResult CalcWorkTimes(TPlan& plan) {
  ScheduleResult r;
  if (plan.Works.empty() || plan.Nodes.empty()) {
    r.status = ScheduleStatus::Empty;
    return r;
  }
  Engine engine(plan);
  r.loopWorks = FindLoopWorks(plan);
  r.missingNodeWorks = FindMissingNodeWorks(plan);
  const bool loop = !r.loopWorks.empty();
  const int limit = sched::RoundLimit(plan.Nodes.size());
  std::unordered_set<uint64_t> seen;
  bool settled = true;
  for (;;) {
    const bool reordered = engine.WorkParams();
    if (loop) break;
    bool moved = engine.ResetStartWorks();
    moved |= engine.MoveStartNodes();
    if (!moved) moved = engine.PullFinalNode();
    if (!moved) moved = engine.CloseEndGaps();
    // Nothing moved, but the node lists were built in the old work order:
    // one more round so that the lists, and what depends on their order,
    // follow the final order (a repeated computation then changes nothing).
    if (!moved && !reordered) break;
    ++r.rounds;
    if (r.rounds > limit || !seen.insert(engine.StateHash()).second) {
      // The moves go round in circles: leave the plan computed where it is.
      settled = false;
      engine.NodeTimes();
      engine.WorkParams();
      break;
    }
    engine.NodeTimes();
  }
  for (auto& w : plan.Works) StepFillIdTexts(*w);
  plan.SpreadList = BuildSpreadList(plan);

  if (loop)
    r.status = ScheduleStatus::Loop;
  else if (!settled)
    r.status = ScheduleStatus::NotSettled;
  else if (!r.missingNodeWorks.empty())
    r.status = ScheduleStatus::MissingNode;
  return r;
}

ScheduleResult ComputeSchedule(TPlan& plan) {
  ScheduleResult a = CalcNodeTimes(plan);
  if (a.status == ScheduleStatus::Empty) return a;
  ScheduleResult b = CalcWorkTimes(plan);
  return b;
}

}  // namespace varuno
