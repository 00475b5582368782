/*
 * Turns pointer events into chart edits. A drag state pans the view. An add state draws a new work
 * from a press point or node to a release point or node: Press records the start, each Move
 * recomputes a four-point route and the target node, and Release turns x positions (or node days)
 * into days and hands an add request to AddWork. While a drag is under way, the add state paints
 * its feedback as a canvas overlay and OverlayRect gives the area to repaint. The free functions
 * map state numbers to availability, status text and state objects.
 */
#include "editing/editstates.h"

#include <algorithm>
#include <cmath>

#include "base/dates.h"
#include "cad/shapefactory.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/floatstate.h"
#include "editing/resstate.h"
#include "editing/rowstates.h"
#include "editing/transfer.h"
#include "editing/outlinestate.h"
#include "editing/modifystates.h"
#include "model/modes.h"

namespace varuno {
namespace {

// --- drag and scroll -------------------------------------------------------------

class TDragState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  int Id() const override { return kStateDrag; }
  bool Pressed() const override { return pressed_; }
  void Press(const TPointer& p) override {
    pressed_ = true;
    last_ = p.global;
  }
  // Scrolls by the negated difference between successive global pointer positions, then makes the
  // new position the reference for the next move; nothing scrolls when ScrollBy is unset.
  void Move(const TPointer& p) override {
    if (!pressed_) return;
    const QPoint d = p.global - last_;
    last_ = p.global;
    // The drawing follows the pointer.
    if (ed_.ScrollBy) ed_.ScrollBy(-d.x(), -d.y());
  }
  void Release(const TPointer&) override { pressed_ = false; }
  void Cancel() override { pressed_ = false; }

 private:
  bool pressed_ = false;
  QPoint last_;
};

// --- adding works -----------------------------------------------------------------

// A feedback shape the state keeps for itself: made on the canvas (for its
// zoom and surface) but never freed by it.
template <class T>
T* Own(TMyCAD& canvas, const char* className) {
  // The canvas makes the shape and then disowns it, so the caller owns it; a shape that is not a T
  // is deleted and null is returned.
  TMyShape* s = CreateShapeClass(&canvas, className);
  canvas.DisownShape(s);
  if (auto* t = dynamic_cast<T*>(s)) return t;
  delete s;
  return nullptr;
}

TNodeArc* NodeAt(TEditor& ed, QPoint screen) {
  return dynamic_cast<TNodeArc*>(ed.Canvas().ShapeAt({double(screen.x()), double(screen.y())}));
}

class TAddState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  // Cancel refreshes the overlay while a press is under way, so no rubber band is left drawn.
  ~TAddState() override { Cancel(); }
  int Id() const override { return kStateAdd; }
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    ed_.Chart().Get4Boundary();
    pressed_ = true;
    moved_ = false;
    press_ = current_ = QPoint(p.x, p.y);
    startNode_ = 0;
    // A press on a node snaps to the node's centre and keeps its ID; elsewhere startNode_ stays 0,
    // meaning no node.
    if (TNodeArc* arc = NodeAt(ed_, p.screen)) {
      // The work starts at the node's centre.
      startNode_ = arc->NodeId;
      press_ = current_ = QPoint(arc->Xpos, arc->Ypos);
    }
    rowY_ = press_.y();
    route_ = {press_, press_, press_, press_};
    targetNode_ = 0;
  }

  void Move(const TPointer& p) override {
    if (!pressed_) return;
    moved_ = true;
    current_ = QPoint(p.x, p.y);
    TNetChart& chart = ed_.Chart();
    const int ls = chart.LineSpacing();
    QPoint b1 = press_, b2 = press_, p3 = current_;
    TNodeArc* target = NodeAt(ed_, p.screen);
    // The start node is never its own target.
    targetNode_ = target && target->NodeId != startNode_ ? target->NodeId : 0;
    if (target) p3 = QPoint(target->Xpos, target->Ypos);
    // With LineSpacing 40 and a press at y 200, a pointer at y 230 is 30 away, which is under 35,
    // so the route stays on y 200. A pointer at y 250 makes the route drop to y 250 at the press
    // x, then run across.
    if (std::abs(p3.y() - press_.y()) < ls - 5) {
      // Horizontal: the work stays on the press row.
      if (!target) p3.setY(press_.y());
      b1 = b2 = press_;
      b2.setX(press_.x());
    } else {
      // Down or up first, then along the new row.
      b1 = press_;
      b2 = QPoint(press_.x(), p3.y());
    }
    // Over a node, a horizontal leg that would run over another work goes
    // along the press row instead.
    if (target && std::abs(p3.x() - b2.x()) > 10 && chart.HasHorWorkLine(b2, p3)) {
      b1 = press_;
      b2 = QPoint(p3.x(), press_.y());
    }
    // The row is kept at least one line spacing below ChartTop.
    rowY_ = std::max(b2.y(), chart.ChartTop + ls);
    route_ = {press_, b1, b2, p3};
    ed_.Canvas().UpdateOverlay();
  }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    // pressed_ is cleared before UpdateOverlay, so the next paint draws no feedback.
    pressed_ = false;
    TPlan& plan = ed_.Plan();
    TNetChart& chart = ed_.Chart();
    ed_.Canvas().UpdateOverlay();
    chart.Get4Boundary();
    QPoint release(p.x, p.y);
    uint16_t startNode = startNode_, endNode = 0;
    if (TNodeArc* arc = NodeAt(ed_, p.screen)) endNode = static_cast<uint16_t>(arc->NodeId);
    targetNode_ = 0;
    // Nothing is added for a press and release on one node, or for a release within 3 units
    // horizontally of the press unless both ends are nodes.
    if (startNode && startNode == endNode) return;  // on one node
    if (!(startNode && endNode) && std::abs(release.x() - press_.x()) <= 3) return;
    QPoint from = press_;
    int s = chart.XToDay(from.x()), e = chart.XToDay(release.x());
    if (startNode) s = NodeDay(startNode, s);
    if (endNode) e = NodeDay(endNode, e);
    bool reversed = false;
    // A leftward drag is swapped so the earlier day comes first: press at day 9 and release at day
    // 4 give s 4 and e 9. Reversed is set only when both ends are nodes.
    if (e < s) {
      std::swap(s, e);
      std::swap(startNode, endNode);
      reversed = startNode && endNode;
    }
    // A zero-day work goes on only when the AddWorkDialog setting is on.
    if (s == e && !plan.Settings.AddWorkDialog) return;
    TAddRequest r;
    r.StartNode = startNode;
    r.EndNode = endNode;
    r.StartDay = s;
    r.EndDay = e;
    r.RowY = moved_ ? rowY_ : press_.y();
    r.Reversed = reversed;
    AddWork(ed_, r);
  }

  void DoubleClick(const TPointer& p) override {
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
    TMyShape* hit = ed_.Canvas().ShapeAt({double(p.screen.x()), double(p.screen.y())});
    // A section click adds a divider instead of a work; any other hit is passed on only if it is a
    // work line or a node arc.
    if (IsSectionClick(ed_, p.x, p.y, hit)) {
      AddSectionDiv(ed_, p.y);
      return;
    }
    if (hit && !hit->IsWorkLine() && !dynamic_cast<TNodeArc*>(hit)) hit = nullptr;
    DblClickAdd(ed_, p.x, p.y, hit);
  }

  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  // The rubber band, the markers of the start and target nodes and the
  // date summary box.
  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_ || !moved_) return;
    TMyCAD& canvas = ed_.Canvas();
    const double z = canvas.Zoom();
    // The track and hint shapes are made on the first paint and kept; a failed creation is tried
    // again on the next paint.
    if (!track_) track_.reset(Own<TKyTrackLine>(canvas, "TkyTrackLine"));
    if (track_) {
      for (int i = 0; i < 4; ++i) track_->TrackPoints[i] = {route_[i].x(), route_[i].y()};
      track_->Recalculate();
      track_->Draw(surface);
    }
    auto mark = [&](uint16_t nodeId) {
      const QRect r = NodeMarkRect(nodeId);
      if (r.isEmpty()) return;
      surface.Pen = {clRed, TPenStyle::psSolid, 2, TPenMode::pmCopy};
      surface.Brush.Style = TBrushStyle::bsClear;
      surface.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    };
    mark(static_cast<uint16_t>(startNode_));
    mark(static_cast<uint16_t>(targetNode_));
    if (!hint_) hint_.reset(Own<TKyHintChart>(canvas, "TkyHintChart"));
    if (hint_) {
      TNetChart& chart = ed_.Chart();
      int s = chart.XToDay(press_.x()), e = chart.XToDay(current_.x());
      if (e < s) std::swap(s, e);
      const QPoint at = HintPlace();
      hint_->left = at.x();
      hint_->top = at.y();
      hint_->Width = 240;
      hint_->Height = 50;
      // With s 3 and e 8, HoldTime is 5, the start date is StartDate plus 3 and the end date is
      // StartDate plus 7. The dates stay unset when the plan's start date does not parse.
      hint_->HoldTime = e - s;
      if (const auto start = ParseDate(ed_.Plan().Header.StartDate)) {
        hint_->SetStTime(FormatDate(AddDays(*start, s)));
        hint_->SetEdTime(FormatDate(AddDays(*start, std::max(s, e - 1))));
      }
      hint_->Visible = true;
      hint_->Recalculate();
      hint_->Draw(surface);
    }
    (void)z;
  }

  QRect OverlayRect() const override {
    if (!pressed_ || !moved_) return {};
    const double z = ed_.Canvas().Zoom();
    QRect r;
    for (const QPoint& q : route_) r |= QRect(q, QSize(1, 1));
    // The route's box is scaled to widget pixels and widened by 24, then joined with the node
    // marks and the hint box, each scaled and widened by 4.
    r = Scaled(r, z).adjusted(-24, -24, 24, 24);
    r |= Scaled(NodeMarkRect(static_cast<uint16_t>(startNode_)), z).adjusted(-4, -4, 4, 4);
    r |= Scaled(NodeMarkRect(static_cast<uint16_t>(targetNode_)), z).adjusted(-4, -4, 4, 4);
    const QPoint at = HintPlace();
    r |= Scaled(QRect(at, QSize(250, 60)), z).adjusted(-4, -4, 4, 4);
    return r;
  }

 private:
  static QRect Scaled(const QRect& r, double z) {
    if (r.isEmpty()) return {};
    // Flooring the left and top and taking the ceiling past the right and bottom covers partial
    // pixels: left 10 and right 19 at zoom 1.5 become 15 to 30.
    return QRect(QPoint(int(std::floor(r.left() * z)), int(std::floor(r.top() * z))),
                 QPoint(int(std::ceil((r.right() + 1) * z)), int(std::ceil((r.bottom() + 1) * z))));
  }

  int NodeDay(uint16_t nodeId, int fallback) const {
    const TNodeRec* n = ed_.Plan().FindNode(nodeId);
    return n ? n->NodeTime : fallback;
  }

  // Canvas-unit square round a node (screen units when drawn).
  QRect NodeMarkRect(uint16_t nodeId) const {
    if (!nodeId) return {};
    // The first node shape with a matching ID is used, with 4 added to its radii; an ID of 0, or
    // one with no shape, gives an empty rect.
    for (TNodeArc* arc : ed_.Chart().NodeShapes)
      if (arc && arc->NodeId == nodeId) {
        const double z = ed_.Canvas().Zoom();
        const int rx = arc->xrad + 4, ry = arc->yrad + 4;
        (void)z;
        return QRect(arc->Xpos - rx, arc->Ypos - ry, 2 * rx, 2 * ry);
      }
    return {};
  }

  // Where the date summary box goes: above the press point, or beside the
  // pointer when it would lie under the box.
  QPoint HintPlace() const {
    // The zoom is kept at 0.01 or more so the width never divides by zero.
    const int canvasWidth = int(ed_.Canvas().width() / std::max(0.01, ed_.Canvas().Zoom()));
    // For a press at (100, 60), y starts at 60 minus 90, but because 60 is under 120 it becomes
    // 70; a pointer inside the 180 by 50 box then moves it 200 left of and 30 below the pointer.
    // Negative values clamp to 0.
    int x = press_.x(), y = press_.y() - 90;
    if (press_.x() + 160 > canvasWidth - 30) x = press_.x() - 160;
    if (press_.y() < 120) y = press_.y() + 10;
    if (QRect(x, y, 180, 50).contains(current_)) {
      x = current_.x() - 200;
      y = current_.y() + 30;
    }
    return {std::max(0, x), std::max(0, y)};
  }

  bool pressed_ = false;
  bool moved_ = false;
  QPoint press_, current_;
  int startNode_ = 0;
  int targetNode_ = 0;
  int rowY_ = 0;
  std::array<QPoint, 4> route_{};
  std::unique_ptr<TKyTrackLine> track_;
  std::unique_ptr<TKyHintChart> hint_;
};

}  // namespace

bool EditStateAvailable(int state) {
  switch (state) {
    case kStateAdd:
    case kStateDrag:
    case kStateImport:
    case kStateExport:
    case kStateFloat:
    case kStateEmptyRows:
    case kStateView:
    case kStateResource:
    case kStateOutline:
    case kStateModify:
    case kStateDelete:
      return true;
    default:
      return false;
  }
}

std::string EditStateText(int state) {
  static const char* const texts[] = {"->添加状态", "->修改状态", "->删除状态", "->交换状态", "->调整状态",
                                      "->导入状态", "->导出状态", "->流水状态", "->时差状态", "->空层状态",
                                      "->查看状态", "->资源状态", "->拖拉状态"};
  // The state number indexes the table directly; numbers outside it give an empty string.
  if (state >= 0 && state < int(std::size(texts))) return texts[state];
  return {};
}

std::string TEditingState::StatusText() const { return EditStateText(Id()); }

// The add and delete states are wrapped by WithMiddleThirdRule; any number not listed, kStateDrag
// included, gets a drag state.
std::unique_ptr<TEditingState> MakeEditState(int state, TEditor& editor) {
  switch (state) {
    case kStateAdd:
      return WithMiddleThirdRule(std::make_unique<TAddState>(editor), editor);
    case kStateImport:
      return MakeImportState(editor);
    case kStateExport:
      return MakeExportState(editor);
    case kStateFloat:
      return MakeFloatState(editor);
    case kStateEmptyRows:
      return MakeEmptyRowState(editor);
    case kStateView:
      return MakeViewState(editor);
    case kStateResource:
      return MakeResourceState(editor);
    case kStateOutline:
      return MakeOutlineState(editor);
    case kStateModify:
      return MakeModifyState(editor);
    case kStateDelete:
      return WithMiddleThirdRule(MakeDeleteState(editor), editor);
    default:
      return std::make_unique<TDragState>(editor);
  }
}

}  // namespace varuno
