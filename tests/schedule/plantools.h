#pragma once
// Small plans written by hand, copies of plans, and comparison of two plans.
#include <gtest/gtest.h>

#include <string>

#include "model/plan.h"

namespace varuno::testing {

// Builds a plan: nodes by (id, day, row), works by (id, start, end, days).
// Each work starts on its start node's day and its fields are filled the way
// the editor leaves them.
class PlanBuilder {
 public:
  PlanBuilder() { plan_.Header.StartDate = "2024-01-01"; }
  PlanBuilder& Node(uint16_t id, uint16_t day, uint16_t row = 1) {
    TNodeRec* n = plan_.AddNode();
    n->NodeID = id;
    n->NodeCode = static_cast<int16_t>(id);
    n->NodeTime = day;
    n->VertPos = row;
    return *this;
  }
  Twork& Work(uint16_t id, uint16_t start, uint16_t end, uint16_t days, uint8_t type = kRealWork) {
    Twork* w = plan_.AddWork();
    w->WorkID = w->WorkCode = id;
    w->WorkName = "W" + std::to_string(id);
    w->StartNode = start;
    w->EndNode = end;
    w->RunTime = days;
    w->WorkType = type;
    w->Rate = -1;
    const TNodeRec* s = plan_.FindNode(start);
    const TNodeRec* e = plan_.FindNode(end);
    w->CalStart = w->StartNodeTime = s ? s->NodeTime : 0;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + days);
    w->EndNodeTime = e ? e->NodeTime : 0;
    w->VertPos = w->VertPos1 = s ? s->VertPos : 1;
    w->VertPos2 = e ? e->VertPos : 1;
    return *w;
  }
  TPlan& Done() {
    LinkPlan(plan_);
    return plan_;
  }
  TPlan& plan() { return plan_; }

 private:
  TPlan plan_;
};

using varuno::CopyPlan;
// Every difference between two computed plans, one per line ("" when equal).
// With `links` false, the order of the runtime lists is not compared.
std::string PlanDifferences(const TPlan& a, const TPlan& b, bool links = true);

const Twork& WorkById(const TPlan& plan, uint16_t id);
const TNodeRec& NodeById(const TPlan& plan, uint16_t id);

}  // namespace varuno::testing
