// The spread list: which nodes the chart must draw apart, and the offsets
// that follow from it.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "schedule/schedule.h"
#include "schedule/spreadparse.h"
#include "schedule/steps.h"

namespace varuno {

namespace {

bool RunContains(int a, int b, int row) {
  const double lo = std::min(a, b) - 0.00001, hi = std::max(a, b) + 0.00001;
  return row >= lo && row <= hi;
}

bool MilestoneOnly(const TNodeRec* node) {
  if (node->InWorks.empty() && node->OutWorks.empty()) return false;
  for (const Twork* w : node->InWorks)
    if (w->WorkType != kMilestone) return false;
  for (const Twork* w : node->OutWorks)
    if (w->WorkType != kMilestone) return false;
  return true;
}

}  // namespace

std::string BuildSpreadList(TPlan& plan) {
  std::string list;
  if (plan.Settings.ViewMode == kViewNetwork) return list;
  auto& nodes = plan.Nodes;
  const int count = static_cast<int>(nodes.size());
  const int dayWidth = plan.Settings.DayWidth;
  const int steps = dayWidth < 5 ? 5 : 3;
  const std::string stepText = std::to_string(steps);

  std::vector<const TNodeRec*> byId(65536, nullptr);
  for (int i = count - 1; i >= 0; --i) byId[nodes[i]->NodeID] = nodes[i].get();
  std::vector<char> milestoneOnly(count);
  for (int i = 0; i < count; ++i) {
    nodes[i]->Visited = false;
    milestoneOnly[i] = MilestoneOnly(nodes[i].get());
  }
  // Nodes by day (then place), to find the nodes close enough to a node.
  std::vector<int> byTime(count);
  for (int i = 0; i < count; ++i) byTime[i] = i;
  std::stable_sort(byTime.begin(), byTime.end(),
                   [&](int a, int b) { return nodes[a]->NodeTime < nodes[b]->NodeTime; });
  // Days after a node's day that still count as close: DayWidth x days < 50.
  const int maxDelta = dayWidth > 0 ? 49 / dayWidth : 65535;

  std::unordered_set<uint64_t> present;
  auto add = [&](const TNodeRec* q, int kind) {
    uint64_t key = (uint64_t(q->NodeTime) << 16) | q->NodeID;
    if (!present.insert(key).second) return;
    list += "#" + std::to_string(q->NodeTime) + "#" + stepText + "*" + std::to_string(q->NodeID) + "$" +
            std::to_string(kind);
  };
  auto has = [&](const TNodeRec* q) { return present.count((uint64_t(q->NodeTime) << 16) | q->NodeID) != 0; };

  std::vector<int> near;
  for (int i = 0; i < count; ++i) {
    if (milestoneOnly[i]) continue;
    TNodeRec* p = nodes[i].get();
    const int tp = p->NodeTime;
    auto lo = std::lower_bound(byTime.begin(), byTime.end(), tp,
                               [&](int k, int t) { return int(nodes[k]->NodeTime) < t; });
    auto hi = std::upper_bound(lo, byTime.end(), tp + maxDelta,
                               [&](int t, int k) { return t < int(nodes[k]->NodeTime); });
    near.assign(lo, hi);
    std::sort(near.begin(), near.end());
    for (int j : near) {
      if (j == i || milestoneOnly[j]) continue;
      TNodeRec* q = nodes[j].get();
      if (q->Visited) continue;
      const bool sameDay = q->NodeTime == tp;
      if (sameDay && PathExistsIndexed(byId, byId[q->NodeID], tp, p)) continue;

      if (sameDay) {
        for (const Twork* w : q->InWorks) {
          if (w->WorkType != kDummyWork) continue;
          if (!has(q)) {
            add(q, 1);
            q->Visited = true;
            break;
          }
        }
      }
      for (const Twork* w : q->OutWorks) {
        if (!RunContains(w->VertPos, w->VertPos1, p->VertPos)) continue;
        if (!(w->EndNode == p->NodeID && sameDay)) {
          add(q, 2);
          q->Visited = true;
        }
        break;
      }
      if (!q->Visited) {
        for (const Twork* w : q->InWorks) {
          if (RunContains(w->VertPos2, w->VertPos, p->VertPos) && w->StartNode != p->NodeID) {
            add(q, 2);
            q->Visited = true;
            break;
          }
          if (w->StartNode == p->NodeID && !(w->WorkType == kDummyWork && w->VertPos1 != w->VertPos2)) {
            add(q, 1);
            q->Visited = true;
            break;
          }
        }
      }
    }
  }
  return list;
}

void ApplySpread(TPlan& plan, const std::string& list) {
  auto& nodes = plan.Nodes;
  for (auto& nd : nodes) nd->SpreadOffset = 0;
  std::vector<SpreadEntry> entries;
  if (!ParseSpreadList(list, entries) || entries.empty()) return;
  std::vector<int> sorted(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) sorted[i] = static_cast<int>(i);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](int a, int b) { return entries[a].time < entries[b].time; });

  std::unordered_map<uint16_t, TNodeRec*> byId;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) byId[(*it)->NodeID] = it->get();
  auto find = [&](long long id) -> TNodeRec* {
    if (id < 0 || id > 65535) return nullptr;
    auto f = byId.find(static_cast<uint16_t>(id));
    return f == byId.end() ? nullptr : f->second;
  };

  // Distinct entry days, and for each the largest offset of the nodes its
  // entries name, kept in a prefix-maximum tree over the days.
  std::vector<long long> days;
  for (const auto& e : entries) days.push_back(e.time);
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  const int d = static_cast<int>(days.size());
  std::vector<int32_t> tree(d + 1, 0);
  auto update = [&](int k, int32_t v) {
    for (++k; k <= d; k += k & -k) tree[k] = std::max(tree[k], v);
  };
  auto prefixMax = [&](int k) {  // over days[0..k)
    int32_t m = 0;
    for (; k > 0; k -= k & -k) m = std::max(m, tree[k]);
    return m;
  };
  auto dayIndex = [&](long long t) {
    return static_cast<int>(std::lower_bound(days.begin(), days.end(), t) - days.begin());
  };
  std::unordered_map<const TNodeRec*, std::vector<int>> namedDays;
  std::map<std::pair<long long, long long>, std::vector<int>> own;  // (day, id) -> entries in sorted order
  for (int k : sorted) {
    const auto& e = entries[k];
    if (TNodeRec* x = find(e.id)) namedDays[x].push_back(dayIndex(e.time));
    own[{e.time, e.id}].push_back(k);
  }
  // Kind-2 entries of a day, in list order, sorted so that an entry moves
  // behind its neighbour whenever its node reaches the neighbour's node.
  std::map<long long, std::vector<int>> kind2Order;
  auto orderOfDay = [&](long long t) -> const std::vector<int>& {
    auto it = kind2Order.find(t);
    if (it != kind2Order.end()) return it->second;
    std::vector<int> v;
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].time == t && entries[k].kind == 2) v.push_back(static_cast<int>(k));
    const int m = static_cast<int>(v.size());
    for (int bound = m - 1; bound >= 0; --bound)
      for (int i = 0; i < bound; ++i) {
        TNodeRec* a = find(entries[v[i]].id);
        TNodeRec* b = find(entries[v[i + 1]].id);
        if (a && b && Reachable(a, b)) std::swap(v[i], v[i + 1]);
      }
    return kind2Order.emplace(t, std::move(v)).first->second;
  };

  for (auto& np : nodes) {
    TNodeRec* s = np.get();
    const long long ts = s->NodeTime;
    int32_t offset = std::max(s->SpreadOffset, prefixMax(dayIndex(ts)));
    auto mine = own.find({ts, (long long)s->NodeID});
    if (mine != own.end()) {
      for (int k : mine->second) {
        const auto& e = entries[k];
        if (e.kind == 1) {
          int32_t m = offset;
          for (const Twork* w : s->InWorks)
            if (w->WorkType == kDummyWork && w->StartNodeRef && w->StartNodeRef->NodeTime == s->NodeTime)
              m = std::max(m, w->StartNodeRef->SpreadOffset);
          offset = m + static_cast<int32_t>(e.steps * 10);
        } else if (e.kind == 2) {
          const auto& order = orderOfDay(e.time);
          auto pos = std::find(order.begin(), order.end(), k);
          const int r = static_cast<int>(order.end() - pos);
          offset += static_cast<int32_t>(e.steps * 10 * r);
        }
      }
    }
    s->SpreadOffset = offset;
    auto named = namedDays.find(s);
    if (named != namedDays.end())
      for (int k : named->second) update(k, offset);
  }
}

}  // namespace varuno
