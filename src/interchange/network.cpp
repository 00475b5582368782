#include "interchange/network.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>

#include "base/dates.h"
#include "interchange/layout.h"
#include "schedule/schedule.h"

namespace varuno {

int EstimateTextWidth(const std::string& text) {
  // The default name font is 9 points: about 12 pixels for a CJK character
  // and 7 for a Latin one.
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += len >= 3 ? 12 : 7;
    i += len;
  }
  return width;
}

namespace {

// A square bit matrix: row v holds a set of indices.
class BitRows {
 public:
  void Init(int n) {
    words_ = (n + 63) / 64;
    bits_.assign(static_cast<std::size_t>(n) * words_, 0);
  }
  uint64_t* Row(int v) { return bits_.data() + static_cast<std::size_t>(v) * words_; }
  const uint64_t* Row(int v) const { return bits_.data() + static_cast<std::size_t>(v) * words_; }
  bool Has(int v, int k) const { return (Row(v)[k >> 6] >> (k & 63)) & 1; }
  void Set(int v, int k) { Row(v)[k >> 6] |= uint64_t(1) << (k & 63); }
  void OrInto(int v, int from) {
    uint64_t* d = Row(v);
    const uint64_t* s = Row(from);
    for (int i = 0; i < words_; ++i) d[i] |= s[i];
  }

 private:
  int words_ = 0;
  std::vector<uint64_t> bits_;
};

// The largest network the file format can hold.
constexpr int kMaxIds = 65535;
// Activities held in the precedence matrices at most (memory grows with the
// square).
constexpr int kMaxActivities = 20000;

enum ActKind { kActWork, kActMilestone, kActLag };

struct Act {
  int table = -1;  // index into the table's works; -1 for a lag
  ActKind kind = kActWork;
  int duration = 0;
  std::vector<int> preds;  // activity indices
  int start = 0;           // start no earlier than (day), 0 none
  int lagFrom = -1;        // a lag: the work it follows
};

struct Builder {
  const TScheduleTable& table;
  TNetworkStats stats;
  std::string error;

  std::vector<Act> acts;
  std::vector<int> topo;  // activity order with predecessors first

  explicit Builder(const TScheduleTable& t) : table(t) {}

  std::string Label(int table) const {
    const TTableWork& w = this->table.works[table];
    return w.place + "（" + w.code + (w.name != w.code && !w.name.empty() ? " " + w.name : "") + "）";
  }

  bool ReadActivities() {
    const int n = static_cast<int>(table.works.size());
    if (n == 0) {
      error = "表格中没有工作";
      return false;
    }
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < n; ++i) {
      const TTableWork& w = table.works[i];
      if (w.code.empty()) {
        error = w.place + "：缺少工作代号";
        return false;
      }
      if (!index.emplace(w.code, i).second) {
        error = Label(i) + "：工作代号“" + w.code + "”重复";
        return false;
      }
      if (w.duration < 0) {
        error = Label(i) + "：工期不能为负数";
        return false;
      }
      if (w.duration > 65535) {
        error = Label(i) + "：工期太大";
        return false;
      }
    }
    acts.resize(n);
    // Links: predecessor -> largest lag.
    std::vector<std::map<int, int>> links(n);
    for (int i = 0; i < n; ++i) {
      const TTableWork& w = table.works[i];
      Act& a = acts[i];
      a.table = i;
      a.kind = w.milestone ? kActMilestone : kActWork;
      a.duration = w.milestone ? 0 : w.duration;
      a.start = w.startNoEarlier.value_or(0);
      for (const TTableLink& l : w.preds) {
        auto it = index.find(l.code);
        if (it == index.end()) {
          error = Label(i) + "：紧前工作“" + l.code + "”不存在";
          return false;
        }
        if (l.type != LinkType::FS) {
          error = Label(i) + "：与紧前工作“" + l.code + "”是" + LinkTypeName(l.type) +
                  "搭接关系；双代号网络图只能表示完成-开始（FS）关系，请改为FS关系后再导入";
          return false;
        }
        if (l.lag < 0) {
          error = Label(i) + "：与紧前工作“" + l.code + "”的间隔时间为负（" + std::to_string(l.lag) +
                  "天），双代号网络图不能表示提前搭接";
          return false;
        }
        if (it->second == i) {
          error = "表格中的工作构成循环：" + Label(i) + "是它自己的紧前工作";
          return false;
        }
        auto [pos, fresh] = links[i].emplace(it->second, l.lag);
        if (!fresh) pos->second = std::max(pos->second, l.lag);
      }
    }
    // Lags become works of their own, one per predecessor and lag.
    std::map<std::pair<int, int>, int> lagActs;
    for (int i = 0; i < n; ++i) {
      for (auto [p, lag] : links[i]) {
        ++stats.links;
        if (lag == 0) {
          acts[i].preds.push_back(p);
          continue;
        }
        auto [it, fresh] = lagActs.emplace(std::make_pair(p, lag), static_cast<int>(acts.size()));
        if (fresh) {
          Act l;
          l.kind = kActLag;
          l.duration = lag;
          l.preds = {p};
          l.lagFrom = p;
          acts.push_back(l);
        }
        acts[i].preds.push_back(it->second);
      }
    }
    stats.tableWorks = n;
    stats.lagWorks = static_cast<int>(lagActs.size());
    stats.plainDummies = stats.links;
    if (static_cast<int>(acts.size()) > kMaxActivities) {
      error = "表格太大：工作和间隔共" + std::to_string(acts.size()) + "项，最多能导入" +
              std::to_string(kMaxActivities) + "项";
      return false;
    }
    return true;
  }

  // Kahn's order; on a loop names the works on one loop.
  bool Order() {
    const int n = static_cast<int>(acts.size());
    std::vector<int> indeg(n, 0);
    std::vector<std::vector<int>> succ(n);
    for (int v = 0; v < n; ++v)
      for (int p : acts[v].preds) {
        succ[p].push_back(v);
        ++indeg[v];
      }
    topo.clear();
    std::vector<int> ready;
    for (int v = n - 1; v >= 0; --v)
      if (indeg[v] == 0) ready.push_back(v);
    while (!ready.empty()) {
      const int v = ready.back();
      ready.pop_back();
      topo.push_back(v);
      for (int s : succ[v])
        if (--indeg[s] == 0) ready.push_back(s);
    }
    if (static_cast<int>(topo.size()) == n) return true;
    // Walk back along predecessors that are still waiting until a work
    // repeats: that stretch is a loop.
    int v = 0;
    while (indeg[v] == 0) ++v;
    std::vector<int> seenAt(n, -1), path;
    while (seenAt[v] < 0) {
      seenAt[v] = static_cast<int>(path.size());
      path.push_back(v);
      for (int p : acts[v].preds)
        if (indeg[p] > 0) {
          v = p;
          break;
        }
    }
    std::vector<int> loop(path.begin() + seenAt[v], path.end());
    std::reverse(loop.begin(), loop.end());  // predecessor first
    std::string names;
    for (int a : loop) {
      const int t = acts[a].kind == kActLag ? acts[a].lagFrom : a;
      if (acts[a].kind == kActLag) continue;
      names += Label(t) + " → ";
    }
    const int first = loop.front();
    names += Label(acts[first].kind == kActLag ? acts[first].lagFrom : first);
    error = "表格中的工作构成循环：" + names;
    return false;
  }

  // --- The network -------------------------------------------------------------

  struct Arc {
    int act = -1;  // -1 for a dummy
    int from = 0, to = 0;
  };
  std::vector<std::vector<int>> reduced;  // reduced predecessor sets (activities), milestones resolved
  std::vector<std::vector<int>> nodeSet;  // the predecessor set each start node stands for
  std::vector<int> startNode, endNode;    // per activity
  std::vector<Arc> arcs;
  int nodeCount = 0;
  int finalNode = -1;
  BitRows anc;  // strict ancestors of each activity

  void Build() {
    const int n = static_cast<int>(acts.size());
    // Milestones pass their predecessors on to their successors and hang as
    // flags at the node where those predecessors end.
    std::vector<std::vector<int>> eff(n);
    for (int v : topo) {
      std::vector<int> s;
      for (int p : acts[v].preds) {
        if (acts[p].kind == kActMilestone)
          s.insert(s.end(), eff[p].begin(), eff[p].end());
        else
          s.push_back(p);
      }
      std::sort(s.begin(), s.end());
      s.erase(std::unique(s.begin(), s.end()), s.end());
      eff[v] = std::move(s);
    }
    // Ancestors over the resolved links (milestones have no successors now).
    anc.Init(n);
    for (int v : topo)
      for (int p : eff[v]) {
        anc.OrInto(v, p);
        anc.Set(v, p);
      }
    // Keep only the immediate predecessors.
    reduced.assign(n, {});
    for (int v = 0; v < n; ++v) {
      for (int p : eff[v]) {
        bool implied = false;
        for (int q : eff[v])
          if (q != p && anc.Has(q, p)) {
            implied = true;
            break;
          }
        if (!implied) reduced[v].push_back(p);
      }
    }
    // One start node per distinct predecessor set; node 0 is the start.
    std::map<std::vector<int>, int> nodeOf;
    nodeOf[{}] = 0;
    nodeSet.push_back({});
    nodeCount = 1;
    startNode.assign(n, 0);
    for (int v : topo) {
      auto [it, fresh] = nodeOf.emplace(reduced[v], nodeCount);
      if (fresh) {
        nodeSet.push_back(reduced[v]);
        ++nodeCount;
      }
      startNode[v] = it->second;
    }
    // The start nodes each activity must lead to.
    std::vector<std::vector<int>> needs(n);
    for (int j = 1; j < static_cast<int>(nodeSet.size()); ++j)
      for (int a : nodeSet[j]) needs[a].push_back(j);

    // Everything that must be finished at node j lies within that at node k.
    auto within = [&](int j, int k) {
      for (int a : nodeSet[j]) {
        if (std::binary_search(nodeSet[k].begin(), nodeSet[k].end(), a)) continue;
        bool found = false;
        for (int b : nodeSet[k])
          if (anc.Has(b, a)) {
            found = true;
            break;
          }
        if (!found) return false;
      }
      return true;
    };

    endNode.assign(n, -1);
    std::vector<std::pair<int, int>> required;  // node pairs a dummy path must join
    std::map<std::vector<int>, int> ownEnd;     // shared end nodes keyed by the nodes they lead to
    for (int v : topo) {
      if (acts[v].kind == kActMilestone) {
        endNode[v] = nodeCount++;  // its flag node
        continue;
      }
      const std::vector<int>& c = needs[v];
      if (c.empty()) {
        if (finalNode < 0) finalNode = nodeCount++;
        endNode[v] = finalNode;
        continue;
      }
      int least = -1;
      for (int j : c) {
        bool ok = true;
        for (int k : c)
          if (k != j && !within(j, k)) {
            ok = false;
            break;
          }
        if (ok) {
          least = j;
          break;
        }
      }
      if (least >= 0) {
        endNode[v] = least;
        for (int k : c)
          if (k != least) required.push_back({least, k});
      } else {
        auto [it, fresh] = ownEnd.emplace(c, nodeCount);
        if (fresh) {
          ++nodeCount;
          for (int k : c) required.push_back({it->second, k});
        }
        endNode[v] = it->second;
      }
    }
    // Two works between the same pair of nodes would be drawn over each
    // other and could not be told apart by their node codes: all but the
    // longest end at a node of their own, joined on by a dummy.
    std::map<std::pair<int, int>, int> pairOwner;
    for (int v : topo) {
      if (acts[v].kind == kActMilestone) continue;
      auto key = std::make_pair(startNode[v], endNode[v]);
      auto [it, fresh] = pairOwner.emplace(key, v);
      if (fresh) continue;
      int keep = it->second, move = v;
      if (acts[move].duration > acts[keep].duration) std::swap(keep, move);
      it->second = keep;
      const int own = nodeCount++;
      required.push_back({own, endNode[move]});
      endNode[move] = own;
    }
    for (int v = 0; v < n; ++v) arcs.push_back({v, startNode[v], endNode[v]});
    // One end node: a node where nothing but milestones starts (the works
    // before a closing milestone end there) is joined on to the end node.
    std::vector<char> leads(nodeCount, 0), isFlag(nodeCount, 0);
    for (int v = 0; v < n; ++v) {
      if (acts[v].kind == kActMilestone)
        isFlag[endNode[v]] = 1;
      else
        leads[startNode[v]] = 1;
    }
    for (auto [u, w] : required) leads[u] = 1;
    std::vector<int> sinks;
    for (int v = 0; v < nodeCount; ++v)
      if (!leads[v] && !isFlag[v] && v != finalNode) sinks.push_back(v);
    if (!sinks.empty() && (finalNode >= 0 || sinks.size() > 1)) {
      if (finalNode < 0) finalNode = nodeCount++;
      for (int v : sinks) required.push_back({v, finalNode});
    }

    anc = BitRows();  // the ancestor sets are no longer needed; free them before the node sets
    // Dummies: the required joins that no other path gives.
    std::sort(required.begin(), required.end());
    required.erase(std::unique(required.begin(), required.end()), required.end());
    const int firstDummy = static_cast<int>(arcs.size());
    for (auto [u, w] : required) arcs.push_back({-1, u, w});
    std::vector<std::vector<int>> inArcs(nodeCount), outArcs(nodeCount);
    for (int i = 0; i < static_cast<int>(arcs.size()); ++i) {
      inArcs[arcs[i].to].push_back(i);
      outArcs[arcs[i].from].push_back(i);
    }
    std::vector<int> order = NodeOrder(inArcs, outArcs);
    BitRows reach;  // strict ancestors of each node
    reach.Init(nodeCount);
    for (int v : order)
      for (int i : inArcs[v]) {
        reach.OrInto(v, arcs[i].from);
        reach.Set(v, arcs[i].from);
      }
    std::vector<char> keep(arcs.size(), 1);
    for (int i = firstDummy; i < static_cast<int>(arcs.size()); ++i) {
      const int u = arcs[i].from, v = arcs[i].to;
      for (int j : inArcs[v]) {
        if (j == i) continue;
        const int w = arcs[j].from;
        if (w == u || reach.Has(w, u)) {
          keep[i] = 0;
          break;
        }
      }
    }
    std::vector<Arc> kept;
    for (int i = 0; i < static_cast<int>(arcs.size()); ++i)
      if (keep[i]) kept.push_back(arcs[i]);
    arcs = std::move(kept);
    stats.dummies = static_cast<int>(arcs.size()) - n;
  }

  std::vector<int> NodeOrder(const std::vector<std::vector<int>>& inArcs,
                             const std::vector<std::vector<int>>& outArcs) const {
    std::vector<int> indeg(nodeCount), order, ready;
    for (int v = 0; v < nodeCount; ++v) {
      indeg[v] = static_cast<int>(inArcs[v].size());
      if (indeg[v] == 0) ready.push_back(v);
    }
    while (!ready.empty()) {
      const int v = ready.back();
      ready.pop_back();
      order.push_back(v);
      for (int i : outArcs[v])
        if (--indeg[arcs[i].to] == 0) ready.push_back(arcs[i].to);
    }
    return order;
  }
};

// The outline: the project as root, folders by path, works in table order.
void BuildOutline(const TScheduleTable& table, const std::vector<uint16_t>& workIds, const std::string& root,
                  TPlan& plan) {
  plan.Outline.clear();
  bool anyFolder = false;
  for (const auto& w : table.works) anyFolder |= !w.folder.empty();
  if (!anyFolder) return;
  struct Item {
    std::string caption;
    int data = -1;
    std::vector<int> children;
  };
  std::vector<Item> items{{root, -1, {}}};
  std::map<std::pair<int, std::string>, int> folderOf;
  auto folder = [&](const std::string& path) {
    int parent = 0;
    std::size_t p = 0;
    while (p <= path.size()) {
      std::size_t q = path.find('/', p);
      if (q == std::string::npos) q = path.size();
      std::string part = path.substr(p, q - p);
      p = q + 1;
      if (part.empty()) continue;
      auto [it, fresh] = folderOf.emplace(std::make_pair(parent, part), static_cast<int>(items.size()));
      if (fresh) {
        items.push_back({part, -1, {}});
        items[parent].children.push_back(it->second);
      }
      parent = it->second;
    }
    return parent;
  };
  for (std::size_t i = 0; i < table.works.size(); ++i) {
    const int parent = folder(table.works[i].folder);
    items.push_back({table.works[i].name, workIds[i], {}});
    items[parent].children.push_back(static_cast<int>(items.size()) - 1);
  }
  // Pre-order indices.
  std::vector<int> index(items.size(), -1), parentIndex(items.size(), -1), nextIndex(items.size(), -1);
  std::vector<int> preorder;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    index[v] = static_cast<int>(preorder.size());
    preorder.push_back(v);
    for (auto it = items[v].children.rbegin(); it != items[v].children.rend(); ++it) stack.push_back(*it);
  }
  for (std::size_t v = 0; v < items.size(); ++v) {
    const auto& ch = items[v].children;
    for (std::size_t k = 0; k < ch.size(); ++k) {
      parentIndex[ch[k]] = index[v];
      nextIndex[ch[k]] = k + 1 < ch.size() ? index[ch[k + 1]] : -1;
    }
  }
  for (int v : preorder) {
    auto e = std::make_unique<TOutlineEntry>();
    e->Caption = items[v].caption;
    e->Data = items[v].data;
    e->Index = index[v];
    e->ParentIndex = parentIndex[v];
    e->NextIndex = nextIndex[v];
    plan.Outline.push_back(std::move(e));
  }
}

bool AllCodesNumeric(const TScheduleTable& table) {
  for (const auto& w : table.works) {
    if (w.code.empty() || w.code.size() > 5) return false;
    for (char c : w.code)
      if (c < '0' || c > '9') return false;
    if (std::stol(w.code) > 65535) return false;
  }
  return true;
}

}  // namespace

bool BuildNetwork(const TScheduleTable& table, TPlan& plan, TNetworkStats* statsOut, std::string& error) {
  Builder b(table);
  if (!b.ReadActivities() || !b.Order()) {
    error = b.error;
    return false;
  }
  b.Build();
  const int n = static_cast<int>(b.acts.size());
  const int nodeCount = b.nodeCount;
  const int arcCount = static_cast<int>(b.arcs.size());
  if (arcCount > kMaxIds || nodeCount > kMaxIds) {
    error = "网络图太大：需要" + std::to_string(arcCount) + "项工作和" + std::to_string(nodeCount) +
            "个节点，计划文件最多能存" + std::to_string(kMaxIds) + "项";
    return false;
  }

  // Node days: the earliest each node can happen.
  std::vector<std::vector<int>> inArcs(nodeCount), outArcs(nodeCount);
  for (int i = 0; i < arcCount; ++i) {
    inArcs[b.arcs[i].to].push_back(i);
    outArcs[b.arcs[i].from].push_back(i);
  }
  std::vector<int> order = b.NodeOrder(inArcs, outArcs);
  std::vector<long> day(nodeCount, 0);
  std::vector<long> calStart(arcCount, 0);
  for (int v : order) {
    for (int i : outArcs[v]) {
      const auto& arc = b.arcs[i];
      long s = day[v];
      long d = 0;
      if (arc.act >= 0) {
        s = std::max<long>(s, b.acts[arc.act].start);
        d = b.acts[arc.act].duration;
      }
      calStart[i] = s;
      day[arc.to] = std::max(day[arc.to], s + d);
    }
  }
  for (int v = 0; v < nodeCount; ++v) {
    if (day[v] > 65535) {
      error = "项目总工期超过65535天，计划文件不能保存";
      return false;
    }
  }
  // Days off the longest path, for the choice of chains.
  long project = 0;
  for (long d : day) project = std::max(project, d);
  std::vector<long> tail(nodeCount, 0);  // longest stretch from a node to the end
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (int i : outArcs[*it]) {
      const auto& arc = b.arcs[i];
      const long d = arc.act >= 0 ? b.acts[arc.act].duration : 0;
      tail[*it] = std::max(tail[*it], (calStart[i] - day[*it]) + d + tail[arc.to]);
    }

  // Names and the day width: wide enough for most names to fit their works.
  std::vector<int> nameWidth(arcCount, 0);
  auto actName = [&](int act) -> std::string {
    const Act& a = b.acts[act];
    return a.kind == kActLag ? std::string(kLagWorkName) : table.works[a.table].name;
  };
  // The day width: wide enough for nearly every name to fit over its work
  // (the names that still do not fit stand out past the ends of their work,
  // and the rows keep room for them).
  std::vector<int> perDay;
  for (int i = 0; i < arcCount; ++i) {
    const int act = b.arcs[i].act;
    if (act < 0) continue;
    nameWidth[i] = EstimateTextWidth(actName(act)) + (b.acts[act].kind == kActMilestone ? 10 : 0);
    const int d = b.acts[act].duration;
    if (d > 0 && b.acts[act].kind == kActWork) perDay.push_back((nameWidth[i] + 14 + d - 1) / d);
  }
  int dayWidth = plan.Settings.DayWidth ? plan.Settings.DayWidth : 10;
  if (!perDay.empty()) {
    std::sort(perDay.begin(), perDay.end());
    const int want = perDay[perDay.size() * 97 / 100];
    dayWidth = std::clamp(want, 10, 26);
  }

  std::vector<TLayoutArc> layoutArcs(arcCount);
  std::vector<int> nodeDay(day.begin(), day.end());
  for (int i = 0; i < arcCount; ++i) {
    const auto& arc = b.arcs[i];
    TLayoutArc& la = layoutArcs[i];
    la.from = arc.from;
    la.to = arc.to;
    la.nameWidth = nameWidth[i];
    if (arc.act < 0) {
      la.kind = 1;
    } else {
      const ActKind k = b.acts[arc.act].kind;
      la.kind = k == kActMilestone ? 2 : k == kActLag ? 3 : 0;
    }
    const long d = arc.act >= 0 ? b.acts[arc.act].duration : 0;
    la.slack = static_cast<int>(project - (day[arc.from] + (calStart[i] - day[arc.from]) + d + tail[arc.to]));
  }
  const int radius = std::max<int>(plan.Settings.NodeRx1, 9);
  TLayoutResult rows = LayoutRows(nodeDay, layoutArcs, dayWidth, radius + 2);

  // Records. Node IDs follow the node days so that they read in order.
  std::vector<int> byDay(nodeCount);
  std::iota(byDay.begin(), byDay.end(), 0);
  {
    std::vector<int> pos(nodeCount);
    for (int k = 0; k < nodeCount; ++k) pos[order[k]] = k;
    std::stable_sort(byDay.begin(), byDay.end(), [&](int p, int q) {
      if (day[p] != day[q]) return day[p] < day[q];
      return pos[p] < pos[q];
    });
  }
  std::vector<uint16_t> nodeId(nodeCount);
  for (int k = 0; k < nodeCount; ++k) nodeId[byDay[k]] = static_cast<uint16_t>(k + 1);

  TPlan built;
  built.Settings = plan.Settings;
  built.Settings.DayWidth = static_cast<uint8_t>(dayWidth);
  built.Header = plan.Header;
  if (!table.projectName.empty()) built.Header.ProjName = table.projectName;
  if (auto d = ParseDate(table.startDate)) {
    built.Header.StartDate = FormatDate(*d);
    built.Header.EndDate = built.Header.StartDate;
    built.Header.CalcEndDate = built.Header.StartDate;
  }
  for (int k = 0; k < nodeCount; ++k) {
    const int v = byDay[k];
    TNodeRec* node = built.AddNode();
    node->NodeID = nodeId[v];
    node->NodeCode = static_cast<int16_t>(k + 1);
    node->NodeTime = static_cast<uint16_t>(day[v]);
    node->VertPos = static_cast<uint16_t>(rows.nodeRow[v]);
  }
  // Works: the table's in table order, then lags, then dummies.
  const bool numericCodes = AllCodesNumeric(table);
  int nextCode = 1;
  if (numericCodes)
    for (const auto& w : table.works) nextCode = std::max(nextCode, std::stoi(w.code) + 1);
  else
    nextCode = static_cast<int>(table.works.size()) + 1;
  std::vector<int> arcOrder(arcCount);
  std::iota(arcOrder.begin(), arcOrder.end(), 0);
  std::stable_sort(arcOrder.begin(), arcOrder.end(), [&](int p, int q) {
    auto key = [&](int i) {
      const int act = b.arcs[i].act;
      if (act < 0) return 2 * n + i;
      return b.acts[act].kind == kActLag ? n + act : b.acts[act].table;
    };
    return key(p) < key(q);
  });
  std::vector<uint16_t> workIdOfTable(table.works.size(), 0);
  const TPlanSettings& s = built.Settings;
  uint16_t id = 0;
  for (int i : arcOrder) {
    const auto& arc = b.arcs[i];
    Twork* w = built.AddWork();
    w->WorkID = ++id;
    w->Rate = -1;
    w->BarColor = kBlue;
    w->NamePosStyle = s.WorkNamePos & 3;
    w->CustomColor = s.ShowStyles[0].Color;
    w->CustomWidth = s.ShowStyles[0].Width;
    w->NameFont = s.ShowFonts[kFontWorkName];
    w->CodeFont = s.ShowFonts[kFontWorkCode];
    w->StartNode = nodeId[arc.from];
    w->EndNode = nodeId[arc.to];
    w->StartNodeTime = static_cast<uint16_t>(day[arc.from]);
    w->EndNodeTime = static_cast<uint16_t>(day[arc.to]);
    w->CalStart = static_cast<uint16_t>(calStart[i]);
    w->VertPos = static_cast<uint16_t>(layoutArcs[i].row);
    w->VertPos1 = static_cast<uint16_t>(rows.nodeRow[arc.from]);
    w->VertPos2 = static_cast<uint16_t>(rows.nodeRow[arc.to]);
    if (arc.act < 0) {
      w->WorkType = kDummyWork;
      w->WorkCode = static_cast<uint16_t>(std::min(nextCode++, 65535));
      w->WorkName = "虚工作";
    } else {
      const Act& a = b.acts[arc.act];
      w->RunTime = static_cast<uint16_t>(a.duration);
      if (a.kind == kActLag) {
        w->WorkType = kRealWork;
        w->WorkCode = static_cast<uint16_t>(std::min(nextCode++, 65535));
        w->WorkName = kLagWorkName;
        w->Memo = "紧前工作" + table.works[b.acts[a.lagFrom].table].code + "之后的间隔时间";
      } else {
        const TTableWork& tw = table.works[a.table];
        w->WorkType = a.kind == kActMilestone ? kMilestone : kRealWork;
        w->WorkCode =
            numericCodes ? static_cast<uint16_t>(std::stoi(tw.code)) : static_cast<uint16_t>(a.table + 1);
        w->WorkName = tw.name;
        w->Leader = tw.leader;
        if (tw.rate >= 0) w->Rate = tw.rate;
        if (a.start > 0) w->PlanStart = static_cast<uint16_t>(a.start);
        workIdOfTable[a.table] = w->WorkID;
      }
    }
    w->CalEnd = static_cast<uint16_t>(w->CalStart + w->RunTime);
    w->EndNodeTimeCopy = w->EndNodeTime;
  }
  // Rest days of the calendar.
  for (const std::string& text : table.restDays) {
    if (auto d = ParseDate(text)) {
      const int k = TRestCalendar::IndexOf(d->year, d->month, d->day);
      if (k >= 0) built.Calendar.Days[k] = 1;
    }
  }
  BuildOutline(table, workIdOfTable, built.Header.ProjName, built);
  LinkPlan(built);
  ComputeSchedule(built);

  // Hand the result over.
  plan.ClearWorksAndNodes();
  plan.Works = std::move(built.Works);
  plan.Nodes = std::move(built.Nodes);
  plan.Outline = std::move(built.Outline);
  plan.Calendar = built.Calendar;
  plan.Header = built.Header;
  plan.Settings.DayWidth = built.Settings.DayWidth;
  // Room between rows for a name above each line and a duration below it.
  plan.Settings.LineSpacing = std::max<uint8_t>(plan.Settings.LineSpacing, 50);
  plan.SpreadList = built.SpreadList;
  plan.Modified = true;
  LinkPlan(plan);
  if (statsOut) {
    b.stats.milestones = 0;
    for (const auto& a : b.acts) b.stats.milestones += a.kind == kActMilestone;
    b.stats.nodes = nodeCount;
    b.stats.rows = rows.rows;
    b.stats.crossings = rows.crossings;
    *statsOut = b.stats;
  }
  return true;
}

}  // namespace varuno
