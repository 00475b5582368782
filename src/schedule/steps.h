#pragma once
// The steps of the computation that look at one work or one node at a time.
// Both the indexed computation (schedule.cpp) and the plain step-by-step one
// (oracle.cpp) run them, so they hold the formulas in one place.
#include <string>
#include <vector>

#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno {

// EndDate and CalcEndDate from StartDate and ProjDays (StartDate + ProjDays - 1).
void StepSetEndDates(TProjectHeader& header);
// Rebuilds the work's neighbour lists from its nodes, copies the node times
// and codes and computes its start, finish, floats and the critical mark.
// Works with a missing node only get their lists rebuilt.
void StepWorkParams(Twork& w, uint16_t projDays, const TNodeRec* lastNode);
void StepFillIdTexts(Twork& w);
// What StepWorkParams reads from the neighbours: the largest CalEnd among the
// in-works of the start node and the smallest CalStart among the out-works
// of the end node (callers that know them need not look at every neighbour).
struct NeighbourTimes {
  int preMaxCalEnd = 0;
  int nextMinCalStart = 0;
};
int PreMaxCalEnd(const TNodeRec* s);
int NextMinCalStart(const TNodeRec* e);
// StepWorkParams with the neighbour times given (nullptr: read them).
// `listsLinked`: the work's lists already view its nodes' lists and their id
// texts follow them at their present length (the lists have only been
// reordered since), so they are left as they are; the work then needs both
// nodes.
void StepWorkParamsWith(Twork& w, uint16_t projDays, const TNodeRec* lastNode, const NeighbourTimes* known,
                        bool listsLinked = false);
// The fixed values of a plan that has exactly one work.
void StepOneWorkPlan(TPlan& plan);
// A start work without start constraints goes to day 0 with its start node.
// True when something changed.
bool StepResetStartWork(Twork& w);
// A start work whose computed start lies after its start node moves the node
// (once per node; uses Visited). True when something changed.
bool StepMoveStartNode(Twork& w);
// Pulls the last node left onto the latest finish of its in-works. True when
// it moved.
bool StepPullFinalNode(TPlan& plan);
// The same for the node `last`, which stands last in the node list, given
// the smallest RestTotalFloat of its in-works.
bool StepPullFinalNode(TProjectHeader& header, TNodeRec& last, int smallestRest);
// The smallest RestTotalFloat of the works into `node` (0 when none).
int SmallestRestTotalFloat(const TNodeRec& node);
// The start the work parameters will give the work: the largest of its
// constraints and its start node's day when it has a constraint, else CalStart.
int ExpectedStart(const Twork& w);
// The same while the start node has been pushed later by `pushedBy` days that
// the work's CalStart does not hold yet; the node's day is `startDay`.
int ExpectedStartAfterPush(const Twork& w, int pushedBy, int startDay);
// The days by which the work's end node may move earlier (> 0 to move).
int StepEndGap(const Twork& w);
// MinOtherSlack for every in-work of a node at once: the smallest
// NodeTime - CalEnd over its in-works (and the WorkID that has it) and the
// smallest over the in-works with another WorkID.
struct OtherSlack {
  int best = sched::kNoOtherWork;
  int bestId = -1;
  int second = sched::kNoOtherWork;
};
OtherSlack SlackAt(const TNodeRec* node);
// StepEndGap with the node's slack given.
int StepEndGapWith(const Twork& w, const OtherSlack& atEndNode);

// Helpers of the searches and checks shared by both versions.
bool PathExistsIndexed(const std::vector<const TNodeRec*>& byId, const TNodeRec* start, int timeBound,
                       const TNodeRec* target);
std::vector<uint16_t> FindLoopWorks(const TPlan& plan);
std::vector<uint16_t> FindMissingNodeWorks(const TPlan& plan);

}  // namespace varuno
