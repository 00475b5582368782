#pragma once
// Sample plans of any size, for benchmarks, tests and users who want a large
// example: rows of work chains that split and merge, dummy works (also
// between nodes of the same day), milestones, planned and forced starts,
// a few nodes drawn later than needed and a start work drawn late. The same
// size and seed always give the same plan.
#include <cstdint>

#include "model/plan.h"

namespace varuno {

// Replaces the works and nodes of `plan` by a generated plan of exactly
// `works` works (at least 1) and resets its header to a sample project. The
// plan is valid (unique IDs, every work's nodes exist, no loops, every work
// fits between its nodes) but not yet computed.
void GeneratePlan(TPlan& plan, int works, uint32_t seed);

}  // namespace varuno
