#pragma once
// Sample plans of any size, for benchmarks, tests and users who want a large
// example. The default shape has rows of work chains that split and merge,
// dummy works (also between nodes of the same day), milestones, planned and
// forced starts, a few nodes drawn later than needed and a start work drawn
// late. The other shapes stress one part of the computation each. The same
// shape, size and seed always give the same plan.
#include <cstdint>
#include <string>
#include <vector>

#include "model/plan.h"

namespace varuno {

enum class PlanShape {
  Default,   // the sample plan described above
  Gaps,      // the sample plan with many nodes (and all after them) drawn a few days late
  Chain,     // one long chain of works, some of its nodes drawn late
  Wide,      // stages of up to 2,000 parallel works between two nodes
  RestDays,  // the sample plan with weekends off, every work counting rest days
  Dummies,   // clusters of up to 2,000 nodes on one day joined by zero-day dummies
  Loop,      // same-day dummy clusters; the first cluster closes into a loop
  Hub,       // one hub node: half the works lead into it, half leave it
  Layered,   // stages of nodes fed from the last stages, every node drawn up to eight days late, many ends
};

// The shape names as the command line takes them ("default", "gaps", ...),
// in the order of PlanShape.
const std::vector<std::string>& PlanShapeNames();
// False when `name` is not one of PlanShapeNames().
bool ParsePlanShape(const std::string& name, PlanShape& shape);

// Replaces the works and nodes of `plan` by a generated plan of exactly
// `works` works (at least 1) and resets its header to a sample project. The
// plan has unique IDs and every work's nodes exist; every shape but Loop is
// free of loops. Not yet computed.
void GeneratePlan(TPlan& plan, int works, uint32_t seed, PlanShape shape = PlanShape::Default);

}  // namespace varuno
