// The canvas's own tools: one small object per operation state, holding what
// a left press, a move with the button held and the release do in that
// state, and the feedback it draws over the cached page picture. The canvas
// keeps the shared pointer state (press and current point, pressed flag,
// feedback pen) and hands each mouse event to the tool of its state.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

#include "cad/mycad.h"
#include "cad/mycad_tools.h"
#include "cad/shapefactory.h"

namespace varuno {

namespace {

// Maps a drawing tool to the class name the shape factory is asked for in TCreateTool::Press.
// Tools not listed give nullptr, and a press with them creates no shape.
const char* ToolClassName(TDrawTool tool) {
  switch (tool) {
    case TDrawTool::SpCmbShape:
      return "TMyCombineShape";
    case TDrawTool::SpSector:
      return "TMySector";
    case TDrawTool::SpPolyLine:
      return "TMyPolyLine";
    case TDrawTool::SpLine:
      return "TMyLine";
    case TDrawTool::SpRuleLine:
      return "TMyRuleLine";
    case TDrawTool::SpWaveLine:
      return "TMyWaveLine";
    case TDrawTool::SpRectangle:
      return "TMyRectangle";
    case TDrawTool::SpEllipse:
      return "TMyEllipse";
    case TDrawTool::SpWallLine:
      return "TMyWallLine";
    case TDrawTool::SpText:
      return "TMyText";
    case TDrawTool::SpArc:
      return "TMyArc";
    case TDrawTool::SpImage:
      return "TMyImage";
    case TDrawTool::SpPolyBezier:
      return "TMyPolyBezier";
    case TDrawTool::SpPolygon:
      return "TMyPolygon";
    case TDrawTool::SpFreeDraw:
      return "TMyFreeDraw";
    default:
      return nullptr;  // plan-shape tools create nothing
  }
}

// Shapes laid point by point over several clicks. A release adds nothing to them, and a right
// click (RightPress) finishes them.
bool IsMultiClickTool(TDrawTool t) {
  return t == TDrawTool::SpPolyLine || t == TDrawTool::SpPolygon || t == TDrawTool::SpPolyBezier ||
         t == TDrawTool::SpFreeDraw;
}

// Shapes drawn as a box by press, drag and release. On release their points are replaced by the
// four corners of the box.
bool IsBoxTool(TDrawTool t) {
  return t == TDrawTool::SpRectangle || t == TDrawTool::SpEllipse || t == TDrawTool::SpText ||
         t == TDrawTool::SpImage || t == TDrawTool::SpCmbShape;
}

// Rounds both corners and orders them, so the rectangle is valid whichever way the mouse went:
// (30,40) to (10,5) gives left 10, top 5, right 30, bottom 40.
QRect NormalRect(TPointF a, TPointF b) {
  return QRect(QPoint(int(Round(std::min(a.X, b.X))), int(Round(std::min(a.Y, b.Y)))),
               QPoint(int(Round(std::max(a.X, b.X))), int(Round(std::max(a.Y, b.Y)))));
}

}  // namespace

// --- selecting: pick, region selection -----------------------------------------------

class TMyCAD::TSelectTool : public TTool {
 public:
  using TTool::TTool;
  void Press(TPointF p, const QMouseEvent&) override {
    cad_.pressed_ = true;
    // A press on an already selected shape starts a drag of the whole selection rather than a new
    // pick.
    if (cad_.HitsSelection(p)) {
      cad_.opState_ = osDragging;
      QRect ext;
      // The drag bounds are measured once, here. They are each member's screen extent grown by its
      // margin at the zoom plus 4 pixels. TDragTool::Bounds only shifts this rectangle, so a mouse
      // move measures no shapes.
      for (TMyShape* head : cad_.selectedList_)
        for (TMyShape* m : cad_.GroupMembers(head)) {
          const int mm = int(m->DrawMargin() * cad_.zoom_) + 4;
          ext |= m->ScreenExtent().toAlignedRect().adjusted(-mm, -mm, mm, mm);
        }
      cad_.dragExtent_ = ext;
      return;
    }
    TMyShape* hit = nullptr;
    // Searched from the end of the list, which is drawn last, so the topmost shape is found first.
    // Shapes with a PrevId of 0 or more, shapes already selected and hidden shapes are skipped.
    for (auto it = cad_.shapeList_.rbegin(); it != cad_.shapeList_.rend() && !hit; ++it) {
      TMyShape* s = *it;
      if (s->PrevId >= 0 || cad_.IsSelected(s) || !s->Visible) continue;
      if (s->HitTest(p)) hit = s;
    }
    if (hit) {
      // Raised before SelectQuietly, so the event is reported while the earlier selection is still
      // in place.
      cad_.RaiseShapeSelected(hit);
      cad_.SelectQuietly(hit);
    } else {
      cad_.ClearSelection();
      // A click on empty ground clears the selection. It starts a rubber band only when
      // SelectRegionShow is on.
      cad_.regionSelecting_ = cad_.SelectRegionShow;
    }
  }
  void Release(TPointF p, const QMouseEvent&, bool wasPressed) override {
    // Only a press that left the selection empty, with region display on, becomes a region
    // selection. After a pick the list is non-empty and nothing happens.
    if (!(wasPressed && cad_.selectedList_.empty() && cad_.SelectRegionShow)) return;
    const QRectF band(NormalRect(cad_.pressPoint_, p));
    // Each shape inside the band is mapped to its group head. The set keeps a head from entering
    // the list twice when several of its members lie in the band.
    std::unordered_set<TMyShape*> taken;
    for (TMyShape* s : cad_.shapeList_) {
      if (!s->Visible || !cad_.IsLayerVisible(s->LayerId)) continue;
      if (!s->LiesInRegion(band)) continue;
      TMyShape* head = cad_.GroupHead(s);
      if (taken.insert(head).second) cad_.selectedList_.push_back(head);
    }
    // A region selection raises no OnShapeSelected; only a repaint is requested.
    cad_.update();
  }
  void Overlay() override {
    if (!cad_.pressed_ || !cad_.regionSelecting_) return;
    Feedback();
    cad_.controlCanvas_.Pen.Style = TPenStyle::psDot;
    cad_.controlCanvas_.Pen.Width = 1;
    const QRect band = NormalRect(cad_.pressPoint_, cad_.currentPoint_);
    // One is added to right and bottom because QRect's right() and bottom() are inclusive.
    cad_.controlCanvas_.Rectangle(band.left(), band.top(), band.right() + 1, band.bottom() + 1);
  }
  QRect Bounds() const override {
    if (!cad_.pressed_ || !cad_.regionSelecting_) return {};
    // Padded by the feedback allowance so that the repaint covers the full width of the dotted
    // line.
    const int pad = Pad();
    return NormalRect(cad_.pressPoint_, cad_.currentPoint_).adjusted(-pad, -pad, pad, pad);
  }
};

// --- dragging the selection --------------------------------------------------------

class TMyCAD::TDragTool : public TTool {
 public:
  using TTool::TTool;
  // Pressed while already in the dragging state: the canvas falls back to selecting, and this
  // press starts no drag.
  void Press(TPointF, const QMouseEvent&) override {
    cad_.opState_ = osSelecting;  // a release went missing; start over as selecting
  }
  // While moving, only the owner is told, in XYMode coordinates. The shapes themselves move once,
  // on release.
  void Move(TPointF p, const QMouseEvent&) override {
    cad_.currentPoint_ = p;
    for (TMyShape* head : cad_.selectedList_)
      if (!head->Locked && cad_.OnShapeMouseDragging)
        cad_.OnShapeMouseDragging(head->ShapeId, head->LayerId, head, cad_.ToXY(cad_.pressPoint_),
                                  cad_.ToXY(cad_.currentPoint_));
  }
  void Release(TPointF p, const QMouseEvent&, bool) override {
    cad_.opState_ = osSelecting;
    // The drop point passes through the drag mode and then the pull of nearby shape points. Every
    // member of each unlocked group then moves from the press point to it.
    TPointF to = cad_.ApplyDragMode(p);
    if (cad_.SnapShape) to = SnapToShapes(to);
    for (TMyShape* head : cad_.selectedList_) {
      if (head->Locked) continue;
      for (TMyShape* m : cad_.GroupMembers(head)) m->MoveBy(cad_.pressPoint_, to);
    }
    // The shapes changed, so the whole cached picture is redrawn.
    cad_.Invalidate();
  }
  void Overlay() override {
    if (!cad_.pressed_) return;
    for (TMyShape* head : cad_.selectedList_) {
      if (head->Locked) continue;
      for (TMyShape* m : cad_.GroupMembers(head)) {
        Feedback();
        // Only outlines are drawn over the cached picture; the members keep their points until
        // release.
        m->Dragging(cad_.pressPoint_, cad_.ApplyDragMode(cad_.currentPoint_));
      }
    }
  }
  QRect Bounds() const override {
    if (!cad_.pressed_) return {};
    const TPointF to = cad_.ApplyDragMode(cad_.currentPoint_);
    // The press-time extent is shifted by the drag offset. An extent at x 100, with the press at
    // 50 and the mouse at 80, moves to x 130.
    return cad_.dragExtent_.translated(int(Round(to.X - cad_.pressPoint_.X)),
                                       int(Round(to.Y - cad_.pressPoint_.Y)));
  }

 private:
  // A point of a dragged shape that comes near a point of another shape on
  // the same layer pulls the move onto it.
  TPointF SnapToShapes(TPointF to) {
    // Every member of the unlocked selected groups. These are never used as snap targets.
    std::vector<TMyShape*> moving;
    for (TMyShape* head : cad_.selectedList_)
      if (!head->Locked)
        for (TMyShape* m : cad_.GroupMembers(head)) moving.push_back(m);
    const double dx = to.X - cad_.pressPoint_.X, dy = to.Y - cad_.pressPoint_.Y;
    bool found = false;
    TPointF pull;
    // Each moving point, at its would-be position, is compared with the points of visible shapes
    // on the same layer whose PrevId is below 0. Within SnapShapePixels on both axes it pulls.
    // With 4, a moved point at (103,50) and a target at (100,52) give a pull of (-3,2). A later
    // match overwrites an earlier one.
    for (TMyShape* m : moving)
      for (int i = 0; i < m->PointCount(); ++i) {
        const TPointF a = m->ScreenPoint(i);
        const TPointF moved{a.X + dx, a.Y + dy};
        for (TMyShape* o : cad_.shapeList_) {
          if (o->LayerId != m->LayerId || o->PrevId >= 0 || !o->Visible) continue;
          if (std::find(moving.begin(), moving.end(), o) != moving.end()) continue;
          for (int j = 0; j < o->PointCount(); ++j) {
            const TPointF b = o->ScreenPoint(j);
            if (std::abs(b.X - moved.X) <= cad_.SnapShapePixels &&
                std::abs(b.Y - moved.Y) <= cad_.SnapShapePixels) {
              pull = {b.X - moved.X, b.Y - moved.Y};
              found = true;
            }
          }
        }
      }
    if (!found) return to;
    // The drag mode is applied again after the pull, so an axis the mode holds stays held.
    to = cad_.ApplyDragMode({to.X + pull.X, to.Y + pull.Y});
    // The cursor jumps to the snapped point. This is skipped on the offscreen platform, which has
    // no real cursor.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QCursor::setPos(cad_.mapToGlobal(QPoint(int(Round(to.X)), int(Round(to.Y)))));
    return to;
  }
};

// --- rotating the selection ---------------------------------------------------------

class TMyCAD::TRotateTool : public TTool {
 public:
  using TTool::TTool;
  // Each unlocked group turns about the middle of its members' combined bounding box, in model
  // units. Every member gets that same centre.
  void Press(TPointF, const QMouseEvent&) override {
    cad_.pressed_ = true;
    QRect ext;
    for (TMyShape* head : cad_.selectedList_) {
      if (head->Locked) continue;
      const std::vector<TMyShape*> members = cad_.GroupMembers(head);
      TPointF lo{1e300, 1e300}, hi{-1e300, -1e300};
      for (TMyShape* m : members) {
        if (m->Points.empty()) continue;
        const TPointF a = m->MinCorner(), b = m->MaxCorner();
        lo = {std::min(lo.X, a.X), std::min(lo.Y, a.Y)};
        hi = {std::max(hi.X, b.X), std::max(hi.Y, b.Y)};
      }
      // lo above hi means no member had points. Such a group gets no centre and no extent.
      if (lo.X > hi.X) continue;
      const TPointF c{(lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2};
      for (TMyShape* m : members) {
        m->RotateCentre = c;
        m->RotateDelta = 0;
      }
      // Whatever the angle, the turned group stays in this circle.
      const double z = cad_.zoom_;
      // Half the box diagonal is the farthest a corner gets from the centre at any angle. A 30 x
      // 40 box at zoom 2 gives 25 * 2 = 50 pixels, plus the scaled margin and 4 pixels.
      const double r = std::hypot(hi.X - lo.X, hi.Y - lo.Y) / 2 * z + head->DrawMargin() * z + 4;
      ext |= QRect(int(c.X * z - r), int(c.Y * z - r), int(2 * r) + 1, int(2 * r) + 1);
    }
    cad_.dragExtent_ = ext;
  }
  void Move(TPointF p, const QMouseEvent&) override {
    cad_.currentPoint_ = p;
    for (TMyShape* head : cad_.selectedList_) {
      if (!head->CanRotate()) break;
      if (head->Locked) continue;
      for (TMyShape* m : cad_.GroupMembers(head)) {
        const double cx = m->RotateCentre.X * cad_.zoom_, cy = m->RotateCentre.Y * cad_.zoom_;
        // The delta is the angle, in radians, between the rays from centre to press and from
        // centre to mouse. Both are at screen scale, since the centre is multiplied by the zoom.
        m->RotateDelta =
            std::atan2(p.Y - cy, p.X - cx) - std::atan2(cad_.pressPoint_.Y - cy, cad_.pressPoint_.X - cx);
      }
      if (cad_.OnShapeMouseRotating)
        cad_.OnShapeMouseRotating(head->ShapeId, head->LayerId, head, cad_.ToXY(cad_.pressPoint_),
                                  cad_.ToXY(cad_.currentPoint_));
    }
  }
  void Release(TPointF p, const QMouseEvent&, bool wasPressed) override {
    // A release without a press of its own does nothing and leaves opState_ unchanged.
    if (!wasPressed) return;
    cad_.opState_ = osSelecting;
    for (TMyShape* head : cad_.selectedList_) {
      if (!head->CanRotate()) break;
      if (head->Locked) continue;
      for (TMyShape* m : cad_.GroupMembers(head)) {
        // EndRotate applies the final turn. The delta is then reset, so the next rotation's
        // outlines start from zero.
        m->EndRotate(cad_.pressPoint_, p);
        m->RotateDelta = 0;
      }
    }
    cad_.Invalidate();
  }
  void Overlay() override {
    if (!cad_.pressed_) return;
    for (TMyShape* head : cad_.selectedList_) {
      if (!head->CanRotate()) break;
      if (head->Locked) continue;
      for (TMyShape* m : cad_.GroupMembers(head)) {
        Feedback();
        m->Rotating(cad_.pressPoint_, cad_.currentPoint_);
      }
    }
  }
  QRect Bounds() const override { return cad_.pressed_ ? cad_.dragExtent_ : QRect(); }
};

// --- sizing (entered by the owner) ----------------------------------------------------

class TMyCAD::TSizeTool : public TTool {
 public:
  using TTool::TTool;
  void Press(TPointF, const QMouseEvent&) override {
    cad_.pressed_ = true;
    // The whole control is the repaint area while sizing, since the reach of the sizing feedback
    // is not measured.
    cad_.dragExtent_ = cad_.rect();
  }
  void Move(TPointF p, const QMouseEvent&) override {
    cad_.currentPoint_ = p;
    for (TMyShape* head : cad_.selectedList_)
      if (!head->Locked && cad_.OnShapeMouseResizing)
        cad_.OnShapeMouseResizing(head->ShapeId, head->LayerId, head, cad_.ToXY(cad_.pressPoint_),
                                  cad_.ToXY(cad_.currentPoint_));
  }
  void Release(TPointF p, const QMouseEvent&, bool) override {
    cad_.opState_ = osSelecting;
    for (TMyShape* head : cad_.selectedList_)
      if (!head->Locked) head->ResizeChangeValue(cad_.pressPoint_, p);
    cad_.Invalidate();
  }
  void Overlay() override {
    if (!cad_.pressed_) return;
    for (TMyShape* head : cad_.selectedList_) {
      if (head->Locked) continue;
      Feedback();
      head->Sizing(cad_.pressPoint_, cad_.currentPoint_);
    }
  }
  QRect Bounds() const override { return cad_.pressed_ ? cad_.dragExtent_ : QRect(); }
};

// --- creating a shape with the current drawing tool ---------------------------------

class TMyCAD::TCreateTool : public TTool {
 public:
  using TTool::TTool;
  void Press(TPointF p, const QMouseEvent&) override {
    // The press point snaps to the grid when Snap is on. Points taken in Move and Release are used
    // as they come.
    const TPointF q = cad_.Snap ? cad_.SnapToGrid(p) : p;
    cad_.pressPoint_ = cad_.currentPoint_ = q;
    const TDrawTool tool = cad_.shapeTool_;
    // The first press creates the shape through the factory and gives it its first point. While a
    // shape is under construction, each further press adds a point. Free drawing adds its points
    // in Move instead.
    if (!cad_.newShape_) {
      if (const char* cls = ToolClassName(tool)) cad_.newShape_ = CreateShapeClass(&cad_, cls);
      if (cad_.newShape_) cad_.newShape_->AddPoint(q);
    } else if (tool != TDrawTool::SpFreeDraw) {
      cad_.newShape_->AddPoint(q);  // further clicks of a multi-click shape
    }
    cad_.pressed_ = true;
  }
  void Move(TPointF p, const QMouseEvent& e) override {
    if (cad_.newShape_) {
      Constrain(p, e.modifiers());
      cad_.currentPoint_ = p;
      if (cad_.shapeTool_ == TDrawTool::SpFreeDraw) cad_.newShape_->AddPoint(p);
      // The shape's measurement text for the press-to-mouse span is shown live in the value label,
      // when one is attached.
      if (cad_.labelValue_)
        cad_.labelValue_->setText(
            QString::fromStdString(cad_.newShape_->GetMeasureText(cad_.pressPoint_, p)));
    }
    cad_.currentPoint_ = p;
  }
  void Release(TPointF p, const QMouseEvent& e, bool wasPressed) override {
    TMyShape* s = cad_.newShape_;
    if (!wasPressed || !s) return;
    Constrain(p, e.modifiers());
    const TDrawTool tool = cad_.shapeTool_;
    // Multi-click shapes stay open after a release.
    if (IsMultiClickTool(tool)) return;  // finished by a right click
    // Arc and sector collect points over several press-release rounds. The first release adds the
    // end point, and the shape finishes once it has 4 points (arc) or 3 points (sector).
    if (tool == TDrawTool::SpArc || tool == TDrawTool::SpSector) {
      if (s->PointCount() == 1) s->AddPoint(p);
      const int needed = tool == TDrawTool::SpArc ? 4 : 3;
      if (s->PointCount() < needed) return;
    } else if (IsBoxTool(tool)) {
      // The press point is kept, and the box is stored as four corners in order: press, (release
      // x, press y), release, (press x, release y).
      const TPointF a = cad_.pressPoint_;
      s->ClearPoints();
      s->AddPoint(a);
      s->AddPoint({p.X, a.Y});
      s->AddPoint(p);
      s->AddPoint({a.X, p.Y});
    } else {
      s->AddPoint(p);
    }
    // The text TextInput leaves becomes Info; it is empty when no handler is set. spKyText also
    // puts it in Caption.
    if (tool == TDrawTool::SpText || tool == TDrawTool::spKyText) {
      std::string text;
      if (cad_.TextInput) cad_.TextInput(text);
      s->Info = text;
      s->Font = cad_.Font;
      if (tool == TDrawTool::spKyText) s->Caption = text;
    }
    cad_.FinishNewShape(s);
  }
  // A right click finishes a shape made of several clicks.
  bool RightPress() override {
    TMyShape* s = cad_.newShape_;
    const TDrawTool tool = cad_.shapeTool_;
    if (!s || !IsMultiClickTool(tool)) return false;
    // A polygon is closed by repeating its first point at the end.
    if (tool == TDrawTool::SpPolygon && !s->Points.empty()) s->Points.push_back(s->Points.front());
    if (tool == TDrawTool::SpPolyBezier) {
      while (s->Points.size() < 4 || (s->Points.size() - 1) % 3 != 0) s->Points.push_back(s->Points.back());
    }
    // With fewer than 2 points nothing is finished and newShape_ stays set. The right click is
    // still consumed.
    if (s->Points.size() >= 2) cad_.FinishNewShape(s);
    cad_.pressed_ = false;
    return true;
  }
  // A shape of several clicks shows its outline between the clicks too.
  void Overlay() override {
    if (!cad_.newShape_) return;
    Feedback();
    // The outline runs from the press to the current point. Since newShape_ stays set between
    // clicks, it shows for multi-click shapes too.
    cad_.newShape_->Drawing(cad_.pressPoint_, cad_.currentPoint_);
  }
  QRect Bounds() const override {
    if (!cad_.newShape_) return {};
    QRect r = NormalRect(cad_.pressPoint_, cad_.currentPoint_);
    // Covers the band from press to mouse and the points already laid, grown by the shape's margin
    // at the zoom plus the feedback pad.
    if (!cad_.newShape_->Points.empty()) r |= cad_.newShape_->ScreenExtent().toAlignedRect();
    const int m = int(cad_.newShape_->DrawMargin() * cad_.zoom_) + Pad();
    return r.adjusted(-m, -m, m, m);
  }

 private:
  // Lines that keep to an axis, and squares and circles with Ctrl.
  void Constrain(TPointF& p, Qt::KeyboardModifiers mods) const {
    const TMyShape* s = cad_.newShape_;
    if (!s) return;
    const TPointF a = cad_.pressPoint_;
    const double dx = p.X - a.X, dy = p.Y - a.Y;
    const bool ctrl = mods & Qt::ControlModifier;
    // A shape that keeps to an axis follows the larger component. A move of (10, 3) from the press
    // keeps X and sets Y back to the press's.
    if (s->CreatesAxisParallel(ctrl)) {
      if (std::abs(dx) >= std::abs(dy))
        p.Y = a.Y;
      else
        p.X = a.X;
    } else if (ctrl && IsBoxTool(cad_.shapeTool_)) {
      // Ctrl with a box tool gives a square: both sides take the longer side and keep their signs,
      // so (20, -8) becomes (20, -20).
      const double side = std::max(std::abs(dx), std::abs(dy));
      p.X = a.X + (dx < 0 ? -side : side);
      p.Y = a.Y + (dy < 0 ? -side : side);
    }
  }
};

// --- linking two shapes by a connector -------------------------------------------------

class TMyCAD::TLinkTool : public TTool {
 public:
  using TTool::TTool;
  void Hover(TPointF p) override {
    TMyShape* found = nullptr;
    int index = -1;
    const double z = cad_.zoom_;
    // Every link point of every shape is scanned, in model units times the zoom. A point within 6
    // pixels of the mouse on both axes becomes the hot one, and a later match overwrites an
    // earlier one.
    for (auto it = cad_.shapeList_.rbegin(); it != cad_.shapeList_.rend(); ++it)
      for (std::size_t k = 0; k < (*it)->LinkPoints.size(); ++k) {
        const TPointF lp = (*it)->LinkPoints[k];
        if (std::abs(lp.X * z - p.X) <= 6 && std::abs(lp.Y * z - p.Y) <= 6) {
          found = *it;
          index = int(k);
        }
      }
    // The overlay is repainted only when the hot point changes, so ordinary mouse moves cost
    // nothing.
    if (found != cad_.hotLinkShape_ || index != cad_.hotLinkPoint_) {
      cad_.hotLinkShape_ = found;
      cad_.hotLinkPoint_ = index;
      cad_.UpdateOverlay();
    }
  }
  void Press(TPointF p, const QMouseEvent&) override {
    TLinkEnds& link = cad_.link_;
    // The link record is reset on each press, so no shape or index from an earlier link carries
    // over.
    link = {};
    // Starting on a hot link point binds the connector to that shape and point. Elsewhere it
    // starts at the free mouse point.
    if (HotPoint()) {
      link.StartShape = cad_.hotLinkShape_;
      link.StartIndex = cad_.hotLinkPoint_;
      link.StartPoint = HotScreenPoint();
    } else {
      link.StartPoint = p;
    }
    link.Path = {link.StartPoint};
    cad_.pressed_ = true;
  }
  void Move(TPointF p, const QMouseEvent&) override {
    cad_.currentPoint_ = p;
    // The preview is an elbow: horizontal from the start to the mouse's X, then vertical to the
    // mouse.
    cad_.link_.Path = {cad_.link_.StartPoint, {p.X, cad_.link_.StartPoint.Y}, p};
  }
  void Release(TPointF p, const QMouseEvent&, bool wasPressed) override {
    if (!wasPressed) return;
    TLinkEnds& link = cad_.link_;
    if (HotPoint()) {
      link.EndShape = cad_.hotLinkShape_;
      link.EndIndex = cad_.hotLinkPoint_;
      link.EndPoint = HotScreenPoint();
    } else {
      link.EndPoint = p;
    }
    link.Path = {link.StartPoint, {link.EndPoint.X, link.StartPoint.Y}, link.EndPoint};
    // The connector is made through the factory. When it gives no shape, the link is dropped.
    if (TMyShape* line = CreateShapeClass(&cad_, "TMyLinkLineShape")) {
      line->BindLink(link);
      // The connector takes the canvas's next id and the current layer before AddShape, and its
      // name comes from that id: id 7 gives Shape7.
      line->ShapeId = cad_.nextShapeId_;
      line->LayerId = cad_.currentLayerId_;
      // The selection is emptied directly, so the new connector becomes the only selected shape.
      // OnShapeAdded is raised after it is listed.
      cad_.selectedList_.clear();
      line->SetName("Shape" + std::to_string(line->ShapeId));
      line->Locked = false;
      cad_.AddShape(line);
      cad_.SelectQuietly(line);
      cad_.RaiseShapeAdded(line);
    }
  }
  void Overlay() override {
    if (HotPoint()) {
      const TPointF lp = HotScreenPoint();
      const double x = Round(lp.X), y = Round(lp.Y);
      Feedback();
      // A square marker about the hot point. Bounds reserves a slightly larger 17-pixel square
      // around it.
      cad_.controlCanvas_.Rectangle(x - 6, y - 6, x + 7, y + 7);
    }
    if (!cad_.pressed_) return;
    Feedback();
    QPolygonF path;
    for (const TPointF& q : cad_.link_.Path) path << QPointF(q.X, q.Y);
    if (path.size() >= 2) cad_.controlCanvas_.Polyline(path);
  }
  QRect Bounds() const override {
    QRect b;
    if (HotPoint()) {
      const TPointF lp = HotScreenPoint();
      b = QRect(int(lp.X) - 8, int(lp.Y) - 8, 17, 17);
    }
    if (!cad_.pressed_) return b;
    const int pad = Pad();
    for (const TPointF& q : cad_.link_.Path)
      b |= QRect(int(q.X) - pad, int(q.Y) - pad, 2 * pad + 1, 2 * pad + 1);
    return b;
  }

 private:
  // The stored index is checked against the shape's current link points, since the shape may have
  // changed since Hover stored it.
  bool HotPoint() const {
    return cad_.hotLinkShape_ && cad_.hotLinkPoint_ >= 0 &&
           cad_.hotLinkPoint_ < int(cad_.hotLinkShape_->LinkPoints.size());
  }
  TPointF HotScreenPoint() const {
    const TPointF lp = cad_.hotLinkShape_->LinkPoints[std::size_t(cad_.hotLinkPoint_)];
    // Link points are in model units and are multiplied by the zoom for the screen.
    return {lp.X * cad_.zoom_, lp.Y * cad_.zoom_};
  }
};

// --- the canvas's side -------------------------------------------------------------------

TMyCAD::TTool* TMyCAD::Tool() {
  // Tools are made on first use, one per state index. A slot left empty, or a state outside the
  // vector, gives nullptr.
  if (tools_.empty()) {
    tools_.resize(7);
    tools_[osLinking] = std::make_unique<TLinkTool>(*this);
    tools_[osCreating] = std::make_unique<TCreateTool>(*this);
    tools_[osSelecting] = std::make_unique<TSelectTool>(*this);
    tools_[osSizing] = std::make_unique<TSizeTool>(*this);
    tools_[osDragging] = std::make_unique<TDragTool>(*this);
    tools_[osRotating] = std::make_unique<TRotateTool>(*this);
  }
  const int s = int(opState_);
  return s >= 0 && s < int(tools_.size()) ? tools_[std::size_t(s)].get() : nullptr;
}

// The const form reuses the lazy creation, which changes only tools_.
const TMyCAD::TTool* TMyCAD::Tool() const { return const_cast<TMyCAD*>(this)->Tool(); }

}  // namespace varuno
