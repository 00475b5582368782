#pragma once
// What the pointer is over on a plan chart, without any window: which
// dialog a right click there opens, and which cursor the pointer shows.
// The document window asks these and then opens the dialog or sets the
// cursor; tests drive them with points on a built chart.
#include <string>

namespace varuno {

class TNetChart;
class TChartFrame;
class TMyShape;

// The dialogs (and the one menu) a right click on the chart can open.
enum class TContextTarget {
  NetworkOptions,  // "网图选项(&N)"
  BarOptions,      // "横道选择(&Y)"
  Legend,          // "图注属性(&C)"
  TimeAttributes,  // "时间属性(&T)"
  ResourceCharts,  // "资源图表(&R)"
  Title,           // "网络图标题设置"
  Section,         // "网图分区设置"
  BarPopup,        // the bar chart's popup menu for the selected bar
};

struct TContextPick {
  TContextTarget Target = TContextTarget::NetworkOptions;
  // For Section: the index in the plan's Sections of the section text under
  // the pointer, or -1 for a new section.
  int SectionIndex = -1;
};

// The dialog for a right click at canvas point (x, y) (pixels ÷ zoom).
// `barSelected`: in the bar chart, a bar is the canvas's selected shape.
TContextPick PickContextDialog(TNetChart& chart, const TChartFrame& frame, int x, int y, bool barSelected);
// A short name of a target ("network-options", "legend" ...), for logs and tests.
std::string ContextTargetName(TContextTarget target);

// What the pointer hovers over and the cursor that goes with it.
enum class THoverKind {
  None,
  Ruler,
  Curve,
  WorkLine,
  Bar,
  Node,
  FloorGrid,
  Title,
  Section,
  LeftTitle,
  Legend
};

struct THover {
  THoverKind Kind = THoverKind::None;
  // The program's cursor number: 0 the arrow, 1..30 the program's own.
  int Cursor = 0;
  // WorkID of a work line or bar, NodeID of a node, the Tag of a section text.
  int Id = 0;
  TMyShape* Shape = nullptr;
};

// The shape under canvas point (x, y) among those the pointer reacts to,
// and its cursor. Nothing there gives the resting cursor of the state: 1 in
// the drag state, else 0. A shape whose cursor is "unchanged" (the floor
// grid) also gives the resting cursor.
THover HoverAt(TNetChart& chart, const TChartFrame& frame, int x, int y, bool shift, int editState);

// Cursor over a work line: 22 with Shift held, else by the third of the line
// under the pointer: 28 middle, 18 start, 17 end (0 off the line).
int WorkLineCursor(TNetChart& chart, TMyShape* line, int x, int y, bool shift);

// The cursor the canvas rests at in a state (pointer over nothing).
int RestingCursor(int editState);

}  // namespace varuno
