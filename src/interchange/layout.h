#pragma once
// Rows for an arrow network on the time scale. Nodes stand at their days;
// each node gets a row, each arrow the row of its horizontal part. Works
// that follow each other form chains that keep one row; the other arrows run
// on the row of their start node, of their end node, or on a free row in
// between; no two arrows, nodes or names overlap on a row.
#include <vector>

namespace varuno {

struct TLayoutArc {
  int from = 0, to = 0;  // node indices
  int kind = 0;          // 0 a work, 1 a dummy, 2 a milestone (a flag hanging at `from`), 3 a lag
  int nameWidth = 0;     // pixels the name takes over the arrow (label width for a milestone)
  int slack = 0;         // days this arrow lies off the longest path (0 on it)
  // Results: the row of the horizontal part.
  int row = 0;
};

struct TLayoutResult {
  std::vector<int> nodeRow;  // rows count from 1
  int rows = 0;
  int crossings = 0;
};

// `nodeDay` gives each node's day; a milestone's `to` node is its own flag
// node (same day as `from`) and gets a row too. `dayWidth` and `nodeRadius`
// in pixels. `arcs` get their rows.
TLayoutResult LayoutRows(const std::vector<int>& nodeDay, std::vector<TLayoutArc>& arcs, int dayWidth,
                         int nodeRadius);

}  // namespace varuno
