#pragma once
// Modifying works: moving a work (a component as one unit) or a section
// text to another row, stretching a work's duration by dragging, and the
// work information dialog of the modify state. Each change goes through
// the editor's door.
#include <cstdint>

#include "editing/editor.h"

namespace varuno {

class TMyShape;

inline constexpr const char* kModifyMilestoneMessage = "条件不满足,不能设置为里程碑";
inline constexpr const char* kModifyAuxiliaryMessage = "条件不满足，不能设为辅助工作";
inline constexpr const char* kPreNextMessage = "逻辑关系不对！您选择的两个工作有不能调整的时间关系！";

// The row a work dropped at canvas y goes to.
int RowAtY(TEditor& editor, int y);

// Moves a work to the row under `releaseY` (its whole component when it
// belongs to one); its nodes choose their rows among their works, and a
// work that now lies over another gets a row of its own.
bool MoveWorkToRow(TEditor& editor, uint16_t workId, int releaseY);
// Moves a section band to the row under `releaseY` (`index` in Sections);
// the works from that row down make room when it is taken.
bool MoveSection(TEditor& editor, std::size_t index, int releaseY);

// The release of a row move: `shape` is the work line or section text that
// was pressed. Nothing happens in the bar chart or when the pointer moved
// less than one row pitch. True when the plan changed.
bool UpModify(TEditor& editor, TMyShape* shape, int pressY, int releaseY);

// One step of a duration drag: RunTime += days and the work's end (and what
// follows) shifts with it. Refused when the new duration would not lie
// strictly between 1 and 10000, and for works whose kind has no duration.
// `firstStep` takes the undo snapshot for the whole drag.
bool StretchWork(TEditor& editor, uint16_t workId, int days, bool firstStep);
// Whether a duration drag of `days` is allowed for the work.
bool CanStretch(const TPlan& plan, uint16_t workId, int days);

// The work information dialog in modify mode for the work, and the changes
// it asks for (kind, constraints, duration). False when cancelled or refused.
bool DblClickModify(TEditor& editor, uint16_t workId);

// Moves the start of a work onto the end node of `pre` and its end onto the
// start node of `next` (0: not chosen), refusing what would close a loop.
bool ApplyPreNext(TEditor& editor, uint16_t workId, uint16_t pre, uint16_t next);

}  // namespace varuno
