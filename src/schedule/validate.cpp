#include "schedule/validate.h"

#include <algorithm>
#include <vector>

#include "base/dates.h"
#include "schedule/buckets.h"

namespace varuno {
namespace {

constexpr std::size_t kIdsShown = 20;

std::string MovedText(const std::vector<std::pair<uint16_t, int>>& moved) {
  std::string text = "节点时间短于其工作的工期，已推后：";
  for (std::size_t i = 0; i < moved.size() && i < kIdsShown; ++i)
    text += (i ? "，" : "") + std::string("节点") + std::to_string(moved[i].first) + "推后" +
            std::to_string(moved[i].second) + "天";
  if (moved.size() > kIdsShown) text += "等共" + std::to_string(moved.size()) + "个节点";
  return text;
}

// Slot of each NodeID in plan.Nodes; -1 for none.
std::vector<int> NodeSlots(const TPlan& plan) {
  std::vector<int> slot(65536, -1);
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i)
    if (slot[plan.Nodes[i]->NodeID] < 0) slot[plan.Nodes[i]->NodeID] = static_cast<int>(i);
  return slot;
}

template <class List>
std::vector<uint16_t> DuplicateIds(const List& list, uint16_t (*idOf)(const typename List::value_type&)) {
  std::vector<uint8_t> seen(65536, 0);
  std::vector<uint16_t> dups;
  for (const auto& item : list) {
    uint8_t& s = seen[idOf(item)];
    if (s == 1) dups.push_back(idOf(item));
    if (s < 2) ++s;
  }
  return dups;
}

// True when works count working days only and the calendar has no working
// day from the project start to its own end: every such work would be pushed
// to the end of the calendar.
bool NoWorkingDayLeft(const TPlan& plan) {
  bool counts = false;
  for (const auto& w : plan.Works) counts |= w->Holiday && w->RunTime > 0;
  if (!counts) return false;
  auto start = ParseDate(plan.Header.StartDate);
  if (!start) return false;
  const long first = DaysBetween(Date{1990, 1, 1}, *start);
  if (first >= kCalendarDays) return false;
  for (long i = std::max(first, 0L); i < kCalendarDays; ++i)
    if (!plan.Calendar.IsRestDay(static_cast<int>(i))) return false;
  return true;
}

}  // namespace

std::string MessageIdList(const std::vector<uint16_t>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size() && i < kIdsShown; ++i)
    text += (i ? "," : "") + std::to_string(ids[i]);
  if (ids.size() > kIdsShown) text += "等共" + std::to_string(ids.size()) + "个";
  return text;
}

bool ScheduleResult::stopped() const {
  switch (status) {
    case ScheduleStatus::DuplicateWorkId:
    case ScheduleStatus::DuplicateNodeId:
    case ScheduleStatus::WorkWithoutNodes:
    case ScheduleStatus::TimeOutOfRange:
    case ScheduleStatus::NoWorkingDay:
      return true;
    default:
      return false;
  }
}

std::string CheckMessage(const ScheduleResult& r) {
  const std::string last = std::to_string(kLastComputableDay);
  switch (r.status) {
    case ScheduleStatus::DuplicateWorkId:
      return "计划中有重复的工作编号，无法计算。重复的工作ID：" + MessageIdList(r.faultIds);
    case ScheduleStatus::DuplicateNodeId:
      return "计划中有重复的节点编号，无法计算。重复的节点ID：" + MessageIdList(r.faultIds);
    case ScheduleStatus::WorkWithoutNodes:
      return "以下工作的开始节点和结束节点都不存在，无法计算：" + MessageIdList(r.faultIds);
    case ScheduleStatus::TimeOutOfRange:
      return "计划的时间超出可计算的范围（需要到第" + std::to_string(r.faultDay) + "天，最多" + last +
             "天），无法计算" +
             (r.faultIds.empty() ? std::string() : "。涉及的工作：" + MessageIdList(r.faultIds));
    case ScheduleStatus::NoWorkingDay:
      return "日历中从开工日期起没有工作日，不计休息日的工作无法完成，无法计算";
    case ScheduleStatus::NodesMoved:
      return MovedText(r.movedNodes);
    default: {
      ScheduleResult other = r;
      other.movedNodes.clear();
      const std::string first = other.Message();
      if (r.movedNodes.empty()) return first;
      return first.empty() ? MovedText(r.movedNodes) : first + "；" + MovedText(r.movedNodes);
    }
  }
}

bool MoveNodesLater(TPlan& plan, uint16_t startNodeId, int days) {
  if (days == 0) return true;
  const std::vector<int> slot = NodeSlots(plan);
  if (slot[startNodeId] < 0) return false;
  // Works leaving each node, by slot.
  std::vector<std::vector<Twork*>> out(plan.Nodes.size());
  for (const auto& w : plan.Works)
    if (slot[w->StartNode] >= 0) out[slot[w->StartNode]].push_back(w.get());
  std::vector<char> visited(plan.Nodes.size(), 0);
  std::vector<int> order, stack{slot[startNodeId]};
  visited[slot[startNodeId]] = 1;
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    if (int(plan.Nodes[n]->NodeTime) + days > 65535 || int(plan.Nodes[n]->NodeTime) + days < 0) return false;
    for (Twork* w : out[n]) {
      const int e = slot[w->EndNode];
      if (e >= 0 && !visited[e]) {
        visited[e] = 1;
        stack.push_back(e);
      }
    }
  }
  for (int n : order) {
    TNodeRec* node = plan.Nodes[n].get();
    node->NodeTime = static_cast<uint16_t>(node->NodeTime + days);
    for (Twork* w : out[n]) {
      w->StartNodeTime = node->NodeTime;
      w->CalStart = static_cast<uint16_t>(std::clamp(int(w->CalStart) + days, 0, 65535));
      w->CalEnd = static_cast<uint16_t>(std::min(int(w->CalStart) + int(w->RunTime), 65535));
      // The end node moves too (it is reachable); never past the project's
      // end as far as the work itself is concerned.
      w->EndNodeTime = static_cast<uint16_t>(
          std::clamp(int(w->EndNodeTime) + days, 0, std::max(int(plan.Header.ProjDays), int(w->CalEnd))));
    }
  }
  return true;
}

// A work cannot start before the event it leaves. A plan whose works start
// before their start nodes' days (written by another program, or nodes
// moved on their own) has those works start at their nodes: the walks of
// the computation shift a work's start with its node, so a start left
// behind would be pulled below day 0, and the short node days below would
// be found again on every computation.
static void StartWorksAtTheirNodes(TPlan& plan, const std::vector<int>& slot) {
  for (const auto& w : plan.Works) {
    const int s = slot[w->StartNode];
    if (s < 0) continue;
    const uint16_t day = plan.Nodes[s]->NodeTime;
    if (w->CalStart >= day) continue;
    w->CalStart = day;
    w->StartNodeTime = day;
    w->CalEnd = static_cast<uint16_t>(std::min(int(day) + int(w->RunTime), 65535));
  }
}

ScheduleResult CheckBeforeSchedule(TPlan& plan) {
  ScheduleResult r;
  if (plan.Works.empty()) return r;

  r.faultIds = DuplicateIds(
      plan.Nodes, +[](const std::unique_ptr<TNodeRec>& n) { return n->NodeID; });
  if (!r.faultIds.empty()) {
    r.status = ScheduleStatus::DuplicateNodeId;
    return r;
  }
  r.faultIds = DuplicateIds(
      plan.Works, +[](const std::unique_ptr<Twork>& w) { return w->WorkID; });
  if (!r.faultIds.empty()) {
    r.status = ScheduleStatus::DuplicateWorkId;
    return r;
  }
  const std::vector<int> slot = NodeSlots(plan);
  for (const auto& w : plan.Works)
    if (slot[w->StartNode] < 0 && slot[w->EndNode] < 0) r.faultIds.push_back(w->WorkID);
  if (!r.faultIds.empty()) {
    r.status = ScheduleStatus::WorkWithoutNodes;
    return r;
  }
  // Durations and node days as they stand.
  for (const auto& w : plan.Works) {
    int beyond = std::max<int>(w->RunTime, 0);
    for (uint16_t id : {w->StartNode, w->EndNode})
      if (slot[id] >= 0) beyond = std::max<int>(beyond, plan.Nodes[slot[id]]->NodeTime);
    if (beyond > kLastComputableDay) {
      r.faultIds.push_back(w->WorkID);
      r.faultDay = std::max(r.faultDay, beyond);
    }
  }
  // A node no work touches still sets the project's duration.
  for (const auto& nd : plan.Nodes)
    if (nd->NodeTime > kLastComputableDay) r.faultDay = std::max<int>(r.faultDay, nd->NodeTime);
  if (r.faultDay > 0) {
    std::sort(r.faultIds.begin(), r.faultIds.end());
    r.status = ScheduleStatus::TimeOutOfRange;
    return r;
  }
  if (NoWorkingDayLeft(plan)) {
    r.status = ScheduleStatus::NoWorkingDay;
    return r;
  }

  // Short node days. The works whose two nodes exist, in an order where each
  // node comes after every node that leads to it (none on a loop: the
  // computation reports loops itself).
  const std::size_t n = plan.Nodes.size();
  // Each node's in-works and out-works, in work order.
  auto byNode = [&](bool atEnd) {
    return Buckets<const Twork*>(static_cast<int>(n), [&](const auto& add) {
      for (const auto& w : plan.Works) {
        const int s = slot[w->StartNode], e = slot[w->EndNode];
        if (s >= 0 && e >= 0) add(atEnd ? e : s, w.get());
      }
    });
  };
  const Buckets<const Twork*> in = byNode(true), out = byNode(false);
  std::vector<int> pending(n, 0);
  for (std::size_t v = 0; v < n; ++v) pending[v] = static_cast<int>(in[static_cast<int>(v)].size());
  std::vector<int> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (pending[i] == 0) order.push_back(static_cast<int>(i));
  for (std::size_t k = 0; k < order.size(); ++k)
    for (const Twork* w : out[order[k]])
      if (--pending[slot[w->EndNode]] == 0) order.push_back(slot[w->EndNode]);
  if (order.size() < n) {
    StartWorksAtTheirNodes(plan, slot);
    return r;
  }

  // Each node moves later by the largest push that reaches it: its own
  // shortfall behind any work that ends there, or the move of any node that
  // leads to it (everything after a moved node moves with it, as when a work
  // is lengthened). Pushes that reach a node along several paths are merged,
  // not added.
  // The works leaving a node that no work leads to start on day 0 when none
  // of them has a planned or forced start: the computation puts them there
  // whatever day the node is drawn on. Measured from the node's day, a start
  // node drawn late would be found short on every computation, and its
  // works' end nodes moved later again each time.
  std::vector<char> fromDayZero(n, 1);
  for (const auto& w : plan.Works) {
    const int s = slot[w->StartNode], e = slot[w->EndNode];
    if (e >= 0 && w->EndNode != w->StartNode) fromDayZero[e] = 0;
    if (s >= 0 && (w->PlanStart != 0 || w->ForceStart != 0)) fromDayZero[s] = 0;
  }
  std::vector<int> shift(n, 0);
  int latest = 0;
  std::vector<uint16_t> beyondWorks;
  for (int v : order) {
    const int own = plan.Nodes[v]->NodeTime;
    int s = 0;
    for (const Twork* w : in[v]) {
      const int u = slot[w->StartNode];
      const int start = (fromDayZero[u] ? 0 : plan.Nodes[u]->NodeTime) + shift[u];
      s = std::max({s, shift[u], start + int(w->RunTime) - own});
    }
    shift[v] = s;
    if (own + s > kLastComputableDay) {
      latest = std::max(latest, own + s);
      for (const Twork* w : in[v]) beyondWorks.push_back(w->WorkID);
    }
  }
  if (latest > 0) {
    std::sort(beyondWorks.begin(), beyondWorks.end());
    beyondWorks.erase(std::unique(beyondWorks.begin(), beyondWorks.end()), beyondWorks.end());
    r.status = ScheduleStatus::TimeOutOfRange;
    r.faultDay = latest;
    r.faultIds = beyondWorks;
    return r;
  }
  StartWorksAtTheirNodes(plan, slot);
  for (int v : order) {
    if (shift[v] == 0) continue;
    TNodeRec* node = plan.Nodes[v].get();
    node->NodeTime = static_cast<uint16_t>(node->NodeTime + shift[v]);
    r.movedNodes.emplace_back(node->NodeID, shift[v]);
  }
  if (r.movedNodes.empty()) return r;
  // The works leaving a moved node start with it. A start already later
  // than the node's new day stays: a document that gives the works' starts
  // but no node days must not have them moved twice.
  for (const auto& w : plan.Works) {
    const int s = slot[w->StartNode], e = slot[w->EndNode];
    if (s >= 0 && shift[s] > 0) {
      w->StartNodeTime = plan.Nodes[s]->NodeTime;
      w->CalStart = std::max(w->CalStart, w->StartNodeTime);
      w->CalEnd = static_cast<uint16_t>(std::min(int(w->CalStart) + int(w->RunTime), 65535));
    }
    if (e >= 0 && shift[e] > 0) w->EndNodeTime = plan.Nodes[e]->NodeTime;
  }
  r.status = ScheduleStatus::NodesMoved;
  plan.Modified = true;
  return r;
}

ScheduleResult FinishSchedule(TPlan& plan, const ScheduleResult& check, const ScheduleResult& computed) {
  ScheduleResult r = computed;
  if (!check.movedNodes.empty()) {
    // Name the moved nodes by the numbers the chart shows after computing.
    const std::vector<int> slot = NodeSlots(plan);
    for (const auto& [id, days] : check.movedNodes) {
      const int s = slot[id];
      r.movedNodes.emplace_back(s >= 0 ? static_cast<uint16_t>(plan.Nodes[s]->NodeCode) : id, days);
    }
    std::sort(r.movedNodes.begin(), r.movedNodes.end());
    if (r.ok()) r.status = ScheduleStatus::NodesMoved;
  }
  // A plan without duration ends the day it starts.
  if (plan.Header.ProjDays == 0 && ParseDate(plan.Header.StartDate)) {
    plan.Header.CalcEndDate = plan.Header.StartDate;
    plan.Header.EndDate = plan.Header.StartDate;
  }
  return r;
}

}  // namespace varuno
