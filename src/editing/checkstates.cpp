/*
 * Three editing states rearrange the network from pointer events, each made by MakeCheckState:
 * exchange swaps two works picked by double clicks, adjust drags a node or one end of a work onto
 * a node, and components groups the lines inside a dragged frame or ungroups by double click. Each
 * state keeps its own pending or press fields, draws its marks in PaintOverlay within the area
 * OverlayRect reports, and asks for a repaint through UpdateOverlay whenever those fields change.
 * The change itself goes to ExchangeWorks, AdjustNodes, AdjustWorkEnd, GroupComponent or
 * UngroupComponent.
 */
#include "editing/checkstates.h"

#include <QCursor>
#include <algorithm>
#include <cmath>

#include "base/prompter.h"
#include "cad/shapefactory.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/exchange.h"
#include "model/components.h"
#include "model/modes.h"

namespace varuno {
namespace {

// The node or work line under a point of the canvas widget. The plan's own
// shapes are asked directly, so that a text or mark drawn over them (a
// title, the date box) does not hide them; a node wins over the lines that
// end at it.
TNodeArc* NodeArcAt(TEditor& ed, QPoint screen) {
  // Hit tests take screen pixels, so the pointer's screen point is used rather than its canvas
  // point; the first visible node hit in NodeShapes wins.
  const TPointF p{double(screen.x()), double(screen.y())};
  ed.Canvas().ShapeAt(p);  // brings the shapes' geometry up to date
  for (TNodeArc* arc : ed.Chart().NodeShapes)
    if (arc && arc->Visible && arc->HitTest(p)) return arc;
  return nullptr;
}
TKyWorkLine* LineAt(TEditor& ed, QPoint screen) {
  const TPointF p{double(screen.x()), double(screen.y())};
  ed.Canvas().ShapeAt(p);
  const auto& lines = ed.Chart().WorkShapes;
  // Walked from the back, so of overlapping lines the one latest in WorkShapes is returned.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (*it && (*it)->Visible && (*it)->HitTest(p)) return *it;
  return nullptr;
}

TKyWorkLine* LineOf(TEditor& ed, int workId) {
  for (TKyWorkLine* l : ed.Chart().WorkShapes)
    if (l && l->workid == workId) return l;
  return nullptr;
}

// A rectangle in canvas units as screen pixels.
QRect ToScreen(const QRect& r, double z) {
  if (r.isEmpty()) return {};
  // The top-left is floored and the pixel past the bottom-right ceiled so partial pixels stay
  // covered; e.g. canvas 10..19 at zoom 1.5 gives screen 15..30.
  return QRect(QPoint(int(std::floor(r.left() * z)), int(std::floor(r.top() * z))),
               QPoint(int(std::ceil((r.right() + 1) * z)), int(std::ceil((r.bottom() + 1) * z))));
}

// The band round a work's line (canvas units).
QRect LineBand(const TKyWorkLine* l) {
  if (!l) return {};
  // A line may run on three rows, so the band spans all of them, padded 8 above and below and 6
  // past each end.
  const int top = std::min({l->vertpos1, l->vertpos, l->vertpos2});
  const int bottom = std::max({l->vertpos1, l->vertpos, l->vertpos2});
  return QRect(QPoint(l->left - 6, top - 8), QPoint(l->left + l->linelength + 6, bottom + 8));
}

void FrameRect(TDrawSurface& surface, const QRect& screenRect, TColor color, TPenStyle style) {
  if (screenRect.isEmpty()) return;
  surface.Pen = {color, style, 2, TPenMode::pmCopy};
  surface.Brush.Style = TBrushStyle::bsClear;
  // QRect's right and bottom are the last pixel inside, hence the +1 to reach the outer edge.
  surface.Rectangle(screenRect.left(), screenRect.top(), screenRect.right() + 1, screenRect.bottom() + 1);
}

// --- exchange ----------------------------------------------------------------------

class TExchangeState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  // Leaving the state clears a pending work, so the cursor and the frame do not outlive it.
  ~TExchangeState() override { Cancel(); }
  int Id() const override { return kStateExchange; }

  // The first double click marks an allowed work as pending; the same work again clears it;
  // another allowed work clears it and starts the exchange.
  void DoubleClick(const TPointer& p) override {
    TKyWorkLine* line = LineAt(ed_, p.screen);
    Twork* w = line ? ed_.Plan().FindWork(static_cast<uint16_t>(line->workid)) : nullptr;
    if (!w) return;
    if (!pending_) {
      if (const char* refusal = ExchangeRefusal(*w)) {
        ShowWarning(refusal);
        return;
      }
      SetPending(w->WorkID);
      return;
    }
    if (w->WorkID == pending_) {  // the same work again: no exchange
      SetPending(0);
      return;
    }
    // The second work is checked before pending is cleared, so a refused second keeps the first
    // one marked.
    if (const char* refusal = ExchangeRefusal(*w)) {
      ShowWarning(refusal);
      return;
    }
    const Twork* first = ed_.Plan().FindWork(pending_);
    const uint16_t a = pending_, b = w->WorkID;
    SetPending(0);
    // If the pending work is no longer found, nothing is exchanged.
    if (!first) return;
    // The work that ends earlier goes first.
    if (first->CalEnd <= w->CalEnd)
      ExchangeWorks(ed_, a, b);
    else
      ExchangeWorks(ed_, b, a);
  }

  void Cancel() override { SetPending(0); }

  // The first work of a pending exchange is framed.
  void PaintOverlay(TDrawSurface& surface) override {
    if (!pending_) return;
    FrameRect(surface, ToScreen(LineBand(LineOf(ed_, pending_)), ed_.Canvas().Zoom()), clRed,
              TPenStyle::psDash);
  }
  QRect OverlayRect() const override {
    if (!pending_) return {};
    return ToScreen(LineBand(LineOf(ed_, pending_)), ed_.Canvas().Zoom()).adjusted(-4, -4, 4, 4);
  }

  uint16_t Pending() const { return pending_; }

 private:
  void SetPending(uint16_t id) {
    if (pending_ == id) return;
    pending_ = id;
    // The pointing hand shows while a first work waits for its partner.
    ed_.Canvas().setCursor(id ? Qt::PointingHandCursor : Qt::CrossCursor);
    ed_.Canvas().UpdateOverlay();
  }
  uint16_t pending_ = 0;
};

// --- adjust ------------------------------------------------------------------------

class TAdjustState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  ~TAdjustState() override { Cancel(); }
  int Id() const override { return kStateAdjust; }
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    // Every press starts from a clean drag; a press on nothing leaves pressed_ false, so Move and
    // Release ignore it.
    pressed_ = moved_ = false;
    pressNode_ = 0;
    work_ = 0;
    part_ = 0;
    ed_.Chart().Get4Boundary();
    if (TNodeArc* arc = NodeArcAt(ed_, p.screen)) {
      pressNode_ = static_cast<uint16_t>(arc->NodeId);
      press_ = current_ = QPoint(arc->Xpos, arc->Ypos);
      pressed_ = true;
      return;
    }
    TKyWorkLine* line = LineAt(ed_, p.screen);
    const Twork* w = line ? ed_.Plan().FindWork(static_cast<uint16_t>(line->workid)) : nullptr;
    if (!w) return;
    if (InComponent(*w)) {
      ShowWarning(kAdjustComponentWorkMessage);
      return;
    }
    const int part = ed_.Chart().WorkPlace(line, p.x, p.y);
    if (part != 1 && part != 2) return;  // the middle third moves nothing here
    work_ = w->WorkID;
    part_ = part;
    // Part 1 is the start third, part 2 the end third; the drag starts at the node on that end.
    const uint16_t endNode = part == 1 ? w->StartNode : w->EndNode;
    pressNode_ = endNode;
    press_ = current_ = QPoint(p.x, p.y);
    for (TNodeArc* arc : ed_.Chart().NodeShapes)
      if (arc && arc->NodeId == endNode) press_ = current_ = QPoint(arc->Xpos, arc->Ypos);
    pressed_ = true;
  }

  void Move(const TPointer& p) override {
    if (!pressed_) return;
    moved_ = true;
    current_ = QPoint(p.x, p.y);
    TNodeArc* target = NodeArcAt(ed_, p.screen);
    // Only another node is a target; over the pressed node nothing is framed, though the track
    // still snaps to its centre.
    target_ = target && target->NodeId != pressNode_ ? static_cast<uint16_t>(target->NodeId) : 0;
    if (target) current_ = QPoint(target->Xpos, target->Ypos);
    ed_.Canvas().UpdateOverlay();
  }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    // The track and frame are cleared before acting, so they vanish even when the change is
    // refused.
    target_ = 0;
    ed_.Canvas().UpdateOverlay();
    TNodeArc* arc = NodeArcAt(ed_, p.screen);
    if (!arc || !moved_) return;  // a drag that ends nowhere changes nothing
    const uint16_t n2 = static_cast<uint16_t>(arc->NodeId);
    // A work-end drag is passed on whatever node it ends on; a node drag onto the node it started
    // from does nothing.
    if (work_)
      AdjustWorkEnd(ed_, work_, part_, n2);
    else if (n2 != pressNode_)
      AdjustNodes(ed_, pressNode_, n2);
  }

  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    target_ = 0;
    ed_.Canvas().UpdateOverlay();
  }

  // The track line from the pressed node to the pointer, and a frame round
  // the node it would join.
  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_ || !moved_) return;
    const double z = ed_.Canvas().Zoom();
    // Made once, on the first paint of a drag, through the shape factory; disowned from the canvas
    // so track_ alone owns it, and deleted at once if the factory gives another class.
    if (!track_) {
      TMyShape* s = CreateShapeClass(&ed_.Canvas(), "TkyTrackLine");
      ed_.Canvas().DisownShape(s);
      track_.reset(dynamic_cast<TKyTrackLine*>(s));
      if (!track_) delete s;
    }
    if (track_) {
      // The track runs down from the anchor to the pointer's row, then across; e.g. press (100,40)
      // and pointer (160,80) give (100,40), (100,40), (100,80), (160,80).
      const QPoint bend(press_.x(), current_.y());
      track_->TrackPoints = {{{press_.x(), press_.y()},
                              {press_.x(), press_.y()},
                              {bend.x(), bend.y()},
                              {current_.x(), current_.y()}}};
      track_->Recalculate();
      track_->Draw(surface);
    }
    FrameRect(surface, ToScreen(NodeBand(target_), z), clRed, TPenStyle::psSolid);
  }
  QRect OverlayRect() const override {
    if (!pressed_ || !moved_) return {};
    const double z = ed_.Canvas().Zoom();
    // The repaint area covers the track's three corners with a 24-pixel margin, plus the target
    // frame's area.
    QRect r = QRect(press_, QSize(1, 1)) | QRect(current_, QSize(1, 1)) |
              QRect(QPoint(press_.x(), current_.y()), QSize(1, 1));
    r = ToScreen(r, z).adjusted(-24, -24, 24, 24);
    r |= ToScreen(NodeBand(target_), z).adjusted(-4, -4, 4, 4);
    return r;
  }

 private:
  QRect NodeBand(uint16_t nodeId) const {
    if (!nodeId) return {};
    for (TNodeArc* arc : ed_.Chart().NodeShapes)
      if (arc && arc->NodeId == nodeId)
        return QRect(arc->Xpos - arc->xrad - 4, arc->Ypos - arc->yrad - 4, 2 * arc->xrad + 8,
                     2 * arc->yrad + 8);
    return {};
  }

  // moved_ is set by the first Move after a press; without it the overlay stays blank and a
  // release changes nothing.
  bool pressed_ = false, moved_ = false;
  // work_ and part_ are nonzero only for a drag of a work's end; pressNode_ is the node the drag
  // starts from.
  uint16_t pressNode_ = 0, target_ = 0, work_ = 0;
  int part_ = 0;
  QPoint press_, current_;
  std::unique_ptr<TKyTrackLine> track_;
};

// --- components --------------------------------------------------------------------

class TComponentState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  ~TComponentState() override { Cancel(); }
  int Id() const override { return kStateComponent; }
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    pressed_ = true;
    press_ = current_ = QPoint(p.x, p.y);
    pressScreen_ = p.screen;
  }
  void Move(const TPointer& p) override {
    if (!pressed_) return;
    current_ = QPoint(p.x, p.y);
    ed_.Canvas().UpdateOverlay();
  }
  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    current_ = QPoint(p.x, p.y);
    ed_.Canvas().UpdateOverlay();
    const QRect frame = QRect(press_, current_).normalized();
    TMyCAD& canvas = ed_.Canvas();
    // Under 4 units both wide and high counts as a click: a drag from (10,10) to (12,12) gives 3
    // by 3.
    if (frame.width() < 4 && frame.height() < 4) {
      // A click selects the work line under it (for the double click).
      TKyWorkLine* line = LineAt(ed_, pressScreen_);
      canvas.SetSelection(line ? std::vector<TMyShape*>{line} : std::vector<TMyShape*>{});
      canvas.Invalidate();
      return;
    }
    // The work lines lying wholly inside the frame are selected and grouped.
    canvas.ShapeAt({0, 0});  // brings the lines' measures up to date
    std::vector<TMyShape*> lines;
    std::vector<uint16_t> ids;
    for (TKyWorkLine* l : ed_.Chart().WorkShapes) {
      // Both ends of a line on its middle row must lie in the frame; the line's other rows are not
      // checked.
      if (!l || !l->Visible) continue;
      const int y = l->vertpos;
      if (frame.contains(QPoint(l->left, y)) && frame.contains(QPoint(l->left + l->linelength, y))) {
        lines.push_back(l);
        ids.push_back(static_cast<uint16_t>(l->workid));
      }
    }
    canvas.SetSelection(lines);
    canvas.Invalidate();
    // GroupComponent checks and confirms the ids itself, so a frame holding fewer than two lines
    // ends there without a change.
    GroupComponent(ed_, ids);
  }
  void DoubleClick(const TPointer& p) override {
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
    TKyWorkLine* line = LineAt(ed_, p.screen);
    if (!line) return;
    const Twork* w = ed_.Plan().FindWork(static_cast<uint16_t>(line->workid));
    if (!w || !InComponent(*w)) return;
    UngroupComponent(ed_, w->WorkID);
  }
  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  // The selection frame.
  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_) return;
    FrameRect(surface, ToScreen(QRect(press_, current_).normalized(), ed_.Canvas().Zoom()), 0x000080,
              TPenStyle::psSolid);
  }
  QRect OverlayRect() const override {
    if (!pressed_) return {};
    return ToScreen(QRect(press_, current_).normalized(), ed_.Canvas().Zoom()).adjusted(-4, -4, 4, 4);
  }

 private:
  bool pressed_ = false;
  QPoint press_, current_, pressScreen_;
};

}  // namespace

bool CheckStateAvailable(int state) {
  return state == kStateExchange || state == kStateAdjust || state == kStateComponent;
}

std::unique_ptr<TEditingState> MakeCheckState(int state, TEditor& editor) {
  switch (state) {
    case kStateExchange:
      return std::make_unique<TExchangeState>(editor);
    case kStateAdjust:
      return std::make_unique<TAdjustState>(editor);
    case kStateComponent:
      return std::make_unique<TComponentState>(editor);
    default:
      return nullptr;
  }
}

}  // namespace varuno
