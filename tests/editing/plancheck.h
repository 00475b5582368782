// The checks the random editing tests run after every step, and a short
// description of a plan for their messages.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "chartshapes/workline.h"
#include "editfixture.h"
#include "editing/rows.h"
#include "model/components.h"
#include "schedule/schedule.h"

namespace varuno::test {

// One line per node and work: enough to rebuild a failing case by hand.
inline std::string Describe(const TPlan& plan) {
  std::ostringstream o;
  o << "days " << plan.Header.ProjDays << "\n";
  for (const auto& n : plan.Nodes)
    o << "node " << n->NodeID << " code " << n->NodeCode << " day " << n->NodeTime << " row " << n->VertPos
      << " e/l " << n->Earliest << "/" << n->Latest << " x " << n->Xpos << "\n";
  for (const auto& w : plan.Works)
    o << "work " << w->WorkID << " " << w->StartNode << "->" << w->EndNode << " type " << int(w->WorkType)
      << " run " << w->RunTime << " cal " << w->CalStart << "-" << w->CalEnd << " nodes " << w->StartNodeTime
      << "-" << w->EndNodeTime << " rows " << w->VertPos << "/" << w->VertPos1 << "/" << w->VertPos2
      << " comp " << int(w->AsComponentA) << int(w->AsComponentB) << " force " << w->ForceStart << " plan "
      << w->PlanStart << " es/ef/ls/lf/tf/ff " << w->ES << "/" << w->EF << "/" << w->LS << "/" << w->LF << "/"
      << w->TF << "/" << w->FF << "\n";
  return o.str();
}

// What must hold after every step; empty when all is well.
inline std::string Inconsistency(Document& d) {
  TPlan& plan = d.plan;
  std::set<uint16_t> workIds, nodeIds;
  for (const auto& n : plan.Nodes)
    if (!nodeIds.insert(n->NodeID).second) return "two nodes " + std::to_string(n->NodeID);
  for (const auto& w : plan.Works) {
    if (!workIds.insert(w->WorkID).second) return "two works " + std::to_string(w->WorkID);
    if (!nodeIds.count(w->StartNode) || !nodeIds.count(w->EndNode))
      return "work " + std::to_string(w->WorkID) + " lost a node";
    if (w->StartNode == w->EndNode)
      return "work " + std::to_string(w->WorkID) + " starts and ends at one node";
    if (w->VertPos < 1) return "work " + std::to_string(w->WorkID) + " on row 0";
  }
  std::set<uint16_t> used;
  for (const auto& w : plan.Works) used.insert({w->StartNode, w->EndNode});
  for (const auto& n : plan.Nodes)
    if (!used.count(n->NodeID)) return "node " + std::to_string(n->NodeID) + " has no works";

  // Computes, and the plan is already what the computation makes of it.
  const std::string bytes = d.Bytes();
  TPlan copy;
  if (!copy.LoadFromBytes(bytes, fmPlan)) return "saved plan does not read back: " + copy.LastError();
  std::string again;
  copy.SaveToBytes(again, fmPlan);
  if (again != bytes) return "saved plan reads back differently";
  const ScheduleResult r = ComputeSchedule(copy);
  if (!r.ok() && r.status != ScheduleStatus::Empty) return "no computation: " + r.Message();
  std::string computed;
  copy.SaveToBytes(computed, fmPlan);
  if (computed != bytes) return "computing again changes the plan to:\n" + Describe(copy);

  // No two works drawn over one another (every pair of a row, not the
  // sweep the editor uses).
  std::map<int, std::vector<const Twork*>> rows;
  for (const auto& w : plan.Works) rows[w->VertPos].push_back(w.get());
  for (const auto& [row, works] : rows)
    for (std::size_t i = 0; i < works.size(); ++i)
      for (std::size_t j = i + 1; j < works.size(); ++j)
        if (WorksOverlap(plan, *works[i], *works[j]))
          return "works " + std::to_string(works[i]->WorkID) + " and " + std::to_string(works[j]->WorkID) +
                 " overlap on row " + std::to_string(row);

  // Components: each member with a successor inside has exactly one there
  // (flagged as having a predecessor inside), and the other way round; the
  // chain is on one row, starts with a first and ends with a last member.
  LinkPlan(plan);
  for (const auto& w : plan.Works) {
    if (!InComponent(*w)) continue;
    const std::string id = std::to_string(w->WorkID);
    if (w->WorkType != kRealWork) return "component member " + id + " is not a real work";
    if (w->AsComponentB) {
      int inside = 0;
      for (const Twork* n : w->NextWorks) inside += n->AsComponentA ? 1 : 0;
      if (inside != 1)
        return "component member " + id + " has " + std::to_string(inside) + " successors inside";
    }
    if (w->AsComponentA) {
      int inside = 0;
      for (const Twork* p : w->PreWorks) inside += p->AsComponentB ? 1 : 0;
      if (inside != 1)
        return "component member " + id + " has " + std::to_string(inside) + " predecessors inside";
    }
    const std::vector<Twork*> members = GetComponentWorks(*w, plan.Works.size());
    if (members.size() < 2) return "component of " + id + " has fewer than two members";
    if (ComponentCode(*members.front()) != 1 || ComponentCode(*members.back()) != 2)
      return "component of " + id + " is not closed at both ends";
    for (const Twork* m : members)
      if (m->VertPos != w->VertPos) return "component of " + id + " spans rows";
  }

  // The chart has one line per work, in the order of the works.
  const TNetChart& chart = d.chart;
  if (chart.WorkShapes.size() != plan.Works.size()) return "the chart's lines do not match the works";
  for (std::size_t i = 0; i < plan.Works.size(); ++i)
    if (!chart.WorkShapes[i] || chart.WorkShapes[i]->workid != plan.Works[i]->WorkID)
      return "line " + std::to_string(i) + " is not its work's";
  return {};
}

// The description of a plan from its saved bytes.
inline std::string DescribeBytes(const std::string& bytes) {
  TPlan p;
  if (!p.LoadFromBytes(bytes, fmPlan)) return "(unreadable)";
  return Describe(p);
}

}  // namespace varuno::test
