#pragma once
// Components: a chain of real works on one row that the plan treats as one
// unit. A work's AsComponentA flag says its start node lies inside its
// component (it has a member before it), AsComponentB that its end node does
// (it has a member after it).
#include <vector>

#include "model/records.h"

namespace varuno {

// 0 outside a component, 1 the first member, 2 the last, 3 an inner member.
inline int ComponentCode(const Twork& w) { return 2 * (w.AsComponentA ? 1 : 0) + (w.AsComponentB ? 1 : 0); }
inline bool InComponent(const Twork& w) { return w.AsComponentA || w.AsComponentB; }

// The members of the component of `w` in chain order (first member first),
// found along the predecessor and successor lists (PreWorks/NextWorks, which
// the computation or LinkPlan sets). Empty for a work outside components.
// The walk stops after `limit` steps each way (the number of works), so a
// damaged plan whose flags form a cycle cannot hang it.
std::vector<Twork*> GetComponentWorks(Twork& w, std::size_t limit);

// The sum of the members' RunTime.
int ComponentDuration(const std::vector<Twork*>& members);
// The member with the smallest CalStart (direction < 0) or the largest
// (direction > 0); on equal CalStart the member later in the list. Null for
// an empty list.
Twork* ComponentEdgeMember(const std::vector<Twork*>& members, int direction);

}  // namespace varuno
