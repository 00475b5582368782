// The schedule computation. One computation is a series of rounds: a round
// links, orders and numbers the nodes, computes the node times and the work
// parameters, and then makes at most one tidying move (start works to day 0,
// start nodes to their constrained start, the final node pulled left, one end
// gap closed). A round that moves something is followed by a new round
// (after an end gap closed, recomputed in part: see FastRecompute, with the
// result of the full recomputation); the computation ends with the first
// round that moves nothing, so the plan is left fully computed.
//
// Every step here gives the same result as the plain step-by-step version
// in oracle.cpp (bubble sorts, linear searches, nested recomputation); it
// only uses indexes and ordinary sorts to get there faster.
#include "schedule/schedule.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "base/dates.h"
#include "schedule/buckets.h"
#include "schedule/restdays.h"
#include "schedule/shiftchain.h"
#include "schedule/steps.h"
#include "schedule/validate.h"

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
  NodeSearch(const TNodeRec* target, int bound, EndOf endOf)
      : target_(target), bound_(bound), endOf_(endOf) {}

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
  if (status >= ScheduleStatus::DuplicateWorkId || !movedNodes.empty()) return CheckMessage(*this);
  switch (status) {
    case ScheduleStatus::Ok:
    case ScheduleStatus::Empty:
      return {};
    case ScheduleStatus::MissingNode:
      return "以下工作的节点不存在，未参加计算：" + MessageIdList(missingNodeWorks);
    case ScheduleStatus::Loop:
      return "网络图中存在循环，节点未作调整。循环中的工作：" + MessageIdList(loopWorks);
    case ScheduleStatus::NotSettled:
      return "网络图的节点调整未能完成，请检查工作的时间设置";
    default:
      break;
  }
  return {};
}

// --- Loop check -----------------------------------------------------------------

std::vector<uint16_t> FindLoopWorks(const TPlan& plan) {
  // Kahn's algorithm over the node IDs; what remains lies on or behind a loop.
  // The works between remaining nodes whose end node cannot finish are reported.
  const std::size_t n = plan.Nodes.size();
  // The first node of each ID, by a table over every 16-bit ID.
  std::vector<int> index(65536, -1);
  for (std::size_t i = 0; i < n; ++i)
    if (index[plan.Nodes[i]->NodeID] < 0) index[plan.Nodes[i]->NodeID] = static_cast<int>(i);
  // Each node's successors, in work order.
  const Buckets<int> successors(static_cast<int>(n), [&](const auto& add) {
    for (const auto& w : plan.Works) {
      const int s = index[w->StartNode], e = index[w->EndNode];
      if (s >= 0 && e >= 0) add(s, e);
    }
  });
  std::vector<int> indeg(n, 0);
  for (std::size_t u = 0; u < n; ++u)
    for (int v : successors[static_cast<int>(u)]) ++indeg[v];
  std::vector<int> queue;
  for (std::size_t i = 0; i < n; ++i)
    if (indeg[i] == 0) queue.push_back(static_cast<int>(i));
  std::vector<char> done(n, 0);
  while (!queue.empty()) {
    int u = queue.back();
    queue.pop_back();
    done[u] = 1;
    for (int v : successors[static_cast<int>(u)])
      if (--indeg[v] == 0) queue.push_back(v);
  }
  // Remaining nodes: those on a loop also have a successor that remains, and
  // every remaining node is reached from a loop. Keep only the nodes that can
  // reach themselves: trim remaining nodes without remaining successors.
  std::vector<int> remOut(n, 0);
  std::vector<std::vector<int>> in(n);
  for (std::size_t u = 0; u < n; ++u) {
    if (done[u]) continue;
    for (int v : successors[static_cast<int>(u)])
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
    const int s = index[w->StartNode], e = index[w->EndNode];
    if (s < 0 || e < 0) continue;
    if (!done[s] && !done[e]) ids.push_back(w->WorkID);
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

sched::PartRoundCheck* gPartRoundCheck = nullptr;

// The plan as a round finds it: stored fields in list order, and the one
// runtime value a round reads before rebuilding it (the length of each
// work's predecessor id list).
void CopyForCheck(const TPlan& from, TPlan& to) {
  for (const auto& w : from.Works) {
    Twork* c = to.AddWork();
    c->CopyFrom(*w);
    c->PreWorkIds.resize(w->PreWorkIds.size());
  }
  for (const auto& nd : from.Nodes) to.AddNode()->CopyFrom(*nd);
  to.Header = from.Header;
  to.Settings = from.Settings;
  to.Calendar = from.Calendar;
}

// Differences between two computed plans: fields, codes, node and work
// order, the order of every runtime list.
int CountDifferences(const TPlan& a, const TPlan& b) {
  auto ids = [](const std::vector<Twork*>& list) {
    std::vector<uint16_t> v;
    for (const Twork* w : list) v.push_back(w->WorkID);
    return v;
  };
  int d = a.Header == b.Header ? 0 : 1;
  if (a.Nodes.size() != b.Nodes.size() || a.Works.size() != b.Works.size()) return d + 1;
  for (std::size_t i = 0; i < a.Nodes.size(); ++i) {
    const TNodeRec& x = *a.Nodes[i];
    const TNodeRec& y = *b.Nodes[i];
    if (!SameStoredFields(x, y) || x.InComponent != y.InComponent || ids(x.InWorks) != ids(y.InWorks) ||
        ids(x.OutWorks) != ids(y.OutWorks))
      ++d;
  }
  for (std::size_t i = 0; i < a.Works.size(); ++i) {
    const Twork& x = *a.Works[i];
    const Twork& y = *b.Works[i];
    if (!SameStoredFields(x, y) || x.EndNodeTimeCopy != y.EndNodeTimeCopy ||
        ids(x.PreWorks.list()) != ids(y.PreWorks.list()) ||
        ids(x.NextWorks.list()) != ids(y.NextWorks.list()) || x.PreWorkIds.size() != y.PreWorkIds.size() ||
        x.NextWorkIds.size() != y.NextWorkIds.size())
      ++d;
  }
  return d;
}

uint64_t Mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}
// The state hash is a sum of one term per place in the node list and in the
// work list, so that a round can update the places that changed.
uint64_t NodeHashTerm(int place, uint16_t id, uint16_t time) {
  return Mix64((uint64_t(place) << 40) ^ (uint64_t(id) << 16) ^ time ^ 0x6e6f6465ull);
}
uint64_t WorkHashTerm(int place, const Twork& w) {
  const uint64_t a = (uint64_t(w.WorkID) << 48) | (uint64_t(w.CalStart) << 32) |
                     (uint64_t(w.StartNodeTime) << 16) | w.EndNodeTime;
  const uint64_t b =
      (uint64_t(place) << 48) | (uint64_t(w.CalEnd) << 32) | (uint64_t(w.ForceStart) << 16) | w.PlanStart;
  return Mix64(a + Mix64(b ^ 0x776f726bull));
}

// Per-node values read by many works in one pass (the largest CalEnd into a
// start node, the smallest CalStart out of an end node, the slack of a
// node's in-works), worked out once per node and pass, and again after a
// work they are made of changed (ChangedEnd, ChangedStart).
class NodeCache {
 public:
  void Begin(std::size_t nodes) {
    // Codes beyond 32767 wrap in 16 bits: the keys then take every value.
    const std::size_t keys = nodes >= 32767 ? 65536 : nodes + 1;
    if (preStamp_.size() < keys) {
      preStamp_.assign(keys, 0);
      nextStamp_.assign(keys, 0);
      slackStamp_.assign(keys, 0);
      pre_.resize(keys);
      next_.resize(keys);
      slack_.resize(keys);
    }
    ++pass_;
  }
  static int Key(const TNodeRec* node) { return static_cast<uint16_t>(node->NodeCode); }
  NeighbourTimes Times(const Twork& w) { return TimesAt(w, Key(w.StartNodeRef), Key(w.EndNodeRef)); }
  // A work's CalEnd changed: the values of its end node are read again.
  void ChangedEnd(int key) {
    preStamp_[key] = 0;
    slackStamp_[key] = 0;
  }
  // A work's CalStart changed: the value of its start node is read again.
  void ChangedStart(int key) { nextStamp_[key] = 0; }
  // The same with the nodes' keys given (distinct numbers from 0 to the
  // number of nodes).
  // The same with the values worked out by the caller when not read yet.
  template <class Pre, class Next>
  NeighbourTimes TimesWith(int sc, int ec, Pre pre, Next next) {
    if (preStamp_[sc] != pass_) {
      preStamp_[sc] = pass_;
      pre_[sc] = pre();
    }
    if (nextStamp_[ec] != pass_) {
      nextStamp_[ec] = pass_;
      next_[ec] = next();
    }
    return NeighbourTimes{pre_[sc], next_[ec]};
  }
  NeighbourTimes TimesAt(const Twork& w, int sc, int ec) {
    NeighbourTimes t;
    if (preStamp_[sc] != pass_) {
      preStamp_[sc] = pass_;
      pre_[sc] = PreMaxCalEnd(w.StartNodeRef);
    }
    if (nextStamp_[ec] != pass_) {
      nextStamp_[ec] = pass_;
      next_[ec] = NextMinCalStart(w.EndNodeRef);
    }
    t.preMaxCalEnd = pre_[sc];
    t.nextMinCalStart = next_[ec];
    return t;
  }
  int EndGap(const Twork& w) {
    if (!w.EndNodeRef) return StepEndGap(w);
    const int ec = Key(w.EndNodeRef);
    if (slackStamp_[ec] != pass_) {
      slackStamp_[ec] = pass_;
      slack_[ec] = SlackAt(w.EndNodeRef);
    }
    return StepEndGapWith(w, slack_[ec]);
  }

 private:
  uint32_t pass_ = 0;
  std::vector<uint32_t> preStamp_, nextStamp_, slackStamp_;
  std::vector<int> pre_, next_;
  std::vector<OtherSlack> slack_;
};

// True when every work has both nodes, node IDs are unique (a work is in
// the lists of its two nodes only) and the codes are the places in the list
// (wrapped to 16 bits, as they are stored): then a node's code is a key of
// its own for NodeCache.
bool CodesArePlaces(const TPlan& plan) {
  const int n = static_cast<int>(plan.Nodes.size());
  if (n > 65536) return false;
  std::vector<char> seen(65536, 0);
  for (int i = 0; i < n; ++i) {
    const TNodeRec* nd = plan.Nodes[i].get();
    if (seen[nd->NodeID] || nd->NodeCode != static_cast<int16_t>(i + 1)) return false;
    seen[nd->NodeID] = 1;
  }
  for (const auto& w : plan.Works)
    if (!w->StartNodeRef || !w->EndNodeRef) return false;
  return true;
}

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
    SyncLists();
    codesPending_ = false;  // NumberAndAdjust writes every code
    lateFieldsStale_ = false;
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
  // NodeTimes then WorkParams for the next round: only what the last move
  // can have changed when the engine tracks the plan (see FastRecompute),
  // else in full. True when the works changed their order.
  bool Recompute();
  // Remembers the computed plan in compact form so that the next rounds can
  // be recomputed in part; does nothing for plans it cannot follow.
  void Track();
  // The tidying moves of one round (start works to day 0, start nodes, the
  // final node, one end gap). True when something moved.
  bool Moves();
  bool ResetStartWorks();
  bool MoveStartNodes();
  bool PullFinalNode();
  bool CloseEndGaps();
  uint64_t StateHash();
  // Everything the next rounds read, places and the order of every node's
  // lists included, taken from the plan itself (slow; see CalcWorkTimes).
  uint64_t FullStateHash();
  // Node and work terms by place, with the order of every node's lists.
  uint64_t PlanHash(bool lists);
  // Writes what the rounds recomputed in part keep only in the picture.
  void Finish();
  void WriteCodes();
  // Before the walk orders the works leaving `node` by TF: their TF as the
  // last recomputation gave it.
  void RefreshTotalFloats(const TNodeRec& node);

 private:
  void Link();
  // While rounds run in part, Nodes and Works keep the order of the last
  // full round: the places are orderedIds_ and wOrder_, and moving every
  // node and work that shifted by a place in the lists themselves cost as
  // much as the rest of a round on large plans. The lists are put in order
  // here before anything reads them as a whole.
  void SyncLists();
  bool nodesStale_ = false, worksStale_ = false;
  TNodeRec* NodeAtPlace(int i) const { return nodeById_[denseOf_[orderedIds_[i]]]; }
  void Order(const std::vector<TNodeRec*>* moved = nullptr);
  bool NumberAndAdjust();
  // The day a work starting on `start` (its start node on `startDay`) needs
  // its end node on, with rest days: a work that counts them finishes on the
  // working day after them (also raising `restNeed`); one that does not,
  // after its run time from its start, or from its start node's day when a
  // planned or forced start sets its start.
  int NodeNeed(const Twork& w, int start, int startDay, int& restNeed) const {
    if (w.Holiday) {
      restNeed = std::max(restNeed, rest_.Finish(start, w.RunTime));
      return restNeed;
    }
    return ((w.PlanStart == 0 && w.ForceStart == 0) ? start : startDay) + w.RunTime;
  }
  // A node's Holiday: the rest days its rest-day works need beyond the
  // plain finish of all its works (none without such works).
  static int16_t RestDaysHeld(int restNeed, int maxCalEnd) {
    return restNeed >= 0 ? static_cast<int16_t>(std::clamp(restNeed - maxCalEnd, 0, 32767)) : 0;
  }
  void PushNode(TNodeRec* node, int days);
  bool allMarksClear_ = false;  // PushNode: only lastPushed_ is marked
  std::vector<TNodeRec*> lastPushed_;
  bool AdjustForwardPlan(bool& pushed);
  std::vector<uint16_t> adjDay_, adjBy_;
  void IndexWorksById();
  void ForwardPass();
  void BackwardPass();
  bool CloseEndGapsPass(bool withSuccessorsOnly);
  bool SortWorksByNodeLists();
  bool FastRecompute();
  bool HubGap(int w);
  void CheckHubs();
  bool FastStartMoves();
  bool FastPullFinalNode();
  bool FastCloseEndGaps();
  bool CloseTailGaps(int g, int gap);
  void WalkGap(Twork& w, int c);
  void FallBackToFull(bool& reordered, int passesDone = 1);
  // The rest-day adjustment of NumberAndAdjust for the nodes whose in-works
  // may have changed since the last round. False when it met a case it does
  // not follow (a push past the last day).
  bool FastRestDays();
  // How the nodes of a round with rest-day pushes are ordered. On a day
  // that the pushes made nodes leave or join, two nodes in one row go by
  // their places in an ordering taken before the pushes, as the walk left
  // the nodes. Those places follow their days before the pushes, and on a
  // day the walk did not change, their places in the last order. So one
  // ordering does, with those (day, place) as the keys of such nodes, unless
  // two of them shared a day the walk changed: then that day is ordered as
  // the walk left it, and their ranks there are the keys.
  // (OrderTwice: the two orderings themselves, in the first round after a
  // full one.)
  enum class PushTies { None, Keys, OrderTwice };
  PushTies PushTieKeys();
  // True when such a day holds two nodes in one row at all.
  bool PushTiesMatter();
  // For each day the pushes of this round made nodes leave or join, in
  // order, its nodes now as (row << 16 | node ID), sorted, while `f(day,
  // rows)` returns true; days with fewer than two nodes are left out.
  template <class F>
  void ForPushDayRows(const F& f);
  // The same-day ordering of `g` nodes (slots) with the links in dayLinks_
  // (from slot, to slot): among the nodes free to come next, the smallest
  // key first; a loop inside the day takes the smallest remaining key. The
  // keys are distinct and end in the slot. `emit` gets the slots in order.
  template <class KeyOf, class Emit>
  void OrderDay(int g, const KeyOf& keyOf, const Emit& emit) {
    if (dayLinks_.empty()) {
      // No work joins two of them: they go by key (what the ready queue
      // below would give).
      std::vector<uint64_t>& keys = readyKeys_;
      if (keys.size() < static_cast<std::size_t>(g)) keys.resize(g);
      for (int s = 0; s < g; ++s) keys[s] = keyOf(s);
      std::sort(keys.begin(), keys.begin() + g);
      for (int k = 0; k < g; ++k) emit(static_cast<int>(keys[k] & 0xFFFF));
      return;
    }
    // The links as lists per slot, each in the order it was found.
    indeg_.assign(g, 0);
    succBeg_.assign(g + 1, 0);
    for (const auto& [from, to] : dayLinks_) {
      ++succBeg_[from + 1];
      ++indeg_[to];
    }
    for (int s = 0; s < g; ++s) succBeg_[s + 1] += succBeg_[s];
    succ_.resize(dayLinks_.size());
    for (const auto& [from, to] : dayLinks_) succ_[succBeg_[from]++] = to;
    for (int s = g; s > 0; --s) succBeg_[s] = succBeg_[s - 1];
    succBeg_[0] = 0;
    // The free nodes, smallest key on top.
    std::vector<uint64_t>& ready = readyKeys_;
    ready.clear();
    auto push = [&](uint64_t k) {
      ready.push_back(k);
      std::push_heap(ready.begin(), ready.end(), std::greater<uint64_t>());
    };
    for (int s = 0; s < g; ++s)
      if (indeg_[s] == 0) push(keyOf(s));
    placed_.assign(g, 0);
    int count = 0;
    while (count < g) {
      int s;
      if (!ready.empty()) {
        std::pop_heap(ready.begin(), ready.end(), std::greater<uint64_t>());
        s = static_cast<int>(ready.back() & 0xFFFF);
        ready.pop_back();
        if (placed_[s]) continue;
      } else {
        s = -1;
        for (int t = 0; t < g; ++t)
          if (!placed_[t] && (s < 0 || keyOf(t) < keyOf(s))) s = t;
      }
      placed_[s] = 1;
      ++count;
      emit(s);
      for (int q = succBeg_[s]; q < succBeg_[s + 1]; ++q) {
        const int t = succ_[q];
        if (--indeg_[t] == 0 && !placed_[t]) push(keyOf(t));
      }
    }
  }
  // Earliest and Latest of every node on the compact arrays; or of the
  // nodes queued by AddForward/AddBackward and of those their changes reach.
  template <class Mark>
  void FullPasses(Mark& markNode);
  template <class Mark>
  void IncrementalPasses(Mark& markNode);
  int ForwardValue(int id) const;
  void BackwardValue(int id, int& d, int& c, bool& forced);
  void AddForward(int id) {
    if (!(passMark_[id] & 1)) {
      passMark_[id] |= 1;
      fwdQueue_.push(pos_[id]);
    }
  }
  void AddBackward(int id) {
    if (!(passMark_[id] & 2)) {
      passMark_[id] |= 2;
      bwdQueue_.push(pos_[id]);
    }
  }

  TPlan& plan_;
  RestDayTable rest_;
  std::vector<int> idHead_, idNext_;                            // node positions by ID, in list order
  std::vector<int> firstPos_, lastPos_;                         // after ordering
  std::vector<int> startHead_, startNext_, endHead_, endNext_;  // works by node ID, in Works order
  std::vector<int> touchedIds_;
  std::vector<Twork*> before_;
  std::vector<uint64_t> workKeys_;  // the packed keys of the full sort of the works
  bool uniqueIds_ = false;          // no two nodes share an ID (set by Link)
  bool listsInWorksOrder_ = false;  // the node lists follow the current order of Works
  struct KeyedWork {
    int key;
    Twork* work;
  };
  std::vector<KeyedWork> sorted_;
  std::vector<NeighbourTimes> readTimes_;  // WorkParams: what each work read, in work order
  // Order(): the days and rows of the list it left, and scratch.
  bool ordered_ = false;
  bool scratchInStep_ = false;  // times_, rows_ and ids_ equal the ordered arrays
  bool codesPending_ = false;   // code_ holds codes not yet written into the plan
  std::vector<uint16_t> orderedTimes_, times_, orderedIds_, ids_;
  std::vector<uint32_t> orderedRows_, rows_;
  std::vector<int> idx_, changed_, groupSlot_, result_;
  // Same-day ordering of one day, reused from day to day: the links as
  // (from slot, to slot), then as lists per slot (succBeg_/succ_).
  std::vector<std::pair<int, int>> dayLinks_;
  std::vector<int> indeg_, succBeg_, succ_;
  std::vector<char> placed_;
  // A day's nodes as (row, tie, slot) keys, smallest first.
  std::vector<uint64_t> readyKeys_;
  // The tie between two nodes of one day and row: by default their places
  // in the list before; tieKey_ (by that place) when tieKeys_ is set, for
  // the places in tieSet_. forcedDays_: days to order again though no node
  // left or joined them. Both are used up by the next Order.
  bool tieKeys_ = false;
  std::vector<uint32_t> tieKey_;
  std::vector<int> tieSet_;
  std::vector<uint16_t> forcedDays_;
  // PushTieKeys: the nodes pushed this round (by dense number), the days
  // the walk changed (one bit each, and listed), a row's nodes on one day.
  std::vector<char> pushedNow_;
  std::vector<uint64_t> walkDayBits_;
  std::vector<uint16_t> walkDays_;
  std::vector<std::pair<uint16_t, uint32_t>> tieGroup_;
  // The nodes the walk moved, chained by the day it left them on (heads by
  // day, built when first asked for).
  std::vector<std::pair<uint16_t, int>> walkedIn_;
  std::vector<int> walkedHead_, walkedNext_;
  // The days the pushes made nodes leave or join (one bit each), and the
  // moved nodes now on them as (row, node ID), chained by day.
  std::vector<uint64_t> pushDayBits_;
  std::vector<uint32_t> joinedRows_;
  std::vector<int> joinedHead_, joinedNext_;
  // A day ordered as the walk left it: its nodes, their slots, their ranks
  // (by dense number), and the days ranked this round (one bit each).
  std::vector<int> rankMembers_, rankSlot_, walkRank_;
  std::vector<uint64_t> rankDone_;
  int orderLo_ = 0, orderHi_ = 0;  // the places the last Order may have changed
  // ... and, within them, the only ones it may have changed (orderRanges_;
  // the result of Order lists their places one range after the other).
  std::vector<std::pair<int, int>> orderRanges_;
  std::vector<std::pair<uint16_t, uint16_t>> rangeDays_;  // the days of each range
  // A run of places whose nodes keep their order (the days between the
  // dirty days of a range): from place `from`, `len` places, coming before
  // idx entry `at`; `out` is its first index in the result.
  struct Run {
    int at, from, len, out;
  };
  static constexpr int kMinRun = 16;
  std::vector<Run> runs_;
  // The places of the last Order's ranges, stretch by stretch: ordered
  // afresh, or a run copied as it was (shifted or in its places). The
  // nodes of a run keep their days.
  struct Stretch {
    int p, len, from;  // from: a run's places in the last order
    bool run, shifted;
  };
  std::vector<Stretch> stretches_;
  // Places whose nodes Order moves: `len` places from `p`, the result's
  // entries from `i`.
  struct MoveSeg {
    int i, p, len;
  };
  std::vector<MoveSeg> moveSegs_;
  std::vector<std::pair<uint16_t, uint16_t>> spans_;
  std::vector<int> spanEnd_;  // by first day, the last day of the longest span (else -1)
  std::vector<TNodeRec*> movingNodes_;
  std::vector<uint16_t> dirtyDays_;
  // Sorts a list of days and drops repeats, through one bit per day (the
  // lists hold hundreds of days each round on rest-day plans).
  void SortDays(std::vector<uint16_t>& days) {
    if (days.size() < 32) {
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      return;
    }
    if (dayBits_.empty()) dayBits_.assign(65536 / 64, 0);
    int lo = 65535, hi = 0;
    for (uint16_t d : days) {
      dayBits_[d >> 6] |= uint64_t(1) << (d & 63);
      lo = std::min<int>(lo, d);
      hi = std::max<int>(hi, d);
    }
    days.clear();
    for (int k = lo >> 6; k <= hi >> 6; ++k) {
      for (uint64_t bits = dayBits_[k]; bits; bits &= bits - 1)
        days.push_back(static_cast<uint16_t>((k << 6) | __builtin_ctzll(bits)));
      dayBits_[k] = 0;
    }
  }
  std::vector<uint64_t> dayBits_;
  std::vector<char> dayDirty_;
  // The first place from `from` on whose day in the last order is not below
  // `day` (or, with `past`, is past it). Days are asked for in rising order,
  // each search starting where the last one ended, so it steps out from
  // there before it halves.
  int DayPlace(int from, uint16_t day, bool past) const {
    const int n = static_cast<int>(orderedTimes_.size());
    auto below = [&](int i) { return past ? orderedTimes_[i] <= day : orderedTimes_[i] < day; };
    int lo = from, hi = from;
    for (int step = 1; hi < n && below(hi); step *= 2) {
      lo = hi + 1;
      hi += step;
    }
    hi = std::min(hi, n);
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (below(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // The places of the days `first` to `last` in the last order; `from`
  // (where the last days asked for ended) moves on to their end.
  std::pair<int, int> DaysPlaces(int& from, uint16_t first, uint16_t last) const {
    const int a = DayPlace(from, first, false);
    from = DayPlace(a, last, true);
    return {a, from};
  }

  // The compact picture of the plan kept by Track and FastRecompute. Works
  // go by their index in wk_, nodes by their number in denseOf_ (both fixed
  // until the next Track).
  bool tracked_ = false;   // the picture matches the plan
  bool allDirty_ = false;  // the next FastRecompute recomputes every work
  bool needFull_ = false;  // a move the picture does not follow was made
  std::vector<Twork*> wk_;
  std::vector<uint16_t> wStart_, wEnd_, wRun_, wForce_, postCalEnd_, preCalStart_;
  std::vector<char> preEmpty_, hasNext_, wMark_;
  std::vector<char> wBack_;  // the work leads to an earlier place (see Track)
  std::vector<int> endGap_;  // StepEndGap of every work
  // The places in the work order of the works with an end gap to close, one
  // bit a place: [0] those with successors, [1] all.
  std::vector<uint64_t> gapBits_[2];
  std::vector<uint64_t> oldGapBits_[2];
  // Every word of gapBits_[pass] before gapLow_[pass] is 0: the search for
  // the first gap starts there (a plan of 50,000 works has 782 words, and
  // the search runs every round).
  std::size_t gapLow_[2] = {0, 0};
  // A block of the work order moving from one place to another, in one
  // stretch of a merge.
  struct BlockMove {
    int to, from, len;
  };
  std::vector<BlockMove> blockMoves_;
  void GapBit(int pass, int place, bool on) {
    uint64_t& word = gapBits_[pass][place >> 6];
    const uint64_t bit = uint64_t(1) << (place & 63);
    word = on ? (word | bit) : (word & ~bit);
    if (on) gapLow_[pass] = std::min<std::size_t>(gapLow_[pass], place >> 6);
  }
  void GapOut(int w) {
    GapBit(0, posW_[w], false);
    GapBit(1, posW_[w], false);
  }
  // Copies `len` gap bits from place `src` of `from` (words taken from
  // gapBits_ starting at word `base`, with one word to spare after them) to
  // place `dst` of gapBits_, both passes.
  void CopyGapBits(const std::vector<uint64_t> (&from)[2], int base, int src, int dst, int len) {
    src -= base * 64;
    while (len > 0) {
      const int dOff = dst & 63;
      const int count = std::min(len, 64 - dOff);
      const uint64_t mask = count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1);
      const int sw = src >> 6, sOff = src & 63;
      for (int pass = 0; pass < 2; ++pass) {
        uint64_t v = from[pass][sw] >> sOff;
        if (sOff != 0 && sOff + count > 64) v |= from[pass][sw + 1] << (64 - sOff);
        uint64_t& word = gapBits_[pass][dst >> 6];
        word = (word & ~(mask << dOff)) | ((v & mask) << dOff);
        if (word) gapLow_[pass] = std::min<std::size_t>(gapLow_[pass], dst >> 6);
      }
      src += count;
      dst += count;
      len -= count;
    }
  }
  void GapIn(int w) {
    GapBit(0, posW_[w], endGap_[w] > 0 && hasNext_[w]);
    GapBit(1, posW_[w], endGap_[w] > 0);
  }
  // The first place with its bit set, or -1.
  int FirstGap(int pass) {
    const auto& bits = gapBits_[pass];
    std::size_t& k = gapLow_[pass];
    while (k < bits.size() && !bits[k]) ++k;
    return k < bits.size() ? static_cast<int>(k * 64) + __builtin_ctzll(bits[k]) : -1;
  }
  NodeCache cache_;
  std::vector<int> wOrder_, posW_, newOrder_;
  // FastRecompute's merge of the work order: the old places of the moved
  // works, sorted, the first free place after each run of them, and where
  // each goes in.
  std::vector<int> movedAt_, freeAfter_, insAt_;
  std::vector<uint64_t> packed_;  // the moved works, packed for their sort
  // The works by end / start node, in the order of the nodes' lists from the
  // first round in part on.
  std::vector<int> inBeg_, inIdx_, outBeg_, outIdx_;
  std::vector<TNodeRec*> nodeById_;
  std::vector<int> denseOf_;  // node ID -> its number in the picture (its place when Track ran)
  std::vector<int> code_, pos_;
  std::vector<uint16_t> tm_, early_, fwd_;  // fwd_: Earliest before a forced start overrides it
  // Latest of a node is min(P - lateD_, lateC_) for the project end P: lateD_
  // is the longest run to the end through nodes without a forced start
  // (kNoRun when every way meets one), lateC_ the earliest latest start
  // that forced starts give (kNoForce when none). Neither depends on P, so
  // a round that moves the last node changes no node's pair.
  std::vector<int> lateD_, lateC_;
  static constexpr int kNoRun = -(1 << 29);
  static constexpr int kNoForce = 1 << 29;
  int LatestOf(int id) const {
    return static_cast<int16_t>(std::min(int(lastTime_) - lateD_[id], lateC_[id]));
  }
  // The part of a work's TF that does not depend on Latest: TF is
  // Float16(Latest of its end node - tfBase_) as of its last recomputation.
  std::vector<int> tfBase_;
  // What each work read of its neighbours when it was last recomputed.
  std::vector<NeighbourTimes> lastRead_;
  // More than 32767 nodes: codes wrap to negative numbers in 16 bits, so the
  // works ending at the later nodes come first in the work order and a
  // work's neighbours may come before or after it (see FastRecompute). So
  // may they when some work leads to an earlier place (see Track).
  bool wrapped_ = false;
  // Works that read a neighbour which changed after them in the last pass:
  // recomputed in the next.
  std::vector<int> deferred_;
  void KeepTfBase(int w) {
    const Twork& x = *wk_[w];
    if (!x.PreWorks.empty())
      tfBase_[w] = int(x.RunTime) + std::max<int>(x.StartNodeTime, x.ForceStart);
    else
      tfBase_[w] = std::max<int>(x.StartNodeRef->Earliest, x.ForceStart) + int(x.RunTime);
  }
  bool lateFieldsStale_ = false;     // works hold Latest-dependent fields of an earlier project end
  bool lateUnsafe_ = false;          // a Latest left the 16-bit range: the pair form does not hold
  std::vector<int> withConstraint_;  // works with a planned or forced start (they read the project end)
  std::vector<char> bforced_;        // a work leaving the node has a forced start and no predecessors
  std::vector<char> passMark_;       // 1: queued forward, 2: queued backward, 4: to compare
  std::priority_queue<int, std::vector<int>, std::greater<int>> fwdQueue_;
  std::priority_queue<int> bwdQueue_;
  std::vector<int> forceChanged_, passTouched_;
  int lastDense_ = 0, firstDense_ = 0;
  std::vector<char> nMark_;
  std::vector<int> startWorks_, activeStart_, constrained_, lastDirty_, linkNodes_, nextLinkNodes_;
  std::vector<int> dirtyNodes_, timeNodes_, moved_, dirty_, scratch_;
  std::vector<TNodeRec*> maybeVisited_;  // nodes whose Visited mark may be set
  // The nodes (dense numbers) that the last move or a rest-day push put on
  // another day, repeats allowed. A node the walk visits without moving it
  // keeps its works as they were (a work leaving it moves with it, by the
  // same days), so only these and their neighbours need looking at.
  std::vector<int> shifted_;
  int pulledFinal_ = -1;  // the node the last final pull moved, until the next round takes it up
  // The smallest RestTotalFloat of the in-works of node pullMinNode_ (-1:
  // none kept). The final pull is tried every round and reads it; it
  // changes only when one of those works is recomputed, which updates it.
  int pullMinNode_ = -1, pullMin_ = 0;
  // The works whose start or start constraints the last pass changed: the
  // rest-day need of their end nodes is looked at again.
  std::vector<int> startChanged_;
  // FastRecompute: the place of each node before this round's Order (set
  // for the places it may have changed), and the nodes on a new day.
  std::vector<int> prevPos_;
  // Rest-day pushes: the nodes they moved in this round (once each), their
  // days before the pushes, and the marks; FastRecompute: the nodes whose
  // place before the round is already in prevPos_.
  std::vector<int> pushedOnce_;
  std::vector<uint16_t> prePushDay_;
  std::vector<char> placedEarly_;
  std::vector<int> placedList_;
  std::vector<TNodeRec*> pushedPtrs_;
  std::vector<uint16_t> firstDays_;
  std::vector<uint64_t> rowScratch_;
  // FastRecompute: nodes whose predecessors (1) or successors (2) were
  // all added to the works to recompute in this round.
  std::vector<char> listed_;
  std::vector<int> listedNodes_;
  std::vector<char> dayMark_;
  // The number of every work in the picture by its address (for the walk's
  // last tie-break, its place in Works).
  std::unordered_map<const Twork*, int> idxOf_;
  // FastRestDays: nodes queued or done (1), the nodes whose Holiday changed
  // or that it pushed.
  std::vector<char> restMark_;
  std::vector<int> restTouched_, holidayNodes_, pushedNodes_;
  std::vector<uint16_t> restBy_;  // days a node was pushed by in this call
  std::vector<int> signFlipped_;  // nodes whose code changed sign in this round
  int rootIdx_ = -1;              // the work whose end gap the last fast move closed
  // Nodes with many in-works (hubs): the largest CalEnd of their in-works
  // kept up to date as works change (a work's value as last counted in
  // ce_), so that the pass and the end gaps do not read every in-work
  // of a hub each round. The end gaps of a hub's in-works also keep the
  // node's day, Holiday and largest CalEnd they were worked out from.
  static constexpr int kHubIn = 32;
  std::vector<char> hub_;    // 1: a hub whose in-works have distinct WorkIDs
  std::vector<char> hubOk_;  // hubMax_ and hubCount_ hold for every in-work
  std::vector<int> hubMax_, hubCount_;
  // CalEnd and CalStart of every work as last synced (HubSync): what the
  // pass reads of a node's neighbours, without touching the works.
  std::vector<uint16_t> ce_, cs_;
  std::vector<char> gapOk_;  // the gaps of the hub's in-works follow gapKey_
  std::vector<uint64_t> gapKey_;
  int HubMax(int id) {
    if (!hubOk_[id]) {
      int mx = -1, cnt = 0;
      for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) {
        const int w = inIdx_[k];
        const int v = ce_[w];
        if (v > mx) {
          mx = v;
          cnt = 1;
        } else if (v == mx) {
          ++cnt;
        }
      }
      hubMax_[id] = mx;
      hubCount_[id] = cnt;
      hubOk_[id] = 1;
    }
    return hubMax_[id];
  }
  // A work's CalEnd may have changed: its end node's largest CalEnd follows.
  void HubSync(int w) {
    cs_[w] = wk_[w]->CalStart;
    const int now = wk_[w]->CalEnd, was = ce_[w];
    if (now == was) return;
    ce_[w] = static_cast<uint16_t>(now);
    const int id = wEnd_[w];
    if (!hub_[id]) return;
    if (!hubOk_[id]) return;
    if (now > hubMax_[id]) {
      hubMax_[id] = now;
      hubCount_[id] = 1;
      return;
    }
    if (now == hubMax_[id]) ++hubCount_[id];
    if (was == hubMax_[id] && --hubCount_[id] == 0) hubOk_[id] = 0;
  }
  std::vector<int> tailWorks_, tailNodes_, tailGap_, tailClosed_;
  // The places of the works to recompute, smallest first: one bit a place
  // and the smallest place that may hold one (a work can join at a place
  // before the last one taken, and is then taken next, as from a heap).
  struct PlaceQueue {
    std::vector<uint64_t> bits;
    int low = INT_MAX, size = 0;
    void Reset(int places) {
      const std::size_t words = static_cast<std::size_t>(places >> 6) + 1;
      if (bits.size() != words || size != 0) bits.assign(words, 0);  // else left clear by the last use
      low = INT_MAX;
      size = 0;
    }
    void Push(int place) {
      uint64_t& word = bits[place >> 6];
      const uint64_t bit = uint64_t(1) << (place & 63);
      if (word & bit) return;  // a place is held once
      word |= bit;
      low = std::min(low, place);
      ++size;
    }
    bool empty() const { return size == 0; }
    int Pop() {
      std::size_t k = static_cast<std::size_t>(low >> 6);
      uint64_t word = bits[k] & (~uint64_t(0) << (low & 63));
      while (word == 0) word = bits[++k];
      const int place = static_cast<int>(k * 64) + __builtin_ctzll(word);
      bits[k] &= ~(uint64_t(1) << (place & 63));
      low = place;
      --size;
      return place;
    }
  };
  PlaceQueue workQueue_, nodeQueue_;
  std::vector<uint64_t> changedBits_;  // Order: the places whose day changed
  std::vector<int> queuedId_;  // nodeQueue_: the node at each place queued

 public:
  // Rounds the computation may still run before it gives up; a move that
  // stands for several rounds (CloseTailGaps) stays within them and says how
  // many more rounds it made.
  int roundBudget = 0;
  int extraRounds = 0;

 private:
  TNodeRec* lastNode_ = nullptr;
  uint16_t lastTime_ = 0;
  // StateHash kept up to date: the term of every place in both lists and
  // their sum.
  std::vector<uint64_t> nodeTerm_, workTerm_;
  std::vector<uint16_t> nowTime_;  // node days as they are now (after the moves)
  uint64_t hashSum_ = 0;
  // While the picture is kept the terms leave out the places: a move then
  // updates the terms of what it moved, not of every node and work whose
  // place shifted. Every such round moves a node, so the places add nothing
  // to telling the states apart.
  void KeepNodeTerm(int id) {
    const uint64_t t = NodeHashTerm(0, nodeById_[id]->NodeID, nowTime_[id]);
    hashSum_ += t - nodeTerm_[id];
    nodeTerm_[id] = t;
  }
  void KeepHashFields(int w) {
    const uint64_t t = WorkHashTerm(0, *wk_[w]);
    hashSum_ += t - workTerm_[w];
    workTerm_[w] = t;
  }
};

void Engine::Link() {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  for (int i = 0; i < n; ++i) idHead_[nodes[i]->NodeID] = -1;
  idNext_.assign(n, -1);
  uniqueIds_ = true;
  for (int i = n - 1; i >= 0; --i) {
    uint16_t id = nodes[i]->NodeID;
    if (idHead_[id] >= 0) uniqueIds_ = false;
    idNext_[i] = idHead_[id];
    idHead_[id] = i;
  }
  listsInWorksOrder_ = true;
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

void Engine::SyncLists() {
  if (nodesStale_) {
    nodesStale_ = false;
    auto& nodes = plan_.Nodes;
    for (auto& nd : nodes) (void)nd.release();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].reset(NodeAtPlace(static_cast<int>(i)));
      idHead_[orderedIds_[i]] = static_cast<int>(i);
    }
  }
  if (worksStale_) {
    worksStale_ = false;
    auto& works = plan_.Works;
    for (auto& w : works) (void)w.release();
    for (std::size_t i = 0; i < works.size(); ++i) works[i].reset(wk_[wOrder_[i]]);
  }
}

void Engine::Order(const std::vector<TNodeRec*>* moved) {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  const bool fromScratch = moved && ordered_ && static_cast<int>(orderedTimes_.size()) == n && scratchInStep_;
  // A round in part reads nodes only through the picture and its places.
  const bool inPart = fromScratch && tracked_ && !needFull_ && uniqueIds_;
  if (!inPart) SyncLists();
  if (fromScratch) {
    // Only the nodes in `moved` can have a new day since the last Order
    // (their places in the list are in pos_); rows do not change. The
    // scratch arrays still hold the list the last Order left.
    for (const TNodeRec* nd : *moved) times_[pos_[denseOf_[nd->NodeID]]] = nd->NodeTime;
  } else {
    times_.resize(n);
    rows_.resize(n);
    ids_.resize(n);
    for (int i = 0; i < n; ++i) {
      times_[i] = nodes[i]->NodeTime;
      rows_[i] = nodes[i]->VertPos;
      ids_[i] = nodes[i]->NodeID;
    }
  }

  // The list is left by the previous Order (same nodes, same order) when
  // `ordered_` is set. The nodes whose day or row changed since then are
  // the only ones that can change place; every day they left or joined is
  // ordered again. The other days keep their order: the same-day order is
  // a pure function of the members, their rows, the works between them and
  // their order before, and applied to its own result it gives that result
  // again (at each step the node it picked has the smallest key among the
  // free nodes, and with the places of its own result it still has).
  // With repeated node IDs the links (and so the works within a day) follow
  // the list order, so every day is ordered again.
  const bool incremental = ordered_ && uniqueIds_ && static_cast<int>(orderedTimes_.size()) == n;
  std::vector<int>& idx = idx_;
  dirtyDays_.clear();
  // The places that can change: all, or (incremental) those of the days from
  // the first to the last dirty day; the list before and after them stays.
  int lo = 0, hi = n;
  orderLo_ = orderHi_ = 0;
  if (incremental) {
    changed_.clear();
    if (moved && uniqueIds_) {
      // The places in order through one bit each (a node can be listed
      // more than once).
      const std::size_t words = static_cast<std::size_t>(n >> 6) + 1;
      if (changedBits_.size() != words) changedBits_.assign(words, 0);
      int first = n, last = -1;
      for (const TNodeRec* nd : *moved) {
        const int i = pos_[denseOf_[nd->NodeID]];
        if (times_[i] == orderedTimes_[i]) continue;
        changedBits_[i >> 6] |= uint64_t(1) << (i & 63);
        first = std::min(first, i);
        last = std::max(last, i);
      }
      for (int k = first >> 6; k <= (last >> 6) && last >= 0; ++k)
        for (uint64_t word = changedBits_[k]; word != 0; word &= word - 1)
          changed_.push_back(k * 64 + __builtin_ctzll(word));
      if (last >= 0) std::fill(changedBits_.begin() + (first >> 6), changedBits_.begin() + (last >> 6) + 1, 0);
    } else {
      for (int i = 0; i < n; ++i)
        if (times_[i] != orderedTimes_[i] || rows_[i] != orderedRows_[i]) changed_.push_back(i);
    }
    if (changed_.empty() && forcedDays_.empty()) {  // nothing moved: the order stays
      orderRanges_.clear();
      stretches_.clear();
      scratchInStep_ = true;
      return;
    }
    for (int i : changed_) {
      dirtyDays_.push_back(times_[i]);
      dirtyDays_.push_back(orderedTimes_[i]);
    }
    for (uint16_t day : forcedDays_) dirtyDays_.push_back(day);
    SortDays(dirtyDays_);
    // Each changed node had and has a day in the span from its old to its
    // new day. Where such spans overlap they join; the nodes of the days of
    // a joined span are the same before and after, so they fill the same
    // places, and the places between joined spans stay as they are. Each
    // joined span's places are ordered on their own (in idx one after the
    // other, in day order, so that no day is split).
    // The spans in order of their first day, one for each first day (the
    // longest): every first day is a dirty day, so they are read off in the
    // order of those.
    if (spanEnd_.empty()) spanEnd_.assign(65536, -1);
    for (int i : changed_) {
      const uint16_t a = std::min(times_[i], orderedTimes_[i]), b = std::max(times_[i], orderedTimes_[i]);
      spanEnd_[a] = std::max<int>(spanEnd_[a], b);
    }
    for (uint16_t day : forcedDays_) spanEnd_[day] = std::max<int>(spanEnd_[day], day);
    spans_.clear();
    for (uint16_t day : dirtyDays_)
      if (spanEnd_[day] >= 0) {
        spans_.push_back({day, static_cast<uint16_t>(spanEnd_[day])});
        spanEnd_[day] = -1;
      }
    orderRanges_.clear();
    rangeDays_.clear();
    // The joined spans come in day order, so each one's places are found by
    // stepping on from the last one's end.
    int from = 0;
    for (std::size_t k = 0; k < spans_.size();) {
      int last = spans_[k].second;
      std::size_t j = k + 1;
      while (j < spans_.size() && spans_[j].first <= last) last = std::max<int>(last, spans_[j++].second);
      orderRanges_.push_back(DaysPlaces(from, spans_[k].first, static_cast<uint16_t>(last)));
      rangeDays_.push_back({spans_[k].first, static_cast<uint16_t>(last)});
      k = j;
    }
    lo = orderRanges_.front().first;
    hi = orderRanges_.back().second;
    std::size_t total = 0;
    for (const auto& [a, b] : orderRanges_) total += b - a;
    idx.resize(total);
    // idx takes the nodes of the dirty days only, each day's kept nodes in
    // their places with the nodes joining it merged in (a stable sort by
    // day: ties go to the earlier place). The days between them keep their
    // nodes and their order: each stretch of them is a run of places,
    // copied as it is.
    runs_.clear();
    std::size_t c = 0, dd = 0;
    int* put = idx.data();
    for (std::size_t r = 0; r < orderRanges_.size(); ++r) {
      const auto [a, b] = orderRanges_[r];
      const auto [firstDay, lastDay] = rangeDays_[r];
      // The changed places of this range (every changed place lies in one).
      const std::size_t c0 = c;
      scratch_.clear();
      while (c < changed_.size() && changed_[c] < b) scratch_.push_back(changed_[c++]);
      std::sort(scratch_.begin(), scratch_.end(), [&](int x, int y) {
        if (times_[x] != times_[y]) return times_[x] < times_[y];
        return x < y;
      });
      std::size_t j = 0, k = c0;
      int i = a;
      // The places from `x` on up to the first whose day is above `day` (or
      // `b`): a few steps one by one, then by halves.
      const uint16_t* days = orderedTimes_.data();
      auto firstAbove = [&](int x, int day) {
        for (int step = 0; step < 8; ++step, ++x)
          if (x >= b || days[x] > day) return x;
        return static_cast<int>(std::upper_bound(days + x, days + b, day) - days);
      };
      // The kept places of [from, to) with the changed nodes merged in,
      // then the changed nodes whose day is `upTo` at the latest.
      // (The cursors are copied in and out, so that the loop keeps them in
      // registers.)
      auto merge = [&](int from, int to, int upTo) {
        std::size_t jj = j, kk = k;
        int* o = put;
        const int* const moved = scratch_.data();
        const std::size_t movedCount = scratch_.size();
        const uint16_t* const now = times_.data();
        for (int q = from; q < to; ++q) {
          if (kk < c && changed_[kk] == q) {
            ++kk;
            continue;
          }
          while (jj < movedCount && (now[moved[jj]] < days[q] || (now[moved[jj]] == days[q] && moved[jj] < q)))
            *o++ = moved[jj++];
          *o++ = q;
        }
        while (jj < movedCount && now[moved[jj]] <= upTo) *o++ = moved[jj++];
        j = jj;
        k = kk;
        put = o;
      };
      // The places of the days between two dirty days, copied as they are:
      // a long stretch as a run, a short one place by place (the ordering
      // below copies the places of a day that is not dirty).
      auto keep = [&](int from, int to) {
        if (to - from >= kMinRun) {
          runs_.push_back({static_cast<int>(put - idx.data()), from, to - from, 0});
        } else {
          for (int q = from; q < to; ++q) *put++ = q;
        }
      };
      while (dd < dirtyDays_.size() && dirtyDays_[dd] < firstDay) ++dd;
      const std::size_t ddEnd =
          std::upper_bound(dirtyDays_.begin() + dd, dirtyDays_.end(), lastDay) - dirtyDays_.begin();
      if (static_cast<std::size_t>(b - a) < (ddEnd - dd) * 2 * kMinRun) {
        // Dirty days close together: every place goes through idx.
        merge(a, b, lastDay);
        dd = ddEnd;
        continue;
      }
      for (; dd < ddEnd; ++dd) {
        const uint16_t day = dirtyDays_[dd];
        const int s = firstAbove(i, day - 1);
        const int t = firstAbove(s, day);
        if (s > i) keep(i, s);
        merge(s, t, day);
        i = t;
      }
      if (i < b) keep(i, b);
    }
    idx.resize(put - idx.data());
  } else {
    runs_.clear();
    idx.resize(n);
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return times_[a] < times_[b]; });
    orderRanges_.assign(1, {0, n});
  }
  const int len = static_cast<int>(idx.size());
  int places = 0;
  for (const auto& [a, b] : orderRanges_) places += b - a;
  // The dirty days as one mark per day, cleared again after the loop below.
  if (dayDirty_.empty()) dayDirty_.assign(65536, 0);
  if (incremental)
    for (uint16_t day : dirtyDays_) dayDirty_[day] = 1;
  auto dayIsDirty = [&](uint16_t day) { return !incremental || dayDirty_[day]; };

  // Position of a node (by pointer) in the list before ordering, through the
  // ID chains.
  auto posOf = [&](const TNodeRec* p) -> int {
    if (!p) return -1;
    for (int k = idHead_[p->NodeID]; k >= 0; k = idNext_[k])
      if (nodes[k].get() == p) return k;
    return -1;
  };

  // Rounds in part keep the links in the picture (every work has both
  // nodes, node IDs are unique, no work starts and ends at one node).
  const bool fromPicture = incremental && moved && tracked_ && !needFull_;
  if (static_cast<int>(groupSlot_.size()) != n) groupSlot_.assign(n, -1);  // every group leaves it at -1
  std::vector<int>& groupSlot = groupSlot_;
  std::vector<int>& result = result_;
  // Every place of the ranges is filled once: the result is written in
  // place, the runs where they come between the days of idx (each run's
  // place in the result is kept for the copying below).
  if (result.size() < static_cast<std::size_t>(places)) result.resize(places);
  int* out = result.data();
  std::size_t nextRun = 0;
  auto runsUpTo = [&](int at) {
    for (; nextRun < runs_.size() && runs_[nextRun].at <= at; ++nextRun) {
      Run& run = runs_[nextRun];
      run.out = static_cast<int>(out - result.data());
      // (Only the moves of the nodes themselves read a run's result.)
      if (!inPart) std::iota(out, out + run.len, run.from);
      out += run.len;
    }
  };
  // A node's key within its day: row, then the tie (its place before, or
  // the key set for it), then its slot in the day (a day has fewer than
  // 65,536 nodes), which the order is read back from.
  const bool tieKeys = tieKeys_;
  int b = 0;
  auto keyOf = [&](int s) {
    const int place = idx[b + s];
    const uint64_t tie = tieKeys ? tieKey_[place] : static_cast<uint32_t>(place);
    return (uint64_t(rows_[place]) << 48) | (tie << 16) | uint64_t(s);
  };
  while (b < len) {
    runsUpTo(b);
    int e = b + 1;
    while (e < len && times_[idx[e]] == times_[idx[b]]) ++e;
    const int g = e - b;
    if (g == 1 || !dayIsDirty(times_[idx[b]])) {
      out = std::copy(idx.begin() + b, idx.begin() + e, out);
      b = e;
      continue;
    }
    // Same day: the works between nodes of this day give the order; among
    // the nodes free to come next the smallest row comes first, then the
    // earlier place in the list.
    for (int k = b; k < e; ++k) groupSlot[idx[k]] = k - b;
    dayLinks_.clear();
    for (int k = b; k < e; ++k) {
      if (fromPicture) {
        // The same links read from the picture: the works leaving the node,
        // their end nodes' places in the list (not reordered since the last
        // Order) and days as this ordering takes them.
        const int u = denseOf_[ids_[idx[k]]];
        for (int q = outBeg_[u]; q < outBeg_[u + 1]; ++q) {
          const int v = wEnd_[outIdx_[q]];
          const int pv = pos_[v];
          if (times_[pv] != times_[idx[k]]) continue;
          if (groupSlot[pv] < 0) continue;
          dayLinks_.push_back({k - b, groupSlot[pv]});
        }
        continue;
      }
      const TNodeRec* u = nodes[idx[k]].get();
      for (const Twork* w : u->OutWorks) {
        const TNodeRec* v = w->EndNodeRef;
        if (!v || v == u || v->NodeTime != u->NodeTime) continue;
        int pv = posOf(v);
        if (pv < 0 || groupSlot[pv] < 0) continue;
        dayLinks_.push_back({k - b, groupSlot[pv]});
      }
    }
    OrderDay(g, keyOf, [&](int s) { *out++ = idx[b + s]; });
    for (int k = b; k < e; ++k) groupSlot[idx[k]] = -1;
    b = e;
  }
  runsUpTo(len);
  if (incremental)
    for (uint16_t day : dirtyDays_) dayDirty_[day] = 0;

  ordered_ = true;
  orderedTimes_.resize(n);
  orderedRows_.resize(n);
  orderedIds_.resize(n);
  // result[i] goes to the i-th place of the ranges, taken one after the
  // other.
  // A run is copied as a block; a run that stays in its places needs no
  // node moved. The rest is listed as stretches of places to move nodes in.
  bool same = true;
  moveSegs_.clear();
  stretches_.clear();
  auto addSeg = [&](int i, int p, int count) {
    if (!moveSegs_.empty()) {
      MoveSeg& last = moveSegs_.back();
      if (last.i + last.len == i && last.p + last.len == p) {
        last.len += count;
        return;
      }
    }
    moveSegs_.push_back({i, p, count});
  };
  {
    std::size_t q = 0;
    for (int i = 0; const auto& [a, b] : orderRanges_) {
      int p = a;
      while (p < b) {
        const int end = (q < runs_.size() && runs_[q].out - i < b - p) ? p + (runs_[q].out - i) : b;
        const int i0 = i, p0 = p;
        for (; p < end; ++p, ++i) {
          const int r = result[i];
          orderedTimes_[p] = times_[r];
          orderedRows_[p] = rows_[r];
          orderedIds_[p] = ids_[r];
          if (r != p) same = false;
        }
        if (p > p0) {
          addSeg(i0, p0, p - p0);
          stretches_.push_back({p0, p - p0, p0, false, false});
        }
        if (p < b) {
          const Run& run = runs_[q++];
          stretches_.push_back({p, run.len, run.from, true, run.from != p});
          std::copy(times_.begin() + run.from, times_.begin() + run.from + run.len, orderedTimes_.begin() + p);
          std::copy(rows_.begin() + run.from, rows_.begin() + run.from + run.len, orderedRows_.begin() + p);
          std::copy(ids_.begin() + run.from, ids_.begin() + run.from + run.len, orderedIds_.begin() + p);
          if (run.from != p) {
            same = false;
            addSeg(i, p, run.len);
          }
          p += run.len;
          i += run.len;
        }
      }
    }
  }
  orderLo_ = lo;
  orderHi_ = hi;
  // The scratch arrays follow the new list (they differ only where it
  // changed), ready for the next Order of moved nodes.
  for (const auto& [a, b] : orderRanges_) {
    std::copy(orderedTimes_.begin() + a, orderedTimes_.begin() + b, times_.begin() + a);
    std::copy(orderedRows_.begin() + a, orderedRows_.begin() + b, rows_.begin() + a);
    std::copy(orderedIds_.begin() + a, orderedIds_.begin() + b, ids_.begin() + a);
  }
  scratchInStep_ = true;
  if (same) return;
  if (inPart) {
    nodesStale_ = true;
    return;
  }
  // The places taken are the places given up: every node is let go of
  // first, then each is put at its new place.
  // (The runs that stay are left alone.)
  std::vector<TNodeRec*>& moving = movingNodes_;
  if (moving.size() < static_cast<std::size_t>(places)) moving.resize(places);
  for (const MoveSeg& g : moveSegs_)
    for (int k = 0; k < g.len; ++k) moving[g.i + k] = nodes[result[g.i + k]].release();
  for (const MoveSeg& g : moveSegs_)
    for (int k = 0; k < g.len; ++k) nodes[g.p + k].reset(moving[g.i + k]);
  if (incremental) {
    // IDs are unique here: the ID chains are the new places.
    for (const MoveSeg& g : moveSegs_)
      for (int k = 0; k < g.len; ++k) idHead_[orderedIds_[g.p + k]] = g.p + k;
  }
}

// A node is part of a component when a work into it is a component's B side
// or a work out of it a component's A side.
static void MarkComponent(TNodeRec& node) {
  int comp = 0;
  for (const Twork* w : node.InWorks)
    if (w->AsComponentB == 1) comp = 1;
  for (const Twork* w : node.OutWorks)
    if (w->AsComponentA == 1) comp = 1;
  node.InComponent = comp;
}

bool Engine::NumberAndAdjust() {
  auto& nodes = plan_.Nodes;
  bool pushed = false;
  allMarksClear_ = false;
  if (rest_.active() && AdjustForwardPlan(pushed)) return pushed;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TNodeRec* node = nodes[i].get();
    node->NodeCode = static_cast<int16_t>(i + 1);
    if (rest_.active()) {
      int need = -1, maxCalEnd = 0, reach = 0;
      for (const Twork* w : node->InWorks) {
        const int start = ExpectedStart(*w);
        maxCalEnd = std::max(maxCalEnd, start + w->RunTime);
        reach = std::max(reach, NodeNeed(*w, start, w->StartNodeRef ? w->StartNodeRef->NodeTime : 0, need));
      }
      if (node->NodeTime < reach) {
        const int before = node->NodeTime;
        PushNode(node, reach - node->NodeTime);
        if (node->NodeTime != before) pushed = true;
      }
      node->Holiday = RestDaysHeld(need, maxCalEnd);
    } else {
      node->Holiday = 0;
    }
    MarkComponent(*node);
  }
  return pushed;
}

// NumberAndAdjust with rest days on a plan whose every work leads to a later
// place in the list (both nodes present): the days each node is pushed by
// are kept in a table and written into the nodes and the works leaving them
// once, at the end; the days a node's in-works need are read with the days
// their start nodes have been pushed by. Nodes, works, codes, Holiday and
// the Visited marks come out as the push by push adjustment leaves them.
// False (nothing changed) for other plans.
bool Engine::AdjustForwardPlan(bool& pushed) {
  auto& nodes = plan_.Nodes;
  const int n = static_cast<int>(nodes.size());
  std::unordered_map<const TNodeRec*, int> place;
  place.reserve(static_cast<std::size_t>(n) * 2);
  for (int i = 0; i < n; ++i) place.emplace(nodes[i].get(), i);
  for (int i = 0; i < n; ++i)
    for (const Twork* w : nodes[i]->OutWorks) {
      if (!w->EndNodeRef) continue;
      const auto it = place.find(w->EndNodeRef);
      if (it == place.end() || it->second <= i) return false;
    }
  for (int i = 0; i < n; ++i)
    for (const Twork* w : nodes[i]->InWorks)
      if (w->StartNodeRef && !place.count(w->StartNodeRef)) return false;

  std::vector<uint16_t>& day = adjDay_;
  std::vector<uint16_t>& by = adjBy_;  // days pushed, modulo 2^16 as the fields store them
  day.resize(n);
  by.assign(n, 0);
  for (int i = 0; i < n; ++i) day[i] = nodes[i]->NodeTime;
  int lastPushed = -1;  // the node pushed last
  auto startOf = [&](const Twork& w) {
    if (!w.StartNodeRef) return ExpectedStartAfterPush(w, 0, 0);
    const int s = place.find(w.StartNodeRef)->second;
    return ExpectedStartAfterPush(w, by[s], day[s]);
  };
  auto startDayOf = [&](const Twork& w) {
    return w.StartNodeRef ? int(day[place.find(w.StartNodeRef)->second]) : 0;
  };
  for (int i = 0; i < n; ++i) {
    TNodeRec* node = nodes[i].get();
    node->NodeCode = static_cast<int16_t>(i + 1);
    int need = -1, maxCalEnd = 0, reach = 0;
    for (const Twork* w : node->InWorks) {
      const int start = startOf(*w);
      maxCalEnd = std::max(maxCalEnd, start + w->RunTime);
      reach = std::max(reach, NodeNeed(*w, start, startDayOf(*w), need));
    }
    if (day[i] < reach) {
      // The node alone; the nodes after it read its new day when the pass
      // reaches them.
      lastPushed = i;
      if (reach <= 65535) {
        by[i] = static_cast<uint16_t>(reach - day[i]);
        day[i] = static_cast<uint16_t>(reach);
        pushed = true;
      }
    }
    node->Holiday = RestDaysHeld(need, maxCalEnd);
    MarkComponent(*node);
  }
  for (int i = 0; i < n; ++i) {
    if (by[i] == 0) continue;
    TNodeRec* x = nodes[i].get();
    x->NodeTime = day[i];
    for (Twork* w : x->OutWorks) {
      w->CalStart = Wrap16(w->CalStart + by[i]);
      w->StartNodeTime = Wrap16(w->StartNodeTime + by[i]);
      w->EndNodeTime = Wrap16(w->EndNodeTime + by[i]);
    }
  }
  // The marks a push by push adjustment leaves: every node cleared at the
  // first push, then only the node pushed last marked.
  if (lastPushed >= 0) {
    for (int i = 0; i < n; ++i) nodes[i]->Visited = false;
    nodes[lastPushed]->Visited = true;
    lastPushed_.assign(1, nodes[lastPushed].get());
    allMarksClear_ = true;
  }
  return true;
}

// Moves a node later by `days`, with the works leaving it (the nodes after
// it move when their own works then need it, as the pass reaches them);
// nothing moves when the node would pass day 65535. Every node's Visited
// mark is cleared and the node's set.
void Engine::PushNode(TNodeRec* start, int days) {
  // Only a pushed node is marked, so after the first push of a pass
  // clearing the last one's mark does the same.
  if (!allMarksClear_) {
    for (auto& nd : plan_.Nodes) nd->Visited = false;
    allMarksClear_ = true;
  } else {
    for (TNodeRec* x : lastPushed_) x->Visited = false;
  }
  lastPushed_.assign(1, start);
  start->Visited = true;
  if (start->NodeTime + days > 65535) return;
  start->NodeTime = Wrap16(start->NodeTime + days);
  for (Twork* w : start->OutWorks) {
    w->CalStart = Wrap16(w->CalStart + days);
    w->StartNodeTime = Wrap16(w->StartNodeTime + days);
    w->EndNodeTime = Wrap16(w->EndNodeTime + days);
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
  SyncLists();
  pullMinNode_ = -1;
  auto& works = plan_.Works;
  auto& nodes = plan_.Nodes;
  auto& h = plan_.Header;
  before_.clear();
  for (auto& w : works) before_.push_back(w.get());

  // 1. Works in order of end node, then start node.
  if (!SortWorksByNodeLists()) {
    // A stable sort by (end code, start code): both 16-bit codes and the
    // place packed into one integer, each code read once.
    workKeys_.resize(works.size());
    for (std::size_t i = 0; i < works.size(); ++i) {
      const Twork* w = before_[i];
      const int e = w->EndNodeRef ? w->EndNodeRef->NodeCode : w->EndNodeCode;
      const int s = w->StartNodeRef ? w->StartNodeRef->NodeCode : w->StartNodeCode;
      workKeys_[i] = (uint64_t(uint16_t(e + 32768)) << 48) | (uint64_t(uint16_t(s + 32768)) << 32) | i;
    }
    std::sort(workKeys_.begin(), workKeys_.end());
    for (auto& w : works) (void)w.release();
    for (std::size_t i = 0; i < works.size(); ++i) works[i].reset(before_[workKeys_[i] & 0xffffffffu]);
  }

  // 2. Project duration and end date.
  int proj = 0;
  for (auto& nd : nodes) proj = std::max<int>(proj, nd->NodeTime);
  h.ProjDays = Wrap16(proj);
  StepSetEndDates(h);

  // 3. Every work.
  // What a work reads of its neighbours is the same for every work at the
  // same nodes until one of those neighbours is recomputed with another
  // start or finish: it is read once per node and again after such a change.
  // (When every work leads to a larger code, all in-works of a node come
  // before its out-works and nothing is read twice.) What each work read is
  // kept for Track.
  readTimes_.clear();
  if (CodesArePlaces(plan_)) {
    cache_.Begin(nodes.size());
    for (auto& wp : works) {
      const NeighbourTimes t = cache_.Times(*wp);
      const uint16_t calStart = wp->CalStart, calEnd = wp->CalEnd;
      StepWorkParamsWith(*wp, h.ProjDays, nodes.back().get(), &t);
      if (wp->CalEnd != calEnd) cache_.ChangedEnd(NodeCache::Key(wp->EndNodeRef));
      if (wp->CalStart != calStart) cache_.ChangedStart(NodeCache::Key(wp->StartNodeRef));
      readTimes_.push_back(t);
    }
  } else {
    for (auto& wp : works) StepWorkParams(*wp, h.ProjDays, nodes.back().get());
  }

  // 4. A plan of one work.
  if (works.size() == 1) StepOneWorkPlan(plan_);
  for (std::size_t i = 0; i < works.size(); ++i)
    if (works[i].get() != before_[i]) {
      listsInWorksOrder_ = false;
      return true;
    }
  return false;
}

// The stable sort of the works by (end node code, start node code), read off
// the node lists: when every work is in the InWorks of exactly one node and
// those lists were built in the current order of Works, the nodes in list
// order (whose codes are their places, ascending) give the works by end
// code, each node's list keeping the order of Works among equal end codes;
// a stable sort of each list by start code finishes it. False (nothing
// done) when that does not hold.
bool Engine::SortWorksByNodeLists() {
  auto& works = plan_.Works;
  auto& nodes = plan_.Nodes;
  if (!listsInWorksOrder_ || !uniqueIds_ || nodes.size() > 32767) return false;
  std::size_t total = 0;
  for (const auto& nd : nodes) total += nd->InWorks.size();
  if (total != works.size()) return false;
  for (const auto& w : works)
    if (!w->EndNodeRef) return false;
  sorted_.clear();
  sorted_.reserve(works.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TNodeRec* nd = nodes[i].get();
    if (nd->NodeCode != static_cast<int16_t>(i + 1)) return false;
    const std::size_t from = sorted_.size();
    for (Twork* w : nd->InWorks) {
      const int sc = w->StartNodeRef ? w->StartNodeRef->NodeCode : w->StartNodeCode;
      sorted_.push_back({sc, w});
    }
    std::stable_sort(sorted_.begin() + from, sorted_.end(),
                     [](const KeyedWork& a, const KeyedWork& b) { return a.key < b.key; });
  }
  for (auto& wp : works) wp.release();
  for (std::size_t i = 0; i < works.size(); ++i) works[i].reset(sorted_[i].work);
  return true;
}

// --- Rounds in part ---------------------------------------------------------------
//
// On fresh plans nearly every round closes one end gap, which moves a few
// nodes earlier, and then recomputes everything. FastRecompute gives the
// same plan as NodeTimes + WorkParams, touching only what can have changed:
//
// - The node lists: a list changes only when two of its works changed their
//   order in the last sort; only those lists are rebuilt, in Works order.
// - Order() orders again only the days that nodes left or joined, and only
//   the places from the first to the last of those days change.
// - A node's code is its place; only codes that changed are written.
// - Earliest and Latest are recomputed on compact arrays. Without repeated
//   IDs, missing nodes or works that start and end at one node, both passes
//   depend on a node's works as a set (a forced start gives the node's own
//   day, whatever the list order), so the order of the lists does not count.
// - The works keep their order except those at nodes of the reordered days:
//   the others keep their order relative to each other (their nodes do), so
//   those few are sorted by (new codes, place before) and merged back in,
//   which is what the stable sort gives.
// - Every work starts at a node that comes before its end node (checked).
//   So in the work order a work's predecessors come before it and its
//   successors after it: the work parameters read the predecessors' new
//   CalEnd and the successors' CalStart from before this round's pass.
//   A work is recomputed when anything it reads changed: its nodes' times,
//   codes, Earliest, Latest or lists; its own fields (the gap's work, the
//   works the walk moved, and every work whose planned or forced start does
//   not fit into the project, whose fall-back rules read its own values);
//   a predecessor's CalEnd (found while the pass goes on, in work order); a
//   successor's CalStart since the last pass. Works whose only change is a
//   node code get the code alone.
// - The end gap of every work is kept and read again at the end nodes of
//   the works recomputed; the state hash is a sum of one term per list
//   place, updated where places or values changed.
//
// The plan is followed only while the project end and the last node stay
// (a move of the final node, of start nodes or of start works, rest days,
// repeated IDs or a work that does not lead forward go back to the full
// computation for a round, which starts the picture again).
// sched::SetPartRoundCheck makes every such round also run in full on a
// copy and compares the two.

// True when running the work parameters again on the work's own result
// gives that result again: a planned or forced start falls back to CalStart
// only when it does not fit into the project, and once both fit, CalStart is
// their maximum with the start node's day, as before.
static bool SettledConstraints(const Twork& w, uint16_t projDays) {
  if (w.ForceStart != 0 && int(projDays) < int(w.ForceStart) + int(w.RunTime)) return false;
  if (w.PlanStart != 0 && int(projDays) < int(w.PlanStart) + int(w.RunTime)) return false;
  return true;
}

void Engine::Track() {
  tracked_ = false;
  auto& works = plan_.Works;
  auto& nodes = plan_.Nodes;
  // A full round leaves Visited marks (the node adjustment's last push, the
  // start nodes moved); the rounds in part clear only the marks they know
  // of before a walk, and a mark left over would stop the walk at its node.
  for (auto& nd : nodes)
    if (nd->Visited) maybeVisited_.push_back(nd.get());
  const int m = static_cast<int>(works.size());
  const int n = static_cast<int>(nodes.size());
  // What every work read in the last WorkParams is needed (see Finish).
  if (!uniqueIds_ || !ordered_ || m < 2 || static_cast<int>(readTimes_.size()) != m) return;
  wrapped_ = n >= 32767;
  signFlipped_.clear();
  // Nodes go by their place in the list now (dense numbers).
  if (denseOf_.empty()) denseOf_.assign(65536, -1);
  nodeById_.resize(n);
  code_.resize(n);
  pos_.resize(n);
  tm_.resize(n);
  early_.resize(n);
  fwd_.resize(n);
  lateD_.assign(n, 0);
  lateC_.assign(n, kNoForce);
  lateUnsafe_ = false;
  lateFieldsStale_ = false;
  bforced_.assign(n, 0);
  passMark_.assign(n, 0);
  forceChanged_.clear();
  nMark_.assign(n, 0);
  nowTime_.resize(n);
  for (int i = 0; i < n; ++i) {
    TNodeRec* nd = nodes[i].get();
    if (nd->NodeCode != static_cast<int16_t>(i + 1) || orderedIds_[i] != nd->NodeID) return;
    denseOf_[nd->NodeID] = i;
    nodeById_[i] = nd;
    code_[i] = static_cast<int16_t>(i + 1);
    pos_[i] = i;
    tm_[i] = nd->NodeTime;
    early_[i] = nd->Earliest;
    nowTime_[i] = nd->NodeTime;
  }
  // A work that leads to an earlier place (a work drawn backwards in time,
  // or left so by the moves) is read by the passes as the plain computation
  // reads it: not at all. In the work order it comes before the works it
  // reads, which the picture follows as it does for wrapped codes. The
  // rest-day pushes rely on every work leading forward.
  bool backward = false;
  for (const auto& w : works) {
    if (!w->StartNodeRef || !w->EndNodeRef || w->StartNode == w->EndNode) return;
    if (denseOf_[w->StartNode] > denseOf_[w->EndNode]) backward = true;
  }
  if (backward) {
    if (rest_.active()) return;
    wrapped_ = true;
  }
  wk_.resize(m);
  wStart_.resize(m);
  wEnd_.resize(m);
  wRun_.resize(m);
  wForce_.resize(m);
  wBack_.resize(m);
  postCalEnd_.resize(m);
  preCalStart_.resize(m);
  lastRead_.resize(m);
  deferred_.clear();
  preEmpty_.resize(m);
  hasNext_.resize(m);
  endGap_.resize(m);
  gapBits_[0].assign((m + 63) / 64, 0);
  gapBits_[1].assign((m + 63) / 64, 0);
  gapLow_[0] = gapLow_[1] = 0;
  wMark_.assign(m, 0);
  wOrder_.resize(m);
  posW_.resize(m);
  startWorks_.clear();
  constrained_.clear();
  withConstraint_.clear();
  tfBase_.resize(m);
  cache_.Begin(n);
  for (int i = 0; i < m; ++i) {
    Twork* w = works[i].get();
    wk_[i] = w;
    wStart_[i] = static_cast<uint16_t>(denseOf_[w->StartNode]);
    wEnd_[i] = static_cast<uint16_t>(denseOf_[w->EndNode]);
    wRun_[i] = w->RunTime;
    wForce_[i] = w->ForceStart;
    wBack_[i] = wStart_[i] > wEnd_[i];
    postCalEnd_[i] = w->CalEnd;
    preCalStart_[i] = w->CalStart;
    lastRead_[i] = readTimes_[i];
    preEmpty_[i] = w->PreWorkIds.empty();
    hasNext_[i] = !w->NextWorks.empty();
    endGap_[i] = cache_.EndGap(*w);
    if (endGap_[i] > 0) {
      if (!w->NextWorks.empty()) GapBit(0, i, true);
      GapBit(1, i, true);
    }
    wOrder_[i] = i;
    posW_[i] = i;
    if (!SettledConstraints(*w, plan_.Header.ProjDays)) constrained_.push_back(i);
    if (w->PreWorks.empty()) startWorks_.push_back(i);
    if (w->ForceStart != 0 || w->PlanStart != 0) withConstraint_.push_back(i);
  }
  idxOf_.clear();
  idxOf_.reserve(2 * m);
  for (int i = 0; i < m; ++i) idxOf_.emplace(wk_[i], i);
  inBeg_.assign(n + 1, 0);
  outBeg_.assign(n + 1, 0);
  for (int i = 0; i < m; ++i) {
    ++inBeg_[wEnd_[i] + 1];
    ++outBeg_[wStart_[i] + 1];
  }
  for (int k = 0; k < n; ++k) {
    inBeg_[k + 1] += inBeg_[k];
    outBeg_[k + 1] += outBeg_[k];
  }
  inIdx_.resize(m);
  outIdx_.resize(m);
  {
    std::vector<int> inFill(inBeg_.begin(), inBeg_.end() - 1), outFill(outBeg_.begin(), outBeg_.end() - 1);
    for (int i = 0; i < m; ++i) {
      inIdx_[inFill[wEnd_[i]]++] = i;
      outIdx_[outFill[wStart_[i]]++] = i;
    }
  }
  // Hubs: many in-works, all with distinct WorkIDs.
  hub_.assign(n, 0);
  hubOk_.assign(n, 0);
  gapOk_.assign(n, 0);
  hubMax_.assign(n, 0);
  hubCount_.assign(n, 0);
  gapKey_.assign(n, 0);
  ce_.resize(m);
  cs_.resize(m);
  for (int i = 0; i < m; ++i) {
    ce_[i] = wk_[i]->CalEnd;
    cs_[i] = wk_[i]->CalStart;
  }
  {
    std::vector<int> seenId(65536, -1);
    for (int k = 0; k < n; ++k) {
      if (inBeg_[k + 1] - inBeg_[k] < kHubIn) continue;
      bool distinct = true;
      for (int q = inBeg_[k]; q < inBeg_[k + 1] && distinct; ++q) {
        int& at = seenId[wk_[inIdx_[q]]->WorkID];
        distinct = at != k;
        at = k;
      }
      hub_[k] = distinct;
    }
  }
  nodeTerm_.assign(n, 0);
  workTerm_.assign(m, 0);
  hashSum_ = 0;
  for (int i = 0; i < n; ++i) KeepNodeTerm(i);
  for (int i = 0; i < m; ++i) KeepHashFields(i);
  lastNode_ = nodes.back().get();
  lastTime_ = lastNode_->NodeTime;
  linkNodes_.clear();
  lastDirty_.clear();
  pulledFinal_ = -1;
  tracked_ = true;
  allDirty_ = true;
  needFull_ = false;
}

void Engine::WriteCodes() {
  if (!codesPending_) return;
  codesPending_ = false;
  for (std::size_t i = 0; i < nodeById_.size(); ++i) nodeById_[i]->NodeCode = static_cast<int16_t>(code_[i]);
  for (std::size_t w = 0; w < wk_.size(); ++w) {
    wk_[w]->StartNodeCode = static_cast<int16_t>(code_[wStart_[w]]);
    wk_[w]->EndNodeCode = static_cast<int16_t>(code_[wEnd_[w]]);
  }
}

void Engine::Finish() {
  SyncLists();
  if (!tracked_) return;
  if (lateFieldsStale_) {
    // The project end moved since some works were last recomputed: their
    // Latest-dependent fields (and every node's Latest) are brought up to
    // date. Nothing else they read has changed since, so their other
    // fields come out as they are.
    lateFieldsStale_ = false;
    const int n = static_cast<int>(nodeById_.size());
    for (int i = 0; i < n; ++i) nodeById_[i]->Latest = static_cast<int16_t>(LatestOf(i));
    for (int w : lastDirty_) wMark_[w] = 1;
    pullMinNode_ = -1;
    const uint16_t projDays = plan_.Header.ProjDays;
    for (int w : wOrder_) {
      if (wMark_[w]) continue;
      // What it read when it was last recomputed, as the plain computation
      // read it in its last pass.
      StepWorkParamsWith(*wk_[w], projDays, lastNode_, &lastRead_[w], true);
    }
    for (int w : lastDirty_) wMark_[w] = 0;
  }
  WriteCodes();
}

void Engine::RefreshTotalFloats(const TNodeRec& node) {
  if (!tracked_ || !lateFieldsStale_) return;
  const int id = denseOf_[node.NodeID];
  for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) {
    const int w = outIdx_[k];
    wk_[w]->TF = Float16(LatestOf(wEnd_[w]) - tfBase_[w]);
  }
}

void Engine::FallBackToFull(bool& reordered, int passesDone) {
  // The rest of NodeTimes and WorkParams, in full. The links and the order
  // are those of the plan now; `passesDone` adjustments were made before
  // (FastRestDays counts as one), so this one and any that follow a push
  // keep the limit NodeTimes has.
  SyncLists();
  tracked_ = false;
  codesPending_ = false;  // NumberAndAdjust writes every code
  lateFieldsStale_ = false;
  bool pushed = NumberAndAdjust();
  for (int pass = passesDone + 1; pushed && pass < 16; ++pass) {
    Link();
    Order();
    pushed = NumberAndAdjust();
  }
  IndexWorksById();
  ForwardPass();
  BackwardPass();
  reordered = WorkParams();
  Track();
}

bool Engine::Recompute() {
  if (tracked_ && !needFull_) {
    if (!gPartRoundCheck) return FastRecompute();
    // Test aid: the same round in full on a copy, compared.
    TPlan copy;
    SyncLists();
    CopyForCheck(plan_, copy);
    const bool reordered = FastRecompute();
    Finish();
    Engine full(copy);
    full.NodeTimes();
    const bool fullReordered = full.WorkParams();
    ++gPartRoundCheck->rounds;
    gPartRoundCheck->differences += CountDifferences(plan_, copy) + (reordered != fullReordered ? 1 : 0);
    return reordered;
  }
  NodeTimes();
  const bool reordered = WorkParams();
  Track();
  return reordered;
}

bool Engine::FastRecompute() {
  auto& nodes = plan_.Nodes;
  auto& works = plan_.Works;
  const int n = static_cast<int>(nodes.size());
  const int m = static_cast<int>(works.size());
  bool reordered = false;
  if (allDirty_) {
    Link();
  } else {
    // Link: the lists change only at the nodes of the works that the last
    // sort put in new places; each is rebuilt in the order of Works. (Order
    // keeps the ID chains, which are the places in the list.) The picture's
    // lists of a node's works follow the node's lists.
    std::sort(linkNodes_.begin(), linkNodes_.end());
    linkNodes_.erase(std::unique(linkNodes_.begin(), linkNodes_.end()), linkNodes_.end());
    // A list is in the order of the places before the last merge, and only
    // the works that merge moved are out of order: it is sorted by
    // insertion, which passes over the works in order at one comparison
    // each, and by a plain sort once the insertions have stepped back
    // more than a few times the list's length. Places are distinct, so
    // both give the same order.
    auto byPlace = [&](int a, int b) { return posW_[a] < posW_[b]; };
    auto sortByPlace = [&](int* first, int* last) {
      const std::ptrdiff_t budget = 8 * (last - first) + 64;
      std::ptrdiff_t steps = 0;
      for (int* p = first + 1; p < last; ++p) {
        const int x = *p;
        int* q = p;
        for (; q > first && byPlace(x, q[-1]); --q) *q = q[-1];
        *q = x;
        steps += p - q;
        if (steps > budget) {
          std::sort(first, last, byPlace);
          return;
        }
      }
    };
    for (int id : linkNodes_) {
      TNodeRec* nd = nodeById_[id];
      int* in = inIdx_.data() + inBeg_[id];
      sortByPlace(in, inIdx_.data() + inBeg_[id + 1]);
      for (int k = 0; k < inBeg_[id + 1] - inBeg_[id]; ++k) nd->InWorks[k] = wk_[in[k]];
      int* out = outIdx_.data() + outBeg_[id];
      sortByPlace(out, outIdx_.data() + outBeg_[id + 1]);
      for (int k = 0; k < outBeg_[id + 1] - outBeg_[id]; ++k) nd->OutWorks[k] = wk_[out[k]];
    }
    listsInWorksOrder_ = true;
  }
  // Rest days: the nodes that the walk has left short of their works are
  // pushed later now, before the order is taken (NumberAndAdjust would push
  // them after it; both give the same days, see FastRestDays).
  int passesDone = 0;
  if (rest_.active()) {
    if (!FastRestDays()) {
      tracked_ = false;
      NodeTimes();
      reordered = WorkParams();
      Track();
      return reordered;
    }
    passesDone = 1;
  }
  if (static_cast<int>(prevPos_.size()) != n) {
    prevPos_.assign(n, 0);
    dayMark_.assign(n, 0);
    listed_.assign(n, 0);
    placedEarly_.assign(n, 0);
  }
  // Only the walk (and the rest-day pushes) moved nodes since the last round.
  bool oneOrder = false;
  // (The first round after a full one orders every day from the list.)
  const PushTies ties = pushedOnce_.empty() ? PushTies::None
                        : allDirty_        ? (PushTiesMatter() ? PushTies::OrderTwice : PushTies::None)
                                           : PushTieKeys();
  if (ties != PushTies::OrderTwice) {
    pushedOnce_.clear();
    tieKeys_ = ties == PushTies::Keys;
    Order(allDirty_ ? nullptr : &maybeVisited_);
    for (int p : tieSet_) tieKey_[p] = static_cast<uint32_t>(p);
    tieSet_.clear();
    forcedDays_.clear();
    tieKeys_ = false;
    oneOrder = true;
  } else {
    // The full computation orders the nodes as the walk left them, pushes,
    // and orders again: among nodes of one day in the same row the earlier
    // place goes first, and the place is the one the first ordering gave.
    // So the nodes the pushes moved go back to their days before the pushes
    // for a first ordering, and the second one orders the days they left
    // and joined.
    pushedPtrs_.clear();
    for (int x : pushedOnce_) {
      TNodeRec* nd = nodeById_[x];
      std::swap(nd->NodeTime, prePushDay_[x]);
      pushedPtrs_.push_back(nd);
    }
    Order(allDirty_ ? nullptr : &maybeVisited_);
    int lo = orderLo_, hi = orderHi_;
    firstDays_ = dirtyDays_;
    // The places of the first ordering, which the second one starts from;
    // the places before both are kept for the merge of the works.
    for (int i = lo; i < hi; ++i) {
      const int id = denseOf_[orderedIds_[i]];
      prevPos_[id] = pos_[id];
      pos_[id] = i;
      placedEarly_[id] = 1;
      placedList_.push_back(id);
    }
    for (int x : pushedOnce_) std::swap(nodeById_[x]->NodeTime, prePushDay_[x]);
    Order(&pushedPtrs_);
    if (orderHi_ > orderLo_) {
      lo = hi > lo ? std::min(lo, orderLo_) : orderLo_;
      hi = std::max(hi, orderHi_);
    }
    for (uint16_t d : firstDays_) dirtyDays_.push_back(d);
    SortDays(dirtyDays_);
    orderLo_ = lo;
    orderHi_ = hi;
    orderRanges_.assign(1, {lo, hi});
    pushedOnce_.clear();
  }
  if (!uniqueIds_ || !ordered_ || NodeAtPlace(n - 1)->NodeTime > 32767 || lateUnsafe_) {
    for (int id : placedList_) placedEarly_[id] = 0;
    placedList_.clear();
    FallBackToFull(reordered, passesDone);
    return reordered;
  }
  // Another node became the last one (the final pull or a walk moved the
  // last node before another end). Both take the backward pass again (the
  // last place takes the project end whatever its out-works say), and the
  // new last node's in-works are recomputed (the final pull reads them).
  int oldLast = -1;
  if (NodeAtPlace(n - 1) != lastNode_) {
    oldLast = denseOf_[lastNode_->NodeID];
    lastNode_ = NodeAtPlace(n - 1);
  }
  // The last node moved: the project end changes. Latest of every node
  // follows from its pair; the works that read the project end for more
  // than their Latest-dependent fields are recomputed below, the others get
  // those fields when they are next recomputed or by Finish.
  const bool endMoved = lastNode_->NodeTime != lastTime_;
  if (endMoved) {
    lastTime_ = lastNode_->NodeTime;
    plan_.Header.ProjDays = lastTime_;
    StepSetEndDates(plan_.Header);
    lateFieldsStale_ = true;
  } else if (plan_.Header.ProjDays != lastTime_) {
    // The final pull moved the project end with the node it pulled, and
    // another end on the old last day became the last node.
    plan_.Header.ProjDays = lastTime_;
    StepSetEndDates(plan_.Header);
  }

  dirtyNodes_.clear();
  timeNodes_.clear();
  auto markNode = [&](int id) {
    if (!nMark_[id]) {
      nMark_[id] = 1;
      dirtyNodes_.push_back(id);
    }
  };
  // A node whose Holiday changed (its in-works' end gaps change).
  for (int id : holidayNodes_) markNode(id);
  holidayNodes_.clear();
  // Places, codes and days (only the places Order may have changed).
  auto newPlace = [&](int id, int i) {
    pos_[id] = i;
    // The codes are written into the nodes and works once, when the rounds
    // are over (WriteCodes); the rounds read code_.
    const int code = static_cast<int16_t>(i + 1);
    if (code_[id] != code) {
      // A code that changes sign moves its works to the other end of the
      // work order: they are merged in again with the works of the
      // reordered days.
      if ((code_[id] < 0) != (code < 0)) signFlipped_.push_back(id);
      code_[id] = code;
      codesPending_ = true;
    }
  };
  auto placeAfresh = [&](int i) {
    const int id = denseOf_[orderedIds_[i]];
    if (!placedEarly_[id]) prevPos_[id] = pos_[id];
    newPlace(id, i);
    if (tm_[id] != orderedTimes_[i]) {
      tm_[id] = orderedTimes_[i];
      timeNodes_.push_back(id);
      markNode(id);
    }
  };
  if (oneOrder) {
    // A run's nodes keep their days, and their old places are read only
    // for nodes of the reordered days: a shifted run takes its new places
    // alone, a run in its places is left as it is.
    for (const Stretch& st : stretches_) {
      if (!st.run) {
        for (int i = st.p; i < st.p + st.len; ++i) placeAfresh(i);
      } else if (st.shifted && std::max(st.p, st.from) + st.len <= 32767) {
        // Every node of the run takes a new code, positive before and after.
        for (int i = st.p; i < st.p + st.len; ++i) {
          const int id = denseOf_[orderedIds_[i]];
          pos_[id] = i;
          code_[id] = i + 1;
        }
        codesPending_ = true;
      } else if (st.shifted) {
        for (int i = st.p; i < st.p + st.len; ++i) newPlace(denseOf_[orderedIds_[i]], i);
      }
    }
  } else {
    for (const auto& [placesFrom, placesTo] : orderRanges_)
      for (int i = placesFrom; i < placesTo; ++i) placeAfresh(i);
  }
  for (int id : placedList_) placedEarly_[id] = 0;
  placedList_.clear();

  // Earliest and Latest (ForwardPass and BackwardPass on the compact arrays).
  if (allDirty_) {
    FullPasses(markNode);
  } else {
    // Seeds: forced nodes whose day changed (they take their day), the
    // nodes of works whose forced start changed in the last pass, and the
    // first node when another node took its place. A node's new place
    // changes nothing else: every work still leads to a later place (the
    // place tests of the passes hold either way), and the last node is the
    // same (checked above).
    if (oldLast >= 0) {
      AddBackward(oldLast);
      AddBackward(denseOf_[lastNode_->NodeID]);
    }
    const int first = denseOf_[orderedIds_[0]];
    if (first != firstDense_) {
      AddForward(first);
      AddForward(firstDense_);
      firstDense_ = first;
    }
    for (int id : timeNodes_) {
      // A new day counts only where a forced start gives the node its day.
      if (bforced_[id]) AddBackward(id);
      for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k)
        if (wForce_[inIdx_[k]] != 0) {
          AddForward(id);
          break;
        }
    }
    for (int w : forceChanged_) {
      AddForward(wEnd_[w]);
      AddBackward(wStart_[w]);
    }
    IncrementalPasses(markNode);
  }
  forceChanged_.clear();
  if (lateUnsafe_) {
    for (int id : dirtyNodes_) nMark_[id] = 0;
    FallBackToFull(reordered, passesDone);
    return reordered;
  }

  // The works at the nodes of the reordered days leave the order and are
  // merged back in by their new (end code, start code).
  moved_.clear();
  auto moveWorksOf = [&](int id) {
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k)
      if (!wMark_[inIdx_[k]]) {
        wMark_[inIdx_[k]] = 1;
        moved_.push_back(inIdx_[k]);
      }
    for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k)
      if (!wMark_[outIdx_[k]]) {
        wMark_[outIdx_[k]] = 1;
        moved_.push_back(outIdx_[k]);
      }
  };
  // On a reordered day, the nodes that were on it before and still come in
  // the order they had among themselves keep their works in place: every
  // work at them and at nodes of other days keeps its order relative to the
  // others (two works with the same key share both nodes). Only the works of
  // the nodes that changed day move then; otherwise every node of the day
  // has its works merged in again.
  for (int id : timeNodes_) dayMark_[id] = 1;
  for (int from = 0; uint16_t day : dirtyDays_) {
    const auto [a, b] = DaysPlaces(from, day, day);
    bool inOrder = true;
    for (int i = a, last = -1; i < b && inOrder; ++i) {
      const int id = denseOf_[orderedIds_[i]];
      if (dayMark_[id]) continue;
      inOrder = prevPos_[id] > last;
      last = prevPos_[id];
    }
    for (int i = a; i < b; ++i) {
      const int id = denseOf_[orderedIds_[i]];
      if (!inOrder || dayMark_[id]) moveWorksOf(id);
    }
  }
  for (int id : timeNodes_) dayMark_[id] = 0;
  for (int id : signFlipped_) moveWorksOf(id);
  signFlipped_.clear();
  // The passes read a work only when it leads to a later place. A work that
  // changed its direction joins or leaves the values of its end node
  // (forwards) and its start node (backwards): the passes go on from those
  // two. A work now leading backwards comes before the works it reads in
  // the work order, which the recomputation below follows as for wrapped
  // codes; the rest-day pushes rely on every work leading forward, so with
  // rest days the round is computed in full.
  bool flipped = false, nowBackward = false;
  for (int w : moved_) {
    const bool back = pos_[wStart_[w]] > pos_[wEnd_[w]];
    if (back == bool(wBack_[w])) continue;
    flipped = true;
    nowBackward |= back;
  }
  if (nowBackward && rest_.active()) {
    for (int w : moved_) wMark_[w] = 0;
    for (int id : dirtyNodes_) nMark_[id] = 0;
    FallBackToFull(reordered, passesDone);
    return reordered;
  }
  if (flipped) {
    for (int w : moved_) {
      const bool back = pos_[wStart_[w]] > pos_[wEnd_[w]];
      if (back == bool(wBack_[w])) continue;
      wBack_[w] = back;
      AddForward(wEnd_[w]);
      AddBackward(wStart_[w]);
    }
    if (nowBackward) wrapped_ = true;
    IncrementalPasses(markNode);
    if (lateUnsafe_) {
      for (int w : moved_) wMark_[w] = 0;
      for (int id : dirtyNodes_) nMark_[id] = 0;
      FallBackToFull(reordered, passesDone);
      return reordered;
    }
  }
  // The sort key (end code, start code) with the codes as stored (16 bits,
  // negative beyond 32767).
  auto keyOf = [&](int w) {
    return (uint32_t(code_[wEnd_[w]] + 32768) << 16) | uint32_t(code_[wStart_[w]] + 32768);
  };
  nextLinkNodes_.clear();
  if (!moved_.empty()) {
    if (m <= 65536) {
      // Key, place and work packed into one number each (a plan holds at
      // most 65,536 works): a sort of plain integers, each key worked out
      // once.
      packed_.resize(moved_.size());
      for (std::size_t k = 0; k < moved_.size(); ++k) {
        const int w = moved_[k];
        packed_[k] = (uint64_t(keyOf(w)) << 32) | (uint64_t(posW_[w]) << 16) | uint64_t(w);
      }
      // Often already in order (a stretch of the plan moved as a whole).
      if (!std::is_sorted(packed_.begin(), packed_.end())) std::sort(packed_.begin(), packed_.end());
      for (std::size_t k = 0; k < moved_.size(); ++k) moved_[k] = static_cast<int>(packed_[k] & 0xFFFF);
    } else {
      std::sort(moved_.begin(), moved_.end(), [&](int a, int b) {
        const uint32_t ka = keyOf(a), kb = keyOf(b);
        return ka != kb ? ka < kb : posW_[a] < posW_[b];
      });
    }
    // Only the places from where the first of them goes to where the last
    // of them goes (or from where they were) can change: before them the
    // works have smaller keys, after them larger ones.
    int oldLo = m, oldHi = 0;
    for (int w : moved_) {
      oldLo = std::min(oldLo, posW_[w]);
      oldHi = std::max(oldHi, posW_[w] + 1);
    }
    const uint32_t kFirst = keyOf(moved_.front()), kLast = keyOf(moved_.back());
    int lo = 0, hi = m;
    {
      int a = 0, b = oldLo;  // first place in [0, oldLo) with a key above kFirst
      while (a < b) {
        const int mid = (a + b) / 2;
        if (keyOf(wOrder_[mid]) < kFirst)
          a = mid + 1;
        else
          b = mid;
      }
      lo = a;
      a = oldHi, b = m;  // first place in [oldHi, m) with a key above kLast
      while (a < b) {
        const int mid = (a + b) / 2;
        if (keyOf(wOrder_[mid]) < kLast)
          a = mid + 1;
        else
          b = mid;
      }
      hi = a;
    }
    // The works that stay keep their order, and a moved work goes in just
    // before the first staying work with a larger key. So only the stretches
    // between where moved works leave and where they go in can change: each
    // is merged on its own and the rest of [lo, hi) is left as it is.
    const std::size_t mc = moved_.size();
    movedAt_.clear();
    for (int w : moved_) movedAt_.push_back(posW_[w]);
    if (!std::is_sorted(movedAt_.begin(), movedAt_.end())) std::sort(movedAt_.begin(), movedAt_.end());
    freeAfter_.resize(mc);
    for (std::size_t i = mc; i-- > 0;)
      freeAfter_[i] =
          (i + 1 < mc && movedAt_[i + 1] == movedAt_[i] + 1) ? freeAfter_[i + 1] : movedAt_[i] + 1;
    // The first place in [x, e) that holds a staying work, or e.
    auto staying = [&](int x, int e) {
      if (!wMark_[wOrder_[x]]) return x;
      const auto i = std::lower_bound(movedAt_.begin(), movedAt_.end(), x) - movedAt_.begin();
      return std::min(freeAfter_[i], e);
    };
    // Where each moved work goes in: before that place (hi: at the end).
    insAt_.resize(mc);
    for (std::size_t j = 0; j < mc; ++j) {
      const uint32_t k = keyOf(moved_[j]);
      // The keys only grow along moved_: the search starts where the last
      // one went in and steps out twice as far each time, so that works
      // going in close together cost little.
      int a = j ? insAt_[j - 1] : lo, e = hi, best = hi;
      for (int step = 1; a + step < hi; step *= 2) {
        const int probe = a + step;
        const int q = staying(probe, hi);
        if (q == hi || keyOf(wOrder_[q]) > k) {
          e = probe;
          best = q;
          break;
        }
        a = q + 1;
      }
      while (a < e) {
        const int mid = a + (e - a) / 2;
        const int q = staying(mid, e);
        if (q == e) {
          e = mid;
        } else if (keyOf(wOrder_[q]) > k) {
          best = q;
          e = mid;
        } else {
          a = q + 1;
        }
      }
      insAt_[j] = best;
    }
    std::size_t di = 0, ii = 0;
    while (ii < mc || di < mc) {
      // A stretch runs from the first place where a moved work leaves or
      // goes in to the place where as many have gone in as have left.
      const int a = std::min(di < mc ? movedAt_[di] : INT_MAX, ii < mc ? insAt_[ii] : INT_MAX);
      const std::size_t j0 = ii, d0 = di;
      int bal = 0, x = a;
      for (;;) {
        while (ii < mc && insAt_[ii] == x) {
          ++bal;
          ++ii;
        }
        if (di < mc && movedAt_[di] == x) {
          --bal;
          ++di;
        }
        if (bal == 0) break;
        x = std::min(di < mc ? movedAt_[di] : INT_MAX, ii < mc ? insAt_[ii] : INT_MAX);
      }
      const int b = std::min(x + 1, hi);
      // The staying works keep their order; each moved work goes in before
      // the place found for it (its first staying work with a larger key).
      // (As many go in as leave, so b - a are written; the room for the
      // moved works as well keeps a fault here from writing past the end.)
      if (newOrder_.size() < static_cast<std::size_t>((b - a) + (ii - j0))) newOrder_.resize((b - a) + (ii - j0));
      // The staying works between two places where a moved work leaves or
      // goes in move as one block.
      int out = 0;
      std::size_t j = j0, d = d0;
      blockMoves_.clear();
      for (int i = a; i < b;) {
        while (j < ii && insAt_[j] <= i) newOrder_[out++] = moved_[j++];
        if (d < di && movedAt_[d] == i) {
          ++d;
          ++i;
          continue;
        }
        int e = b;
        if (d < di) e = std::min(e, movedAt_[d]);
        if (j < ii) e = std::min(e, insAt_[j]);
        std::copy(wOrder_.begin() + i, wOrder_.begin() + e, newOrder_.begin() + out);
        if (a + out != i) blockMoves_.push_back({a + out, i, e - i});
        out += e - i;
        i = e;
      }
      while (j < ii) newOrder_[out++] = moved_[j++];
      if (std::equal(newOrder_.begin(), newOrder_.begin() + (b - a), wOrder_.begin() + a)) continue;
      reordered = true;
      // Each place that changed takes its new work.
      for (int i = a; i < b; ++i) {
        const int w = newOrder_[i - a];
        if (wOrder_[i] == w) continue;
        wOrder_[i] = w;
        posW_[w] = i;
      }
      worksStale_ = true;
      // The gap bits: the blocks carry theirs along, the moved works take
      // theirs at their new places.
      const int base = a >> 6, words = ((b - 1) >> 6) - base + 2;
      for (int pass = 0; pass < 2; ++pass) {
        oldGapBits_[pass].assign(gapBits_[pass].begin() + base,
                                 gapBits_[pass].begin() + std::min<int>(base + words, gapBits_[pass].size()));
        oldGapBits_[pass].resize(words, 0);
      }
      for (const BlockMove& bm : blockMoves_) CopyGapBits(oldGapBits_, base, bm.from, bm.to, bm.len);
      for (std::size_t q = j0; q < ii; ++q) GapIn(moved_[q]);
    }
    if (reordered) {
      // The next Link builds a node's lists in a new order when two of its
      // works changed their order. The picture's lists of a node's works are
      // in the order of the node's lists, which is the order of the places
      // before this merge: the list keeps its order when they are still in
      // the order of the places.
      auto reorders = [&](const std::vector<int>& beg, const std::vector<int>& idx, int id) {
        for (int k = beg[id] + 1; k < beg[id + 1]; ++k)
          if (posW_[idx[k - 1]] > posW_[idx[k]]) return true;
        return false;
      };
      for (int w : moved_)
        for (int id : {int(wStart_[w]), int(wEnd_[w])}) {
          if (nMark_[id] & 2) continue;
          nMark_[id] |= 2;
          if (reorders(inBeg_, inIdx_, id) || reorders(outBeg_, outIdx_, id)) nextLinkNodes_.push_back(id);
        }
      for (int w : moved_) {
        nMark_[wStart_[w]] &= ~2;
        nMark_[wEnd_[w]] &= ~2;
      }
    }
    for (int w : moved_) wMark_[w] = 0;
  }
  listsInWorksOrder_ = !reordered;

  // The works to recompute.
  linkNodes_.swap(nextLinkNodes_);
  dirty_.clear();
  PlaceQueue& queue = workQueue_;
  queue.Reset(m);
  auto addWork = [&](int w) {
    if (!wMark_[w]) {
      wMark_[w] = 1;
      dirty_.push_back(w);
      queue.Push(posW_[w]);
    }
  };
  if (allDirty_) {
    for (int i = 0; i < m; ++i) addWork(wOrder_[i]);
  } else {
    for (int id : dirtyNodes_) {
      for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) addWork(inIdx_[k]);
      for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) addWork(outIdx_[k]);
    }
    if (rootIdx_ >= 0) addWork(rootIdx_);
    for (int id : pushedNodes_)
      for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) addWork(outIdx_[k]);
    for (int w : constrained_) addWork(w);
    if (endMoved || oldLast >= 0) {
      // A planned or forced start falls back when it no longer fits into
      // the project; the final node's pull reads its in-works' floats.
      if (endMoved)
        for (int w : withConstraint_) addWork(w);
      for (int k = inBeg_[lastDense_]; k < inBeg_[lastDense_ + 1]; ++k) addWork(inIdx_[k]);
    }
    // The final pull set the EndNodeTime of the pulled node's in-works; a
    // rest-day push may have taken the node back to its day, so that
    // neither its day nor the project end changed.
    if (pulledFinal_ >= 0)
      for (int k = inBeg_[pulledFinal_]; k < inBeg_[pulledFinal_ + 1]; ++k) addWork(inIdx_[k]);
    // A successor's CalStart that changed since the last pass: its
    // predecessors read it.
    // (A node's predecessors are added once, however many of its works
    // changed: wide stages would otherwise cost the square of their width.)
    auto checkStart = [&](int w) {
      if (wk_[w]->CalStart != preCalStart_[w]) {
        preCalStart_[w] = wk_[w]->CalStart;
        const int sid = wStart_[w];
        if (listed_[sid] & 1) return;
        listed_[sid] |= 1;
        listedNodes_.push_back(sid);
        for (int k = inBeg_[sid]; k < inBeg_[sid + 1]; ++k) addWork(inIdx_[k]);
      }
    };
    for (int w : lastDirty_) checkStart(w);
    for (int id : timeNodes_)
      for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) checkStart(outIdx_[k]);
    for (int w : deferred_) addWork(w);
    if (wrapped_) {
      // A work may come after its successors here, which read its start and
      // finish as the walk or a push left them: the works those moved and
      // their successors are recomputed.
      auto withSuccessors = [&](int x) {
        addWork(x);
        const int eid = wEnd_[x];
        for (int k = outBeg_[eid]; k < outBeg_[eid + 1]; ++k) addWork(outIdx_[k]);
      };
      for (int id : shifted_) {
        for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) withSuccessors(outIdx_[k]);
        for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) addWork(inIdx_[k]);
      }
      if (rootIdx_ >= 0) withSuccessors(rootIdx_);
    }
  }
  deferred_.clear();
  constrained_.clear();
  pulledFinal_ = -1;
  const uint16_t projDays = plan_.Header.ProjDays;
  lastDirty_.clear();
  startChanged_.clear();
  cache_.Begin(n);
  // The hubs' largest CalEnd follows what the moves changed (every work they
  // changed is recomputed here) and then every recomputed work.
  for (int w : dirty_) HubSync(w);
  while (!queue.empty()) {
    const int w = wOrder_[queue.Pop()];
    Twork* wp = wk_[w];
    preCalStart_[w] = wp->CalStart;
    const uint16_t calEndBefore = wp->CalEnd;
    const uint16_t planBefore = wp->PlanStart, forceBefore = wp->ForceStart;
    const int sid = wStart_[w], eid = wEnd_[w];
    const NeighbourTimes t = cache_.TimesWith(
        sid + 1, eid + 1,
        [&] {
          if (hub_[sid]) return std::max(0, HubMax(sid));
          int v = 0;
          for (int k = inBeg_[sid]; k < inBeg_[sid + 1]; ++k) v = std::max<int>(v, ce_[inIdx_[k]]);
          return v;
        },
        [&] {
          int v = 1 << 30;
          for (int k = outBeg_[eid]; k < outBeg_[eid + 1]; ++k) v = std::min<int>(v, cs_[outIdx_[k]]);
          return v;
        });
    nodeById_[wEnd_[w]]->Latest = static_cast<int16_t>(LatestOf(wEnd_[w]));
    const int restBefore = wp->RestTotalFloat;
    StepWorkParamsWith(*wp, projDays, lastNode_, &t, true);
    if (eid == pullMinNode_) {
      // The smallest value follows a work that falls to it or below; one
      // that held it and rises may leave another work the smallest.
      if (wp->RestTotalFloat <= pullMin_)
        pullMin_ = wp->RestTotalFloat;
      else if (restBefore <= pullMin_)
        pullMinNode_ = -1;
    }
    HubSync(w);
    lastRead_[w] = t;
    KeepTfBase(w);
    if (wp->CalEnd != calEndBefore) cache_.ChangedEnd(wEnd_[w] + 1);
    if (wp->CalStart != preCalStart_[w]) {
      cache_.ChangedStart(wStart_[w] + 1);
      // Predecessors placed after it read the new start in this pass; those
      // before it read it in the next (checkStart).
      if (wrapped_) {
        const int sid = wStart_[w];
        for (int k = inBeg_[sid]; k < inBeg_[sid + 1]; ++k)
          if (posW_[inIdx_[k]] > posW_[w]) addWork(inIdx_[k]);
      }
    }
    if (wp->CalStart != preCalStart_[w] || wp->PlanStart != planBefore || wp->ForceStart != forceBefore)
      startChanged_.push_back(w);
    if (wForce_[w] != wp->ForceStart) {
      wForce_[w] = wp->ForceStart;
      forceChanged_.push_back(w);
    }
    if (!SettledConstraints(*wp, projDays)) constrained_.push_back(w);
    lastDirty_.push_back(w);
    KeepHashFields(w);
    if (wp->CalEnd != postCalEnd_[w] || (wrapped_ && wp->CalEnd != calEndBefore)) {
      postCalEnd_[w] = wp->CalEnd;
      const int eid = wEnd_[w];
      // Successors placed before it have read its finish already: they read
      // the new one in the next pass.
      // (Without such works every successor is added, once per node.)
      if (!wrapped_ && !(listed_[eid] & 2)) {
        listed_[eid] |= 2;
        listedNodes_.push_back(eid);
        for (int k = outBeg_[eid]; k < outBeg_[eid + 1]; ++k) addWork(outIdx_[k]);
      } else if (wrapped_) {
        for (int k = outBeg_[eid]; k < outBeg_[eid + 1]; ++k) {
          const int x = outIdx_[k];
          if (posW_[x] < posW_[w])
            deferred_.push_back(x);
          else
            addWork(x);
        }
      }
    }
  }
  for (int w : dirty_) wMark_[w] = 0;
  for (int id : listedNodes_) listed_[id] = 0;
  listedNodes_.clear();
  // The end gaps change with a work's own times and with the CalEnd of the
  // other works ending at its end node (and its day, whose works are all
  // recomputed): they are read again at the end nodes of the works
  // recomputed.
  for (int id : dirtyNodes_) nMark_[id] = 0;
  for (int w : dirty_) {
    const int eid = wEnd_[w];
    if (hub_[eid] && HubGap(w)) continue;
    if (nMark_[eid]) continue;
    nMark_[eid] = 1;
    const OtherSlack slack = SlackAt(nodeById_[eid]);
    for (int k = inBeg_[eid]; k < inBeg_[eid + 1]; ++k) {
      const int w = inIdx_[k];
      const int gap = StepEndGapWith(*wk_[w], slack);
      if (gap != endGap_[w]) {
        GapOut(w);
        endGap_[w] = gap;
        GapIn(w);
      }
    }
  }
  for (int w : dirty_) nMark_[wEnd_[w]] = 0;
  if (gPartRoundCheck) CheckHubs();
  allDirty_ = false;
  return reordered;
}

// The end gap of a work ending at a hub, after the pass. With distinct
// WorkIDs at the node and every in-work ending on the node's day T, a work's
// gap is 0 when it ends on T, else T - M - Holiday for the largest CalEnd M
// of the in-works (its own slack and the smallest of the others' meet
// there). So while T, Holiday and M stay, only the works recomputed can
// change their gaps. False when the gaps of every in-work of the node are to
// be worked out the plain way (once, through nMark_).
bool Engine::HubGap(int w) {
  const int eid = wEnd_[w];
  if (nMark_[eid] == 2) return true;
  const TNodeRec* nd = nodeById_[eid];
  const int mx = HubMax(eid);
  const uint64_t key =
      (uint64_t(uint32_t(mx)) << 32) | (uint64_t(uint16_t(nd->Holiday)) << 16) | nd->NodeTime;
  if (!nMark_[eid] && (!gapOk_[eid] || gapKey_[eid] != key)) {
    // Worked out in full now; the key holds afterwards when every in-work
    // ends on the node's day.
    nMark_[eid] = 2;
    bool allOnDay = true;
    const OtherSlack slack = SlackAt(nd);
    for (int k = inBeg_[eid]; k < inBeg_[eid + 1]; ++k) {
      const int x = inIdx_[k];
      if (wk_[x]->EndNodeTime != nd->NodeTime) allOnDay = false;
      const int gap = StepEndGapWith(*wk_[x], slack);
      if (gap != endGap_[x]) {
        GapOut(x);
        endGap_[x] = gap;
        GapIn(x);
      }
    }
    gapOk_[eid] = allOnDay;
    gapKey_[eid] = key;
    return true;
  }
  const Twork& x = *wk_[w];
  if (x.EndNodeTime != nd->NodeTime) {
    gapOk_[eid] = 0;
    nMark_[eid] = 0;
    return HubGap(w);
  }
  nMark_[eid] = 1;
  const int gap = x.EndNodeTime == x.CalEnd ? 0 : int(nd->NodeTime) - mx - nd->Holiday;
  if (gap != endGap_[w]) {
    GapOut(w);
    endGap_[w] = gap;
    GapIn(w);
  }
  return true;
}

// Round-by-round check: every hub's kept values equal what its in-works say,
// and the kept state hash equals the one taken afresh.
void Engine::CheckHubs() {
  const int n = static_cast<int>(hub_.size());
  uint64_t fresh = 0;
  for (int id = 0; id < n; ++id) fresh += NodeHashTerm(0, nodeById_[id]->NodeID, nodeById_[id]->NodeTime);
  for (const Twork* w : wk_) fresh += WorkHashTerm(0, *w);
  if (fresh != hashSum_) ++gPartRoundCheck->differences;
  for (std::size_t w = 0; w < wk_.size(); ++w)
    if (ce_[w] != wk_[w]->CalEnd || cs_[w] != wk_[w]->CalStart) ++gPartRoundCheck->differences;
  // No gap bit is set before the word the search for the first gap starts at.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < gapLow_[pass] && k < gapBits_[pass].size(); ++k)
      if (gapBits_[pass][k]) ++gPartRoundCheck->differences;
  // The gap bits of every place follow the work there.
  for (std::size_t i = 0; i < wOrder_.size(); ++i) {
    const int w = wOrder_[i];
    const bool any = (gapBits_[1][i >> 6] >> (i & 63)) & 1, withNext = (gapBits_[0][i >> 6] >> (i & 63)) & 1;
    if (any != (endGap_[w] > 0) || withNext != (endGap_[w] > 0 && hasNext_[w] != 0)) ++gPartRoundCheck->differences;
  }
  for (int id = 0; id < n; ++id) {
    if (!hub_[id]) continue;
    const TNodeRec* nd = nodeById_[id];
    int mx = -1;
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) mx = std::max<int>(mx, wk_[inIdx_[k]]->CalEnd);
    if (hubOk_[id] && hubMax_[id] != mx) ++gPartRoundCheck->differences;
    const OtherSlack slack = SlackAt(nd);
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k)
      if (endGap_[inIdx_[k]] != StepEndGapWith(*wk_[inIdx_[k]], slack)) ++gPartRoundCheck->differences;
  }
}

// NumberAndAdjust goes through the nodes in list order and pushes a node
// later when its works need a later day (counting rest days where they
// count). Every work leads to a later place, so that order visits a node
// after every node that can reach it; a node's required day reads only its
// in-works, whose starts are final once every node before it is done. So
// any order in which works lead forward gives the same days, and
// the nodes whose in-works did not change since the last adjustment keep
// their Holiday and need no push. Those that may have changed: every node on
// the first round after a full one (the work parameters since then may have
// moved constrained starts), else the nodes the walk moved, the ends of the
// works leaving them and of the works recomputed in the last pass; a push
// adds the ends of the works leaving the nodes it moved. They are done in
// the place order of the last round, in which every work leads forward.
// That gives the full adjustment's days (made in the order the new days
// give) only when every work leads forward in that order as well: a move
// that left a work starting on a later day than it ends makes the full
// adjustment meet the work's end node first, and the round is left to it
// (false, nothing changed).
bool Engine::FastRestDays() {
  for (int id : shifted_) {
    const uint16_t day = nodeById_[id]->NodeTime;
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k)
      if (nodeById_[wStart_[inIdx_[k]]]->NodeTime > day) return false;
    for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k)
      if (nodeById_[wEnd_[outIdx_[k]]]->NodeTime < day) return false;
  }
  const int n = static_cast<int>(nodeById_.size());
  if (static_cast<int>(restMark_.size()) != n) {
    restMark_.assign(n, 0);
    prePushDay_.assign(n, 0);
    restBy_.assign(n, 0);
  }
  pushedOnce_.clear();
  holidayNodes_.clear();
  pushedNodes_.clear();
  restTouched_.clear();
  // The nodes to look at, by their place.
  PlaceQueue& queue = nodeQueue_;
  queue.Reset(n);
  if (static_cast<int>(queuedId_.size()) != n) queuedId_.assign(n, 0);
  auto add = [&](int id) {
    if (!(restMark_[id] & 1)) {
      restMark_[id] |= 1;
      restTouched_.push_back(id);
      queue.Push(pos_[id]);
      queuedId_[pos_[id]] = id;
    }
  };
  if (allDirty_) {
    for (int id = 0; id < n; ++id) add(id);
  } else {
    for (int id : shifted_) {
      add(id);
      for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) add(wEnd_[outIdx_[k]]);
    }
    // A node's need reads only its in-works' expected starts (their start,
    // constraints and start node's day) and run times.
    for (int w : startChanged_) add(wEnd_[w]);
    if (rootIdx_ >= 0) add(wEnd_[rootIdx_]);
  }
  bool ok = true;
  while (!queue.empty() && ok) {
    const int id = queuedId_[queue.Pop()];
    TNodeRec* node = nodeById_[id];
    int need = -1, maxCalEnd = 0, reach = 0;
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) {
      const Twork* w = wk_[inIdx_[k]];
      // A pushed node's out-works get the days it was pushed by at the end;
      // until then their CalStart lags by them.
      const int sid = wStart_[inIdx_[k]];
      const int start = ExpectedStartAfterPush(*w, restBy_[sid], nodeById_[sid]->NodeTime);
      maxCalEnd = std::max(maxCalEnd, start + w->RunTime);
      reach = std::max(reach, NodeNeed(*w, start, nodeById_[sid]->NodeTime, need));
    }
    if (node->NodeTime < reach) {
      // The node alone moves, once (a node is queued once, after every node
      // that leads to it); the nodes its works lead to are looked at again.
      // Past the last day nothing moves: the full computation decides.
      if (reach > 65535) {
        ok = false;
        break;
      }
      pushedOnce_.push_back(id);
      prePushDay_[id] = node->NodeTime;
      maybeVisited_.push_back(node);
      shifted_.push_back(id);
      for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) add(wEnd_[outIdx_[k]]);
      restBy_[id] = static_cast<uint16_t>(reach - node->NodeTime);
      node->NodeTime = static_cast<uint16_t>(reach);
    }
    const int16_t holiday = RestDaysHeld(need, maxCalEnd);
    if (node->Holiday != holiday) {
      node->Holiday = holiday;
      holidayNodes_.push_back(id);
    }
  }
  for (int id : restTouched_) restMark_[id] = 0;
  // The works leaving a pushed node are recomputed in this round, which
  // takes their terms of the state hash then.
  for (int x : pushedOnce_) {
    nowTime_[x] = nodeById_[x]->NodeTime;
    KeepNodeTerm(x);
    // The works leaving it move with it, by all its pushes at once.
    const uint16_t by = restBy_[x];
    restBy_[x] = 0;
    // Pushed back onto the day of the last recomputation, the node undoes
    // the walk, which moved it and the works leaving it by as many days the
    // other way (in a round in part the walk is the only move before the
    // pushes: start moves are followed by a full round, and the final pull
    // moves the last node, which no work leaves). With their CalEnd
    // following CalStart again those works hold what that recomputation
    // gave them; only their terms of the state hash are taken again. The
    // works leaving a node on a new day are recomputed (a node on a new day
    // has all its works recomputed).
    const bool back = nodeById_[x]->NodeTime == tm_[x];
    if (!back) pushedNodes_.push_back(x);
    for (int k = outBeg_[x]; k < outBeg_[x + 1]; ++k) {
      const int w = outIdx_[k];
      Twork* wp = wk_[w];
      wp->CalStart = Wrap16(wp->CalStart + by);
      wp->StartNodeTime = Wrap16(wp->StartNodeTime + by);
      wp->EndNodeTime = Wrap16(wp->EndNodeTime + by);
      if (back) {
        wp->CalEnd = Wrap16(wp->CalStart + wp->RunTime);
        KeepHashFields(w);
      }
    }
  }
  return ok;
}

template <class F>
void Engine::ForPushDayRows(const F& f) {
  // Nodes keep their rows. The members of a day now: those the list had on
  // it that are still there, and the moved nodes now on it (chained by
  // day).
  firstDays_.clear();
  for (int x : pushedOnce_) {
    firstDays_.push_back(prePushDay_[x]);
    firstDays_.push_back(nodeById_[x]->NodeTime);
  }
  SortDays(firstDays_);
  if (pushDayBits_.empty()) {
    pushDayBits_.assign(65536 / 64, 0);
    joinedHead_.assign(65536, -1);
  }
  for (uint16_t d : firstDays_) pushDayBits_[d >> 6] |= uint64_t(1) << (d & 63);
  joinedRows_.clear();
  joinedNext_.clear();
  for (const TNodeRec* nd : maybeVisited_) {
    const uint16_t day = nd->NodeTime;
    if (orderedTimes_[pos_[denseOf_[nd->NodeID]]] != day && ((pushDayBits_[day >> 6] >> (day & 63)) & 1)) {
      joinedNext_.push_back(joinedHead_[day]);
      joinedHead_[day] = static_cast<int>(joinedRows_.size());
      joinedRows_.push_back((uint32_t(nd->VertPos) << 16) | nd->NodeID);
    }
  }
  std::vector<uint64_t>& rows = rowScratch_;
  for (int from = 0; uint16_t day : firstDays_) {
    rows.clear();
    const auto [a, b] = DaysPlaces(from, day, day);
    for (int i = a; i < b; ++i) {
      if (nodeById_[denseOf_[orderedIds_[i]]]->NodeTime == day)
        rows.push_back((uint64_t(orderedRows_[i]) << 16) | orderedIds_[i]);
    }
    for (int k = joinedHead_[day]; k >= 0; k = joinedNext_[k]) rows.push_back(joinedRows_[k]);
    if (rows.size() < 2) continue;
    if (rows.size() <= 16) {
      // A day holds a few nodes: by insertion.
      for (std::size_t k = 1; k < rows.size(); ++k) {
        const uint64_t x = rows[k];
        std::size_t q = k;
        for (; q > 0 && x < rows[q - 1]; --q) rows[q] = rows[q - 1];
        rows[q] = x;
      }
    } else {
      std::sort(rows.begin(), rows.end());
    }
    // (A node listed twice among the moved ones counts once.)
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() >= 2 && !f(day, rows)) break;
  }
  for (uint16_t d : firstDays_) {
    pushDayBits_[d >> 6] = 0;
    joinedHead_[d] = -1;
  }
}

bool Engine::PushTiesMatter() {
  bool tie = false;
  ForPushDayRows([&](uint16_t, const std::vector<uint64_t>& rows) {
    for (std::size_t k = 1; k < rows.size() && !tie; ++k) tie = (rows[k] >> 16) == (rows[k - 1] >> 16);
    return !tie;
  });
  return tie;
}

Engine::PushTies Engine::PushTieKeys() {
  const int n = static_cast<int>(nodeById_.size());
  if (static_cast<int>(pushedNow_.size()) != n) pushedNow_.assign(n, 0);
  if (static_cast<int>(tieKey_.size()) != n) {
    tieKey_.resize(n);
    std::iota(tieKey_.begin(), tieKey_.end(), 0u);
  }
  if (walkDayBits_.empty()) walkDayBits_.assign(65536 / 64, 0);
  for (int x : pushedOnce_) pushedNow_[x] = 1;
  // A node's day as the walk left it.
  auto walkDay = [&](int id) -> uint16_t { return pushedNow_[id] ? prePushDay_[id] : nodeById_[id]->NodeTime; };
  // The days the walk made nodes leave or join: the ordering before the
  // pushes would have ordered them again.
  walkDays_.clear();
  walkedIn_.clear();
  auto markWalkDay = [&](uint16_t d) {
    uint64_t& word = walkDayBits_[d >> 6];
    const uint64_t bit = uint64_t(1) << (d & 63);
    if (!(word & bit)) {
      word |= bit;
      walkDays_.push_back(d);
    }
  };
  for (const TNodeRec* nd : maybeVisited_) {
    const int id = denseOf_[nd->NodeID];
    const uint16_t before = orderedTimes_[pos_[id]], walked = walkDay(id);
    if (before != walked) {
      markWalkDay(before);
      markWalkDay(walked);
      walkedIn_.push_back({walked, id});
    }
  }
  auto walkChanged = [&](uint16_t d) { return ((walkDayBits_[d >> 6] >> (d & 63)) & 1) != 0; };
  // The order of a day the walk changed, as the walk left it (the ordering
  // of Order: the works between its nodes, then row, then place before),
  // kept as each node's rank in walkRank_.
  if (rankDone_.empty()) rankDone_.assign(65536 / 64, 0);
  if (static_cast<int>(rankSlot_.size()) != n) {
    rankSlot_.assign(n, -1);
    walkRank_.assign(n, 0);
  }
  bool walkedChained = false;
  auto rankDay = [&](uint16_t day) {
    uint64_t& done = rankDone_[day >> 6];
    const uint64_t bit = uint64_t(1) << (day & 63);
    if (done & bit) return;
    done |= bit;
    if (!walkedChained) {
      if (walkedHead_.empty()) walkedHead_.assign(65536, -1);
      walkedNext_.resize(walkedIn_.size());
      for (int k = 0; k < static_cast<int>(walkedIn_.size()); ++k) {
        walkedNext_[k] = walkedHead_[walkedIn_[k].first];
        walkedHead_[walkedIn_[k].first] = k;
      }
      walkedChained = true;
    }
    std::vector<int>& mem = rankMembers_;
    mem.clear();
    int at = 0;
    const auto [a, b] = DaysPlaces(at, day, day);
    for (int i = a; i < b; ++i) {
      const int id = denseOf_[orderedIds_[i]];
      if (walkDay(id) == day) mem.push_back(id);
    }
    // (The walk can list a node more than once.)
    for (const int id : mem) rankSlot_[id] = 0;
    for (int k = walkedHead_[day]; k >= 0; k = walkedNext_[k])
      if (const int id = walkedIn_[k].second; rankSlot_[id] < 0) {
        rankSlot_[id] = 0;
        mem.push_back(id);
      }
    const int g = static_cast<int>(mem.size());
    for (int k = 0; k < g; ++k) rankSlot_[mem[k]] = k;
    dayLinks_.clear();
    for (int k = 0; k < g; ++k)
      for (int q = outBeg_[mem[k]]; q < outBeg_[mem[k] + 1]; ++q)
        if (const int v = rankSlot_[wEnd_[outIdx_[q]]]; v >= 0) dayLinks_.push_back({k, v});
    auto keyOf = [&](int k) {
      return (uint64_t(rows_[pos_[mem[k]]]) << 48) | (uint64_t(pos_[mem[k]]) << 16) | uint64_t(k);
    };
    int rank = 0;
    OrderDay(g, keyOf, [&](int k) { walkRank_[mem[k]] = rank++; });
    for (int id : mem) rankSlot_[id] = -1;
  };

  PushTies result = PushTies::None;
  ForPushDayRows([&](uint16_t day, const std::vector<uint64_t>& rows) {
    for (std::size_t k = 0; k < rows.size();) {
      std::size_t e = k + 1;
      while (e < rows.size() && (rows[e] >> 16) == (rows[k] >> 16)) ++e;
      if (e - k >= 2) {
        // Nodes of one row: their places in the ordering before the pushes
        // go by the day the walk left them on, then by their rank on it
        // when the walk changed it, else by their places before. tieGroup_
        // holds (day, rank << 16 | place before).
        tieGroup_.clear();
        for (std::size_t q = k; q < e; ++q) {
          const int id = denseOf_[rows[q] & 0xFFFF];
          const uint16_t walked = walkDay(id);
          uint32_t rank = static_cast<uint32_t>(pos_[id]);
          if (walkChanged(walked)) {
            rankDay(walked);
            rank = static_cast<uint32_t>(walkRank_[id]);
          }
          tieGroup_.push_back({walked, (rank << 16) | static_cast<uint32_t>(pos_[id])});
        }
        // Ordered by place before, do the keys rise too?
        std::sort(tieGroup_.begin(), tieGroup_.end(),
                  [](const auto& x, const auto& y) { return (x.second & 0xFFFF) < (y.second & 0xFFFF); });
        bool differs = false;
        for (std::size_t q = 1; q < tieGroup_.size() && !differs; ++q)
          differs = tieGroup_[q] < tieGroup_[q - 1];
        if (differs) {
          // The day is ordered again with these keys for the row.
          result = PushTies::Keys;
          if (forcedDays_.empty() || forcedDays_.back() != day) forcedDays_.push_back(day);
          for (const auto& [walked, rankPlace] : tieGroup_) {
            const int place = static_cast<int>(rankPlace & 0xFFFF);
            tieKey_[place] = (uint32_t(walked) << 16) | (rankPlace >> 16);
            tieSet_.push_back(place);
          }
        }
      }
      k = e;
    }
    return true;
  });
  for (int x : pushedOnce_) pushedNow_[x] = 0;
  if (walkedChained)
    for (const auto& [day, id] : walkedIn_) walkedHead_[day] = -1;
  // (Only days the walk changed are ranked.)
  for (uint16_t d : walkDays_) {
    walkDayBits_[d >> 6] = 0;
    rankDone_[d >> 6] = 0;
  }
  return result;
}

// ForwardPass for one node: 0 at the first place; else the latest finish
// through its in-works from earlier places, or its own day when one of them
// has a forced start.
int Engine::ForwardValue(int id) const {
  const int i = pos_[id];
  if (i == 0) return 0;
  int e = 0;
  bool forced = false;
  for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) {
    const int w = inIdx_[k];
    const int sid = wStart_[w];
    if (pos_[sid] < i) e = std::max(e, int(fwd_[sid]) + int(wRun_[w]));
    if (wForce_[w] != 0) forced = true;
  }
  if (forced) e = tm_[id];
  return Wrap16(e);
}

// BackwardPass for one node, as the pair of lateD_ and lateC_: the project
// end at the last place; else the earliest latest start through its
// out-works to later places, or its own day when one of them is a start
// work with a forced start (which also sets its Earliest to its day).
void Engine::BackwardValue(int id, int& d, int& c, bool& forced) {
  const int n = static_cast<int>(pos_.size());
  const int i = pos_[id];
  forced = false;
  d = 0;
  c = kNoForce;
  if (i == n - 1) return;
  for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) {
    const int w = outIdx_[k];
    const int eid = wEnd_[w];
    if (pos_[eid] > i) {
      if (lateD_[eid] != kNoRun) d = std::max(d, lateD_[eid] + int(wRun_[w]));
      if (lateC_[eid] != kNoForce) c = std::min(c, lateC_[eid] - int(wRun_[w]));
    }
    if (wForce_[w] != 0 && preEmpty_[w]) forced = true;
  }
  if (forced) {
    d = kNoRun;
    c = tm_[id];
  }
  // Every Latest the plain pass stores must fit into 16 bits for the pair
  // to give it (the project end itself is checked by the caller).
  if ((d != kNoRun && d > 32767) || (c != kNoForce && c < -32767)) lateUnsafe_ = true;
}

template <class Mark>
void Engine::FullPasses(Mark& markNode) {
  const int n = static_cast<int>(pos_.size());
  lastDense_ = denseOf_[orderedIds_[n - 1]];
  firstDense_ = denseOf_[orderedIds_[0]];
  for (int i = 0; i < n; ++i) {
    const int id = denseOf_[orderedIds_[i]];
    fwd_[id] = static_cast<uint16_t>(ForwardValue(id));
  }
  for (int i = n - 1; i >= 0; --i) {
    const int id = denseOf_[orderedIds_[i]];
    bool forced;
    int d, c;
    BackwardValue(id, d, c, forced);
    bforced_[id] = forced;
    lateD_[id] = d;
    lateC_[id] = c;
    // Track took the nodes' values from the plan: compare with those.
    if (nodeById_[id]->Latest != LatestOf(id)) passMark_[id] |= 4;
  }
  for (int i = 0; i < n; ++i) {
    const int id = denseOf_[orderedIds_[i]];
    const uint16_t e = bforced_[id] ? tm_[id] : fwd_[id];
    if (e != early_[id] || (passMark_[id] & 4)) {
      early_[id] = e;
      nodeById_[id]->Earliest = e;
      nodeById_[id]->Latest = static_cast<int16_t>(LatestOf(id));
      markNode(id);
    }
    passMark_[id] = 0;
  }
}

// The passes again from the queued nodes only: in place order forwards and
// in reverse place order backwards, a node's change queues the nodes that
// read it (every work leads to a later place here).
template <class Mark>
void Engine::IncrementalPasses(Mark& markNode) {
  const int n = static_cast<int>(pos_.size());
  lastDense_ = denseOf_[orderedIds_[n - 1]];
  passTouched_.clear();
  while (!fwdQueue_.empty()) {
    const int id = denseOf_[orderedIds_[fwdQueue_.top()]];
    fwdQueue_.pop();
    passMark_[id] &= ~1;
    if (!(passMark_[id] & 8)) {
      passMark_[id] |= 8;
      passTouched_.push_back(id);
    }
    const uint16_t f = static_cast<uint16_t>(ForwardValue(id));
    if (f == fwd_[id]) continue;
    fwd_[id] = f;
    for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) AddForward(wEnd_[outIdx_[k]]);
  }
  while (!bwdQueue_.empty()) {
    const int id = denseOf_[orderedIds_[bwdQueue_.top()]];
    bwdQueue_.pop();
    passMark_[id] &= ~2;
    if (!(passMark_[id] & 8)) {
      passMark_[id] |= 8;
      passTouched_.push_back(id);
    }
    bool forced;
    int d, c;
    BackwardValue(id, d, c, forced);
    bforced_[id] = forced;
    if (d == lateD_[id] && c == lateC_[id]) continue;
    lateD_[id] = d;
    lateC_[id] = c;
    passMark_[id] |= 4;
    for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) AddBackward(wStart_[inIdx_[k]]);
  }
  for (int id : passTouched_) {
    const uint16_t e = bforced_[id] ? tm_[id] : fwd_[id];
    if (e != early_[id] || (passMark_[id] & 4)) {
      early_[id] = e;
      nodeById_[id]->Earliest = e;
      nodeById_[id]->Latest = static_cast<int16_t>(LatestOf(id));
      markNode(id);
    }
    passMark_[id] = 0;
  }
}

bool Engine::Moves() {
  rootIdx_ = -1;
  bool moved;
  if (tracked_ && !needFull_) {
    moved = FastStartMoves();
  } else {
    SyncLists();
    moved = ResetStartWorks();
    moved |= MoveStartNodes();
  }
  if (moved) {
    needFull_ = true;
    return true;
  }
  if (tracked_ && !needFull_) return FastPullFinalNode() || FastCloseEndGaps();
  if (PullFinalNode()) {
    needFull_ = true;
    return true;
  }
  return CloseEndGaps();
}

// PullFinalNode on the picture: the last node moves earlier alone and the
// next round follows it like a node the walk moved (the project end moves
// with it; when it no longer is the last node, that round is recomputed in
// full).
bool Engine::FastPullFinalNode() {
  for (TNodeRec* nd : maybeVisited_) nd->Visited = false;
  maybeVisited_.clear();
  shifted_.clear();
  const int id = denseOf_[lastNode_->NodeID];
  if (lastNode_->InWorks.empty()) return false;
  if (pullMinNode_ != id || gPartRoundCheck) {
    const int a = SmallestRestTotalFloat(*lastNode_);
    // Test aid: a kept value that differs from the works' counts.
    if (gPartRoundCheck && pullMinNode_ == id && pullMin_ != a) ++gPartRoundCheck->differences;
    pullMinNode_ = id;
    pullMin_ = a;
  }
  if (!StepPullFinalNode(plan_.Header, *lastNode_, pullMin_)) return false;
  maybeVisited_.push_back(lastNode_);
  shifted_.push_back(id);
  pulledFinal_ = id;
  nowTime_[id] = lastNode_->NodeTime;
  KeepNodeTerm(id);
  for (int k = inBeg_[id]; k < inBeg_[id + 1]; ++k) KeepHashFields(inIdx_[k]);
  return true;
}

// ResetStartWorks and MoveStartNodes over the works without predecessors
// only, in work order: every other work leaves both steps at once.
bool Engine::FastStartMoves() {
  // A start work on day 0 leaves both steps at once (nothing to reset, and
  // its start node cannot stand before its start), and so does its start
  // node's Visited mark, which only the second step reads. cs_ holds every
  // work's CalStart after the last recomputation.
  activeStart_.clear();
  for (int w : startWorks_) {
    if (cs_[w] != 0)
      activeStart_.push_back(w);
    else if (gPartRoundCheck && wk_[w]->CalStart != 0)
      ++gPartRoundCheck->differences;
  }
  if (activeStart_.empty()) return false;
  std::sort(activeStart_.begin(), activeStart_.end(), [&](int a, int b) { return posW_[a] < posW_[b]; });
  bool changed = false;
  for (int w : activeStart_) changed |= StepResetStartWork(*wk_[w]);
  for (int w : activeStart_) {
    TNodeRec* s = wk_[w]->StartNodeRef;
    s->Visited = false;
    maybeVisited_.push_back(s);
  }
  for (int w : activeStart_) changed |= StepMoveStartNode(*wk_[w]);
  return changed;
}

// CloseEndGaps on the end gaps kept for every work.
bool Engine::FastCloseEndGaps() {
  for (int pass = 0; pass < 2; ++pass)
    if (const int place = FirstGap(pass); place >= 0) {
      const int w = wOrder_[place];
      const int c = endGap_[w];
      if (c > 0) {
        for (TNodeRec* nd : maybeVisited_) nd->Visited = false;
        maybeVisited_.clear();
        shifted_.clear();
        if (pass == 0 && CloseTailGaps(w, c)) return true;
        rootIdx_ = w;
        WalkGap(*wk_[w], c);
        // The walk changed the gap's work and the works leaving the nodes it
        // moved.
        KeepHashFields(w);
        for (const TNodeRec* nd : maybeVisited_) {
          const int id = denseOf_[nd->NodeID];
          if (nowTime_[id] == nd->NodeTime) continue;
          shifted_.push_back(id);
          nowTime_[id] = nd->NodeTime;
          KeepNodeTerm(id);
          for (int k = outBeg_[id]; k < outBeg_[id + 1]; ++k) KeepHashFields(outIdx_[k]);
        }
        return true;
      }
    }
  return false;
}

// The rounds that close the end gaps along a plain tail of the plan, in one
// move. The tail is the nodes from the end node of the work `g` (whose gap
// the round closes) to the last node, when they are the last places, each
// has one in-work from the place before (the first one: `g`) and one
// out-work (the last one: none), without start constraints, starting on
// their nodes and without rest days held at the nodes. Then each round
// closes the gap of one tail work or pulls the final node, exactly as the
// gaps alone say:
// - closing a work's gap moves every tail node after it earlier by the gap
//   (the walk meets no other work at these nodes) and changes no other gap;
// - the final pull moves the last node by the rest total float of its one
//   in-work, which is its gap less the gap of the work before it;
// - the first gap in the work order is the first tail gap (every work ending
//   before the tail is before it and has none, or none with successors), and
//   the last work's gap without successors comes after any such gap before
//   the tail: the rounds stop there, as they do where nothing moves.
// Days only go down, so the node order (and with it the codes and the work
// order) stays as it is when the tail stays after the nodes before it, and
// the start moves, which read only start works, stay as they are. Planned
// and forced starts must still fit into the project at its final end. The
// plan is left as the walks leave it, and the rounds are counted; the next
// recomputation follows every tail node as moved.
bool Engine::CloseTailGaps(int g, int gapG) {
  if (wrapped_ || rest_.active() || !constrained_.empty() || !forceChanged_.empty() || roundBudget < 2)
    return false;
  const int n = static_cast<int>(pos_.size());
  const int e = wEnd_[g];
  const int p = pos_[e];
  const int len = n - 1 - p;  // tail works
  if (len < 1 || inBeg_[e + 1] - inBeg_[e] != 1) return false;
  tailNodes_.clear();
  tailWorks_.clear();
  for (int q = n - 1; q >= p; --q) {
    const int id = denseOf_[orderedIds_[q]];
    const TNodeRec* nd = nodeById_[id];
    if (nd->Holiday != 0 || inBeg_[id + 1] - inBeg_[id] != 1) return false;
    if (outBeg_[id + 1] - outBeg_[id] != (q == n - 1 ? 0 : 1)) return false;
    tailNodes_.push_back(id);
    if (q == p) break;
    const int w = inIdx_[inBeg_[id]];
    const Twork& x = *wk_[w];
    if (pos_[wStart_[w]] != q - 1 || x.PlanStart != 0 || x.ForceStart != 0 || x.CalStart != x.StartNodeTime ||
        endGap_[w] < 0 || endGap_[w] != int(x.EndNodeTime) - int(x.CalEnd) || x.EndNodeTime != nd->NodeTime)
      return false;
    tailWorks_.push_back(w);
  }
  std::reverse(tailNodes_.begin(), tailNodes_.end());
  std::reverse(tailWorks_.begin(), tailWorks_.end());
  // The tail stays after the nodes before it: strictly later, or on the day
  // of the start node of `g` placed just before it (which leads to it).
  const int firstDay = int(nodeById_[e]->NodeTime) - gapG;
  if (p >= 1) {
    const int before = denseOf_[orderedIds_[p - 1]];
    const int beforeDay = nodeById_[before]->NodeTime;
    if (beforeDay > firstDay) return false;
    if (beforeDay == firstDay) {
      if (before != wStart_[g]) return false;
      if (p >= 2 && int(nodeById_[denseOf_[orderedIds_[p - 2]]]->NodeTime) >= firstDay) return false;
    }
  }
  tailGap_.resize(len);
  tailClosed_.assign(len, 0);
  for (int i = 0; i < len; ++i) tailGap_[i] = endGap_[tailWorks_[i]];
  const int last = tailWorks_[len - 1];
  auto pullOf = [&](int before, int projEnd) {
    return std::min(std::max(0, tailGap_[len - 1] - before), projEnd);
  };
  // The final pull declined this round, as the gaps say it would.
  const int lastBefore = len >= 2 ? tailGap_[len - 2] : gapG;
  if (wk_[last]->RestTotalFloat != pullOf(lastBefore, 32767) ||
      pullOf(lastBefore, nodeById_[lastDense_]->NodeTime) > 0)
    return false;
  const int f1 = FirstGap(1);
  const bool gapBeforeTail = f1 >= 0 && f1 < posW_[g];
  int projEnd = int(nodeById_[lastDense_]->NodeTime) - gapG;
  int rounds = 1, pulled = 0, next = 0;
  while (rounds < roundBudget) {
    const int a = pullOf(len >= 2 ? tailGap_[len - 2] : 0, projEnd);
    if (a > 0) {
      tailGap_[len - 1] -= a;
      pulled += a;
      projEnd -= a;
      ++rounds;
      continue;
    }
    while (next < len - 1 && tailGap_[next] == 0) ++next;
    int close = next < len - 1 ? next : -1;
    if (close < 0 && !gapBeforeTail && tailGap_[len - 1] > 0) close = len - 1;
    if (close < 0) break;
    tailClosed_[close] = tailGap_[close];
    projEnd -= tailGap_[close];
    tailGap_[close] = 0;
    ++rounds;
  }
  if (rounds < 2) return false;
  for (int w : withConstraint_) {
    const Twork& x = *wk_[w];
    if ((x.ForceStart != 0 && projEnd < int(x.ForceStart) + int(x.RunTime)) ||
        (x.PlanStart != 0 && projEnd < int(x.PlanStart) + int(x.RunTime)))
      return false;
  }
  // The plan as the walks and pulls leave it.
  rootIdx_ = g;
  Twork& gw = *wk_[g];
  gw.CalEnd = Wrap16(gw.CalEnd - gapG);
  KeepHashFields(g);
  int shift = gapG;
  for (int j = 0; j <= len; ++j) {
    const int id = tailNodes_[j];
    TNodeRec* nd = nodeById_[id];
    if (j == len) shift += pulled;
    nd->NodeTime = Wrap16(nd->NodeTime - shift);
    nd->Visited = true;
    maybeVisited_.push_back(nd);
    shifted_.push_back(id);
    nowTime_[id] = nd->NodeTime;
    KeepNodeTerm(id);
    if (j == len) break;
    const int w = tailWorks_[j];
    Twork& x = *wk_[w];
    x.CalStart = Wrap16(x.CalStart - shift);
    x.StartNodeTime = Wrap16(x.StartNodeTime - shift);
    x.EndNodeTime = Wrap16(x.EndNodeTime - shift);
    x.CalEnd = Wrap16(x.CalStart + x.RunTime - tailClosed_[j]);
    shift += tailClosed_[j];
  }
  if (pulled > 0) {
    plan_.Header.ProjDays = Wrap16(plan_.Header.ProjDays - pulled);
    wk_[last]->EndNodeTime = nodeById_[lastDense_]->NodeTime;
  }
  for (int w : tailWorks_) KeepHashFields(w);
  extraRounds = rounds - 1;
  return true;
}

void Engine::WalkGap(Twork& w, int c) {
  ShiftChain chain;
  chain.visited = &maybeVisited_;
  chain.listsInWorksOrder = listsInWorksOrder_;
  chain.stopWhenSettled = true;
  chain.beforeOrder = [this](const TNodeRec& node) { RefreshTotalFloats(node); };
  // While the picture is kept, Works holds the works in its order.
  if (tracked_ && !needFull_)
    chain.placeOf = [this](const Twork* x) {
      const auto it = idxOf_.find(x);
      return it == idxOf_.end() ? 0 : posW_[it->second];
    };
  ShiftChainWalk(plan_, w, -c, chain);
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
  // Nothing changes until a gap is found: a node's slack is read once.
  const bool cached = CodesArePlaces(plan_);
  if (cached) cache_.Begin(plan_.Nodes.size());
  for (auto& wp : plan_.Works) {
    Twork* w = wp.get();
    if (withSuccessorsOnly && w->NextWorks.empty()) continue;
    int c = cached ? cache_.EndGap(*w) : StepEndGap(*w);
    if (c > 0) {
      for (auto& nd : plan_.Nodes) nd->Visited = false;
      maybeVisited_.clear();
      WalkGap(*w, c);
      return true;
    }
  }
  return false;
}

bool Engine::CloseEndGaps() { return CloseEndGapsPass(true) || CloseEndGapsPass(false); }

uint64_t Engine::PlanHash(bool lists) {
  SyncLists();
  uint64_t sum = 0;
  for (std::size_t i = 0; i < plan_.Nodes.size(); ++i) {
    const TNodeRec& nd = *plan_.Nodes[i];
    sum += NodeHashTerm(static_cast<int>(i), nd.NodeID, nd.NodeTime);
    if (!lists) continue;
    uint64_t order = Mix64(i ^ 0x6c697374ull);
    for (const Twork* w : nd.InWorks) order = Mix64(order ^ w->WorkID);
    order = Mix64(order ^ 0x2f);
    for (const Twork* w : nd.OutWorks) order = Mix64(order ^ w->WorkID);
    sum += order;
  }
  for (std::size_t i = 0; i < plan_.Works.size(); ++i) sum += WorkHashTerm(static_cast<int>(i), *plan_.Works[i]);
  return sum;
}

uint64_t Engine::StateHash() { return tracked_ && !needFull_ ? hashSum_ : PlanHash(false); }

uint64_t Engine::FullStateHash() { return PlanHash(true); }

}  // namespace

// --- Entry points -------------------------------------------------------------

void sched::SetPartRoundCheck(PartRoundCheck* check) { gPartRoundCheck = check; }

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
  // Moves that go round in circles would run up to the round limit. The
  // state after every move is hashed (the kept hash leaves out places and
  // list orders, so a repeat is only a suspect); a suspect repeat after p
  // rounds is confirmed when p rounds later the whole state, places and
  // lists included, is the same again. The rounds then repeat with period
  // p, so the plan is stepped on to the phase the round limit would have
  // stopped it in, and left as the limit leaves it.
  std::unordered_map<uint64_t, int> seen;  // kept hash -> last round it was seen after
  int suspectRound = -1, period = 0;
  uint64_t suspectState = 0;
  int stopAfter = INT_MAX;  // a confirmed loop: the round the limit would stop at
  bool settled = true;
  bool reordered = engine.WorkParams();
  for (;;) {
    if (loop) break;
    engine.roundBudget = std::min(limit, stopAfter - 1) - r.rounds;
    engine.extraRounds = 0;
    const bool moved = engine.Moves();
    r.rounds += engine.extraRounds;
    // Nothing moved, but the node lists were built in the old work order:
    // one more round so that the lists, and what depends on their order,
    // follow the final order (a repeated computation then changes nothing).
    if (!moved && !reordered) break;
    ++r.rounds;
    if (suspectRound >= 0 && r.rounds >= suspectRound + period && r.rounds <= limit) {
      // Rounds r and r - p leave the same state: the limit would stop after
      // round limit + 1, whose state is that of the round a whole number of
      // periods before it.
      if (moved && r.rounds == suspectRound + period && engine.FullStateHash() == suspectState)
        stopAfter = r.rounds + (limit + 1 - r.rounds) % period;
      suspectRound = -1;
    }
    if (r.rounds > limit || r.rounds >= stopAfter) {
      // Leave the plan computed where the limit leaves it.
      settled = false;
      engine.NodeTimes();
      engine.WorkParams();
      break;
    }
    if (moved && stopAfter == INT_MAX) {
      const uint64_t h = engine.StateHash();
      auto [it, added] = seen.try_emplace(h, r.rounds);
      if (!added) {
        if (suspectRound < 0) {
          suspectRound = r.rounds;
          period = r.rounds - it->second;
          suspectState = engine.FullStateHash();
        }
        it->second = r.rounds;
      }
    }
    reordered = engine.Recompute();
  }
  if (stopAfter != INT_MAX && !settled) r.rounds = limit + 1;
  engine.Finish();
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
  const ScheduleResult check = CheckBeforeSchedule(plan);  // validate.h
  if (check.stopped()) return check;
  ScheduleResult a = CalcNodeTimes(plan);
  if (a.status == ScheduleStatus::Empty) return a;
  ScheduleResult b = CalcWorkTimes(plan);
  return FinishSchedule(plan, check, b);  // validate.h
}

}  // namespace varuno
