#pragma once
#include <set>
#include <utility>
#include <vector>
// Row helpers that keep the chart tidy after a work was moved or deleted:
// the row a node takes among the works at it, a node moved back onto a row
// its works use, unused nodes dropped, the top row kept in use, and works
// that would be drawn over one another given rows of their own.
#include <cstdint>

#include "model/plan.h"
#include "model/rowinsert.h"

namespace varuno {

class TNetChart;
class TEditor;

// The row for `nodeId` when one of its works proposes row `proposed`.
// `side` 1: the proposing work starts at the node (the works ending there
// are the near ones); 2: it ends there (the works starting there are near).
// Without near works the proposal stands; otherwise the row nearest to all
// attached works (the smallest on ties), unless the proposal is a near
// work's row or a near and a far work share a row. The attached works'
// VertPos1 / VertPos2 and the node's row take the result, which is returned
// (`proposed` when there is no such node).
int ChooseNodeRow(TPlan& plan, uint16_t nodeId, int proposed, int side);

// After a deletion: a node whose row none of its works lies on any more
// moves to the largest work row above it, else the smallest below it.
void FitNodeRow(TPlan& plan, uint16_t nodeId);

// Removes a node that no work starts or ends at, with its shape when a
// chart is given. True when it was removed.
bool RemoveUnusedNode(TPlan& plan, uint16_t nodeId, TNetChart* chart = nullptr);

// When no work lies on row 1 every row moves up so that the top work row
// becomes row 1 (works, their nodes, and the section bands below).
void CompactRows(TPlan& plan);


// Whether two works would be drawn over one another: the same row, not
// joined end to start, and day spans (between their nodes' days) that
// share more than one point.
bool WorksOverlap(const TPlan& plan, const Twork& a, const Twork& b);
// Whether `work` lies over another work of its row.
bool WorkOverlapsAnother(const TPlan& plan, const Twork& work);
// The pairs of works (smaller WorkID first) that lie over each other.
using TWorkPairs = std::set<std::pair<uint16_t, uint16_t>>;
TWorkPairs OverlappingPairs(const TPlan& plan);
// Gives every work that lies over another a row of its own (InsertRowFor:
// the rows from it down move one lower). Pairs in `keep` (those
// that already overlapped before the change, as a plan from elsewhere may
// have them) are left as they are, so that an edit never rearranges the
// rest of the chart; a pair AddLine cannot part is tried once. Returns the
// rows added. Only the records change; the caller redraws the chart.
int SeparateOverlaps(TPlan& plan, const TWorkPairs* keep = nullptr);
// The same, for callers that pass the chart they redraw afterwards.
int SeparateOverlaps(TPlan& plan, TNetChart& chart, const TWorkPairs* keep = nullptr);

class TEditor;
// The last step of a change inside the door: computes the plan (so that the
// nodes stand on their days), gives `ownRow` (when not 0) a row of its own
// when it lies over another work, and separates the works that now lie over
// one another (the pairs stacked before the change stay). When no row moved
// the computed plan is final and the door does not compute it again. False
// when the plan cannot be computed.
bool KeepRowsApart(TEditor& editor, uint16_t ownRow = 0);
// The same for several works that may want a row of their own, taken in
// turn; `liesOver` tells whether a work lies over another of its row
// (WorkOverlapsAnother when not given).
using TLiesOverTest = bool (*)(const TPlan& plan, const Twork& work);
bool KeepRowsApart(TEditor& editor, const std::vector<uint16_t>& ownRows, TLiesOverTest liesOver = nullptr);

// Whether moving rows (nodes keep their places in the list and their days;
// `rowsBefore[i]` is the row node i had) keeps the order of rows between
// every two nodes of one day. The computation orders the nodes of a day by
// their rows, so when this holds a computed plan stays computed after the
// move, but for its spread list (which reads the rows of the works too).
bool RowMoveKeepsNodeOrder(const TPlan& plan, const std::vector<uint16_t>& rowsBefore);
// The nodes' rows in list order, taken before rows move.
std::vector<uint16_t> NodeRows(const TPlan& plan);
// The last step of a change that computed and then at most moved rows
// (`moved`): tells the door to keep that computation when no row moved, or
// when the moves kept the order of rows within every day (the spread list
// is then made again here).
void KeepComputedAfterRowMoves(TEditor& editor, const std::vector<uint16_t>& rowsBefore, bool moved);

}  // namespace varuno
