#pragma once
// The outline-level state: works are put into the plan's outline from the
// canvas. A region dragged over the chart offers the work lines inside it,
// a double click offers every work of the chart; the "大纲级别" dialog says
// where they go.
#include <memory>
#include <vector>

#include "editing/editdialogs.h"
#include "editing/editstates.h"

namespace varuno {

class TPlan;
class TOutlineTree;

// The works offered for the given WorkIDs: each once, a member of a
// component bringing its whole component, marked when already in the
// outline, sorted by the text shown (GBK order: Chinese names by pinyin).
std::vector<TOutlineCandidate> OutlineCandidates(TPlan& plan, const TOutlineTree& tree,
                                                 const std::vector<int>& workIds);

// Offers the works through the dialog and, when accepted, adds those not
// yet in the outline under the chosen item, as one undoable change.
// `allWorks` says the offer came from the double click (it changes the
// refusal's words). True when the outline changed.
bool AddWorksToOutline(TEditor& editor, const std::vector<int>& workIds, bool allWorks);

std::unique_ptr<TEditingState> MakeOutlineState(TEditor& editor);

}  // namespace varuno
