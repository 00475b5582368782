#pragma once
// Named values of the small mode numbers that plans, settings and documents
// keep as plain bytes: the view of a document, the resource chart display and
// the editing state shared by the document windows.
#include <cstdint>

namespace varuno {

// TPlanSettings::ViewMode.
enum TViewMode : uint8_t {
  kViewLogic = 1,    // time-scaled logic diagram: nodes of one day may be spread apart
  kViewNetwork = 2,  // time-scaled network diagram: every node on its day
  kViewBar = 3,      // bar chart
};

inline bool IsNetworkView(int mode) { return mode == kViewLogic || mode == kViewNetwork; }

// TPlanSettings::ResMode.
enum TResMode : uint8_t {
  kResNone = 0,  // no resource chart
  kResWith = 1,  // plan with resource charts below
  kResOnly = 2,  // resource charts only
};

// The editing state of a document window; the number is what menus, speed
// buttons and stored settings use.
enum TEditState : uint8_t {
  kStateAdd = 0,
  kStateModify = 1,
  kStateDelete = 2,
  kStateExchange = 3,
  kStateAdjust = 4,
  kStateImport = 5,
  kStateExport = 6,
  kStateFlow = 7,
  kStateFloat = 8,
  kStateEmptyRows = 9,
  kStateView = 10,
  kStateResource = 11,
  kStateDrag = 12,
  kStateComponent = 13,
  kStateOutline = 14,
};

}  // namespace varuno
