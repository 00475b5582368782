#pragma once
// The work line or node under the pointer, looked up among the plan's own
// shapes (the decoration round the chart, such as the frame box, may lie
// over them in the drawing order).
#include <QPoint>
#include <cstdint>

#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/editor.h"

namespace varuno {

inline uint16_t WorkLineAt(TEditor& editor, QPoint screen) {
  const TPointF p{double(screen.x()), double(screen.y())};
  const auto& lines = editor.Chart().WorkShapes;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (*it && (*it)->Visible && (*it)->HitTest(p)) return static_cast<uint16_t>((*it)->workid);
  return 0;
}

inline uint16_t NodeArcAt(TEditor& editor, QPoint screen) {
  const TPointF p{double(screen.x()), double(screen.y())};
  for (TNodeArc* arc : editor.Chart().NodeShapes)
    if (arc && arc->Visible && arc->HitTest(p)) return static_cast<uint16_t>(arc->NodeId);
  return 0;
}

}  // namespace varuno
