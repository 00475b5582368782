/*
 * Provides the canvas widget that owns the drawing's shapes, keeps them in paint order, selects
 * them by group and paints them through a cached image. Shapes come in through AddShape, or
 * through FinishNewShape when a drawing tool completes one; each gets an id held in idIndex_. They
 * leave through ShapeDestroyed or DeleteShapes, which clear every cached pointer to them.
 * Invalidate marks the geometry dirty. paintEvent then renders only the part of the buffer not yet
 * in valid_: UpdateGeometry recalculates shapes and rebuilds a grid area index, and ShapesMeeting
 * picks the shapes that meet the clip. Mouse events feed the current tool, grid snapping and hover
 * tracking, and selection handles and overlays are drawn over the buffer on every paint.
 */
#include "cad/mycad.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <cstdio>

#include <QCursor>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/prompter.h"
#include "cad/mycad_tools.h"
#include "cad/shapefactory.h"

namespace varuno {

namespace {

// A standard page size in millimetres, width then height, in portrait.
struct PageEntry {
  TPageStyle style;
  int w, h;
};
// Searched in order by PageStyleSize and DerivePageStyle; DerivePageStyle keeps the last entry
// whose size matches.
constexpr PageEntry kPages[] = {
    {TPageStyle::A0, 841, 1189}, {TPageStyle::A1, 594, 841}, {TPageStyle::A2, 420, 594},
    {TPageStyle::A3, 297, 420},  {TPageStyle::A4, 206, 293}, {TPageStyle::A5, 148, 210},
    {TPageStyle::B3, 353, 500},  {TPageStyle::B4, 257, 364}, {TPageStyle::B5, 182, 257},
};

TPointF ToPointF(const QPointF& p) { return {p.x(), p.y()}; }

}  // namespace

// Portrait size of a listed style; a style not in the table, such as CustomerPage, gives a zero
// size.
QSize PageStyleSize(TPageStyle style) {
  for (const PageEntry& e : kPages)
    if (e.style == style) return QSize(e.w, e.h);
  return QSize(0, 0);
}

// ---------------------------------------------------------------------------
// construction

TMyCAD::TMyCAD(QWidget* parent) : QWidget(parent) {
  // Move events arrive without a pressed button, which hover tracking and the coordinate label
  // need.
  setMouseTracking(true);
  // paintEvent covers its whole rect from the buffer, so Qt need not erase the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Font.Name = "宋体";
  Font.Charset = GB2312_CHARSET;
  PageHeadFont = Font;
  PageFootFont = Font;
  // Default text prompt: on cancel it returns false and leaves the text as it was.
  TextInput = [this](std::string& text) {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Input Box"), QStringLiteral("Text:"),
                                            QLineEdit::Normal, QString::fromStdString(text), &ok);
    if (ok) text = s.toStdString();
    return ok;
  };
  // AddShape refuses to run without a layer, so the canvas starts with one, and it becomes the
  // current layer.
  AddLayer("Layer0", true);
  ResizeFromPage();
}

TMyCAD::~TMyCAD() {
  // With destroying_ set, ShapeDestroyed returns at once, so the lists are not edited while the
  // shapes below are deleted.
  destroying_ = true;
  HideHint();
  // Shapes are owned by the canvas and go with it.
  std::vector<TMyShape*> owned;
  owned.swap(components_);
  shapeList_.clear();
  selectedList_.clear();
  for (TMyShape* s : owned) {
    // owner_ is cleared before each delete so the shape no longer points back at this canvas.
    s->owner_ = nullptr;
    delete s;
  }
}

// ---------------------------------------------------------------------------
// page and zoom

QSize TMyCAD::PagePixelSize() const {
  // Millimetres times zoom times ppi, divided by 25.4 mm per inch; e.g. 210 mm at zoom 1 and 96
  // ppi gives 210*96/25.4 ≈ 793.7, rounded to 794 pixels.
  const double ppi = ScreenPPI();
  return QSize(int(Round(pageWidth_ * zoom_ * ppi / 25.4)), int(Round(zoom_ * pageHeight_ * ppi / 25.4)));
}

void TMyCAD::ResizeFromPage() {
  // painting_ is raised during the resize so resizeEvent does not turn the new pixel size back
  // into page millimetres; the old value is restored because this can run during a paint.
  const bool was = painting_;
  painting_ = true;
  resize(PagePixelSize());
  painting_ = was;
  Invalidate();
}

void TMyCAD::SetZoom(double zoom) {
  // Written as !(zoom > 0) so NaN is rejected along with zero and negatives.
  if (!(zoom > 0)) return;
  zoom_ = zoom;
  ResizeFromPage();
}

void TMyCAD::DerivePageStyle() {
  // The table holds portrait sizes, so in landscape width and height are swapped back before
  // matching; with no match the style stays CustomerPage.
  const unsigned w = orientation_ == TPrinterOrientation::poLandscape ? pageHeight_ : pageWidth_;
  const unsigned h = orientation_ == TPrinterOrientation::poLandscape ? pageWidth_ : pageHeight_;
  pageStyle_ = TPageStyle::CustomerPage;
  for (const PageEntry& e : kPages)
    if (unsigned(e.w) == w && unsigned(e.h) == h) pageStyle_ = e.style;
}

void TMyCAD::SetPageWidth(unsigned mm) {
  pageWidth_ = mm;
  DerivePageStyle();
  ResizeFromPage();
}

void TMyCAD::SetPageHeight(unsigned mm) {
  pageHeight_ = mm;
  DerivePageStyle();
  ResizeFromPage();
}

void TMyCAD::SetPageStyle(TPageStyle style) {
  pageStyle_ = style;
  // CustomerPage keeps the current width and height.
  if (style == TPageStyle::CustomerPage) return;
  const QSize s = PageStyleSize(style);
  const bool land = orientation_ == TPrinterOrientation::poLandscape;
  pageWidth_ = unsigned(land ? s.height() : s.width());
  pageHeight_ = unsigned(land ? s.width() : s.height());
  ResizeFromPage();
}

void TMyCAD::SetPageOrientation(TPrinterOrientation orientation) {
  // Only a real change swaps the sides; setting the same orientation twice would otherwise swap
  // them back.
  if (orientation == orientation_) return;
  orientation_ = orientation;
  std::swap(pageWidth_, pageHeight_);
  ResizeFromPage();
}

void TMyCAD::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizes started by ResizeFromPage are ignored here.
  if (painting_) return;
  Invalidate();
  // A size the canvas gave itself (delivered late, e.g. when first shown)
  // leaves the page alone, so that rounding cannot drift the page size.
  if (size() == PagePixelSize()) return;
  const double ppi = ScreenPPI();
  // A size set from outside is turned back into millimetres: pixels × 25.4 / (ppi × zoom), and the
  // style is derived again.
  pageHeight_ = unsigned(Round(height() * 25.4 / (ppi * zoom_)));
  pageWidth_ = unsigned(Round(width() * 25.4 / (ppi * zoom_)));
  DerivePageStyle();
}

void TMyCAD::SetTheUNIT(TUnits unit) {
  unit_ = unit;
  Invalidate();
}

// ---------------------------------------------------------------------------
// simple properties

void TMyCAD::SetGridShow(bool on) {
  gridShow_ = on;
  Invalidate();
}
void TMyCAD::SetGridType(TGridType type) {
  gridType_ = type;
  Invalidate();
}
void TMyCAD::SetGridWidth(int pixels) {
  // Grid sizes are divisors in PaintBackground and SnapToGrid, so zero or negative values are
  // refused and the old size kept.
  if (pixels <= 0) return;
  gridWidth_ = pixels;
  Invalidate();
}
void TMyCAD::SetGridHeight(int pixels) {
  if (pixels <= 0) return;
  gridHeight_ = pixels;
  Invalidate();
}
// Snap distance must lie in 0..255 and may not exceed both grid sizes; a refused value leaves the
// old one.
void TMyCAD::SetSnapPixels(int pixels) {
  if (pixels < 0 || pixels > 255) return;
  if (pixels > gridWidth_ && pixels > gridHeight_) return;
  snapPixels_ = pixels;
}
void TMyCAD::SetColorOfBackGround(TColor color) {
  background_ = color;
  Invalidate();
}
void TMyCAD::SetBkBitmap(const QImage& image) {
  bkBitmap_ = image;
  Invalidate();
}
void TMyCAD::SetBkBitmapMode(TBkBitmapMode mode) {
  bkMode_ = mode;
  Invalidate();
}
void TMyCAD::SetArrowAngle(int degrees) {
  if (degrees >= 0 && degrees <= 359) arrowAngle_ = degrees;
}
void TMyCAD::SetArrowLength(int length) {
  if (length >= 10 && length <= 80) arrowLength_ = std::uint8_t(length);
}

void TMyCAD::SetShapeTool(TDrawTool tool) {
  shapeTool_ = tool;
  // An unfinished shape is deleted only if it never reached the canvas; one already added stays
  // owned by it.
  if (newShape_) {
    // A shape left unfinished by the previous tool is dropped.
    TMyShape* s = newShape_;
    newShape_ = nullptr;
    if (!s->inCanvas_) delete s;
  }
  // Linking, selecting, rotating and closed each have their own state; every other tool is a
  // drawing tool and maps to osCreating.
  switch (tool) {
    case TDrawTool::SpLinking:
      opState_ = osLinking;
      break;
    case TDrawTool::SpSelecting:
      opState_ = osSelecting;
      break;
    case TDrawTool::SpRotating:
      opState_ = osRotating;
      break;
    case TDrawTool::SpClose:
      opState_ = osClosed;
      break;
    default:
      opState_ = osCreating;
      break;
  }
}

// Maps control coordinates to the XY shown in the label: Mode1 counts Y from the bottom, Mode2
// both axes from the far edges, Mode3 X from the right; e.g. with height 500, Mode1 turns (10,40)
// into (10,460).
TPointF TMyCAD::ToXY(TPointF p) const {
  switch (XYMode) {
    case TXYMode::Mode0:
      return p;
    case TXYMode::Mode1:
      return {p.X, height() - p.Y};
    case TXYMode::Mode2:
      return {width() - p.X, height() - p.Y};
    case TXYMode::Mode3:
      return {width() - p.X, p.Y};
  }
  return p;
}

// ---------------------------------------------------------------------------
// layers

int TMyCAD::AddLayer(const std::string& name, bool visible) {
  // A duplicate name gives -1 and adds nothing; ids come from a counter that only grows, so they
  // are never reused, and the new layer becomes current.
  for (const LayerRec& l : layers_)
    if (l.Name == name) return -1;
  const int id = nextLayerId_++;
  layers_.push_back({name, id, visible});
  currentLayerId_ = id;
  if (OnNewLayer) OnNewLayer(id, name, visible);
  return id;
}

// An unknown layer id counts as hidden, so shapes on it are not drawn.
bool TMyCAD::IsLayerVisible(int layerId) const {
  for (const LayerRec& l : layers_)
    if (l.Id == layerId) return l.Visible;
  return false;
}

bool TMyCAD::SetLayerVisible(int layerId, bool visible) {
  for (LayerRec& l : layers_)
    if (l.Id == layerId) {
      l.Visible = visible;
      Invalidate();
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// shapes

void TMyCAD::AdoptShape(TMyShape* shape) { components_.push_back(shape); }

bool TMyCAD::AddShape(TMyShape* shape) {
  // Null, or a shape already on the canvas, is refused with false.
  if (!shape || shape->inCanvas_) return false;
  if (layers_.empty()) {
    ShowWarning("Error!There is\tno Layer!");
    std::abort();
  }
  // A shape owned by another canvas is first dropped from it; a shape already owned here, e.g.
  // through AdoptShape, is not pushed into components_ twice.
  if (shape->owner_ != this) {
    if (shape->owner_) shape->owner_->ShapeDestroyed(shape);
    shape->owner_ = this;
    components_.push_back(shape);
  }
  // An existing id is kept; nextShapeId_ stays above every id added, e.g. adding id 40 while the
  // counter is 12 makes it 41. FindShapeById relies on this bound.
  if (shape->ShapeId < 0) shape->ShapeId = nextShapeId_;
  nextShapeId_ = std::max(nextShapeId_, shape->ShapeId + 1);
  // Shapes draw selection handles on controlCanvas_, the surface paintEvent attaches to the
  // widget.
  shape->Canvas = &controlCanvas_;
  shape->inCanvas_ = true;
  shapeList_.push_back(shape);
  Index(shape, shape->ShapeId);
  Invalidate();
  return true;
}

void TMyCAD::ShapeDestroyed(TMyShape* shape) {
  auto drop = [shape](std::vector<TMyShape*>& v) {
    v.erase(std::remove(v.begin(), v.end(), shape), v.end());
  };
  // During the destructor or ClearShapes the caller clears the lists itself.
  if (destroying_) return;
  drop(components_);
  if (shape->inCanvas_) {
    // Most deletions take recently added shapes: search from the end.
    const auto it = std::find(shapeList_.rbegin(), shapeList_.rend(), shape);
    // std::next(it).base() turns the reverse iterator into the forward iterator of the same
    // element.
    if (it != shapeList_.rend()) shapeList_.erase(std::next(it).base());
    shape->inCanvas_ = false;
  }
  drop(selectedList_);
  Unindex(shape);
  if (hotShape_ == shape) hotShape_ = nullptr;
  if (newShape_ == shape) newShape_ = nullptr;
  // Every cached pointer to the shape is cleared so none is left dangling.
  if (hotLinkShape_ == shape) {
    hotLinkShape_ = nullptr;
    hotLinkPoint_ = -1;
  }
  if (link_.StartShape == shape) link_.StartShape = nullptr;
  if (link_.EndShape == shape) link_.EndShape = nullptr;
  Invalidate();
}

// The index maps an id to a shape of the list; every entry is removed when
// its shape goes, so the pointers in it are always live. An id changed after
// the shape was added is found by a scan and indexed anew.
void TMyCAD::Index(TMyShape* shape, int id) const {
  // The old entry goes first so a shape is listed under one id only.
  Unindex(shape);
  idIndex_[id] = shape;
  shape->indexedId_ = id;
}

void TMyCAD::Unindex(TMyShape* shape) const {
  const auto it = idIndex_.find(shape->indexedId_);
  // The entry is erased only while it still points at this shape; another shape may have taken the
  // id since.
  if (it != idIndex_.end() && it->second == shape) idIndex_.erase(it);
  shape->indexedId_ = -1;
}

TMyShape* TMyCAD::FindShapeById(int id) const {
  // Ids outside [0, nextShapeId_) can belong to no added shape.
  if (id < 0 || id >= nextShapeId_) return nullptr;
  const auto it = idIndex_.find(id);
  // The ShapeId check catches an id changed after indexing; then a linear scan finds the shape and
  // indexes it again.
  if (it != idIndex_.end() && it->second->ShapeId == id) return it->second;
  for (TMyShape* s : shapeList_)
    if (s->ShapeId == id) {
      Index(s, id);
      return s;
    }
  return nullptr;
}

TMyShape* TMyCAD::GroupHead(TMyShape* shape) const {
  if (!shape) return nullptr;
  TMyShape* head = shape;
  // Walks PrevId links back to the first member; the guard caps the steps at the list size plus
  // one so a cycle ends, and a missing id stops at the last shape found.
  for (std::size_t guard = 0; head->PrevId >= 0 && guard <= shapeList_.size(); ++guard) {
    TMyShape* prev = FindShapeById(head->PrevId);
    if (!prev || prev == shape) break;
    head = prev;
  }
  return head;
}

std::vector<TMyShape*> TMyCAD::GroupMembers(TMyShape* head) const {
  std::vector<TMyShape*> members;
  if (!head) return members;
  members.push_back(head);
  // Follows NextId links; a missing id or a shape already taken stops the walk, so a cyclic chain
  // does not loop.
  for (int id = head->NextId; id >= 0;) {
    TMyShape* s = FindShapeById(id);
    if (!s || std::find(members.begin(), members.end(), s) != members.end()) break;
    members.push_back(s);
    id = s->NextId;
  }
  return members;
}

bool TMyCAD::DeleteShapeById(int id) {
  TMyShape* shape = FindShapeById(id);
  if (!shape) return false;
  TMyShape* head = GroupHead(shape);
  const std::vector<TMyShape*> members = GroupMembers(head);
  // Fires once for the group, with its head, before any member is deleted, so the handler still
  // sees live shapes.
  if (OnShapeDeleted) OnShapeDeleted(head->ShapeId, head->LayerId, head);
  for (TMyShape* s : members) delete s;
  selectedList_.clear();
  newShape_ = nullptr;
  Invalidate();
  return true;
}

void TMyCAD::DeleteShapes(const std::vector<TMyShape*>& shapes) {
  // doomed keeps each shape once even when several given shapes belong to one group; order keeps
  // the sequence they are deleted in.
  std::unordered_set<TMyShape*> doomed;
  std::vector<TMyShape*> order;
  for (TMyShape* s : shapes) {
    // Null shapes, shapes of another canvas and shapes already taken are skipped, and a group
    // whose head is taken is notified only once.
    if (!s || s->owner_ != this || doomed.count(s)) continue;
    TMyShape* head = GroupHead(s);
    if (doomed.count(head)) continue;
    if (OnShapeDeleted) OnShapeDeleted(head->ShapeId, head->LayerId, head);
    for (TMyShape* m : GroupMembers(head))
      if (doomed.insert(m).second) order.push_back(m);
  }
  if (order.empty()) return;
  // Each list is filtered once for all doomed shapes, rather than once per shape.
  auto drop = [&doomed](std::vector<TMyShape*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&doomed](TMyShape* s) { return doomed.count(s) > 0; }),
            v.end());
  };
  drop(components_);
  drop(shapeList_);
  selectedList_.clear();
  newShape_ = nullptr;
  if (doomed.count(hotShape_)) hotShape_ = nullptr;
  if (doomed.count(hotLinkShape_)) {
    hotLinkShape_ = nullptr;
    hotLinkPoint_ = -1;
  }
  if (doomed.count(link_.StartShape)) link_.StartShape = nullptr;
  if (doomed.count(link_.EndShape)) link_.EndShape = nullptr;
  // Unindexed while still live, and owner_ cleared before delete so the shape no longer refers to
  // this canvas.
  for (TMyShape* m : order) {
    Unindex(m);
    m->inCanvas_ = false;
    m->owner_ = nullptr;
    delete m;
  }
  Invalidate();
}

void TMyCAD::ClearShapes() {
  // A copy is walked while destroying_ keeps ShapeDestroyed from editing the lists; they are
  // cleared in one go afterwards.
  std::vector<TMyShape*> owned = components_;
  destroying_ = true;
  for (TMyShape* s : owned) {
    s->owner_ = nullptr;
    delete s;
  }
  destroying_ = false;
  components_.clear();
  shapeList_.clear();
  selectedList_.clear();
  idIndex_.clear();
  hotShape_ = newShape_ = hotLinkShape_ = nullptr;
  link_ = {};
  Invalidate();
}

// ---------------------------------------------------------------------------
// selection

bool TMyCAD::IsSelected(const TMyShape* shape) const {
  return std::find(selectedList_.begin(), selectedList_.end(), shape) != selectedList_.end();
}

void TMyCAD::RaiseShapeSelected(TMyShape* shape) {
  if (!OnShapeSelected) return;
  // The previous selection is the front of the list, or ids of -1 with null when nothing was
  // selected; callers raise this before the selection changes.
  TMyShape* last = selectedList_.empty() ? nullptr : selectedList_.front();
  OnShapeSelected(last ? last->ShapeId : -1, last, last ? last->LayerId : -1, shape->ShapeId, shape,
                  shape->LayerId);
}

void TMyCAD::SelectQuietly(TMyShape* shape) {
  // The selection holds group heads only, here exactly one.
  selectedList_.assign(1, GroupHead(shape));
  update();
}

bool TMyCAD::SelectShapeById(int id) {
  TMyShape* shape = FindShapeById(id);
  if (!shape) return false;
  TMyShape* head = GroupHead(shape);
  // Raised before the selection changes so the handler is given the old and the new shape.
  RaiseShapeSelected(head);
  SelectQuietly(head);
  return true;
}

void TMyCAD::ClearSelection() {
  selectedList_.clear();
  update();
}

void TMyCAD::SelectAll() {
  selectedList_.clear();
  std::unordered_set<TMyShape*> taken;
  // Each group enters the selection once, through its head.
  for (TMyShape* s : shapeList_) {
    TMyShape* head = GroupHead(s);
    if (taken.insert(head).second) selectedList_.push_back(head);
  }
  update();
}

TMyShape* TMyCAD::SelectedShape() const {
  // Null and -1 unless exactly one group is selected.
  return selectedList_.size() == 1 ? selectedList_.front() : nullptr;
}

int TMyCAD::SelectedShapeId() const {
  return selectedList_.size() == 1 ? selectedList_.front()->ShapeId : -1;
}

// Members of the selected groups move to the start of shapeList_, keeping their order, so they
// paint first and lie under the rest.
void TMyCAD::SendToBack() {
  std::vector<TMyShape*> moving;
  for (TMyShape* head : selectedList_)
    for (TMyShape* m : GroupMembers(head)) moving.push_back(m);
  std::vector<TMyShape*> rest;
  std::vector<TMyShape*> front;
  for (TMyShape* s : shapeList_)
    (std::find(moving.begin(), moving.end(), s) != moving.end() ? front : rest).push_back(s);
  front.insert(front.end(), rest.begin(), rest.end());
  shapeList_.swap(front);
  Invalidate();
}

// Members of the selected groups move to the end of shapeList_, so they paint last and TopmostHit
// finds them first.
void TMyCAD::BringToFront() {
  std::vector<TMyShape*> moving;
  for (TMyShape* head : selectedList_)
    for (TMyShape* m : GroupMembers(head)) moving.push_back(m);
  std::vector<TMyShape*> back;
  std::vector<TMyShape*> rest;
  for (TMyShape* s : shapeList_)
    (std::find(moving.begin(), moving.end(), s) != moving.end() ? back : rest).push_back(s);
  rest.insert(rest.end(), back.begin(), back.end());
  shapeList_.swap(rest);
  Invalidate();
}

// Moved shapes end up last, in the order given by the argument; shapes not in the list are
// ignored.
void TMyCAD::MoveShapesToFront(const std::vector<TMyShape*>& shapes) {
  if (shapes.empty()) return;
  std::unordered_set<const TMyShape*> moving(shapes.begin(), shapes.end());
  std::unordered_set<const TMyShape*> present(shapeList_.begin(), shapeList_.end());
  std::vector<TMyShape*> order;
  order.reserve(shapeList_.size());
  for (TMyShape* s : shapeList_)
    if (!moving.count(s)) order.push_back(s);
  for (TMyShape* s : shapes)
    if (present.count(s)) order.push_back(s);
  shapeList_.swap(order);
  Invalidate();
}

// Moved shapes come first, in the order given by the argument; shapes not in the list are ignored.
void TMyCAD::MoveShapesToBack(const std::vector<TMyShape*>& shapes) {
  if (shapes.empty()) return;
  std::unordered_set<const TMyShape*> moving(shapes.begin(), shapes.end());
  std::unordered_set<const TMyShape*> present(shapeList_.begin(), shapeList_.end());
  std::vector<TMyShape*> order;
  order.reserve(shapeList_.size());
  for (TMyShape* s : shapes)
    if (present.count(s)) order.push_back(s);
  for (TMyShape* s : shapeList_)
    if (!moving.count(s)) order.push_back(s);
  shapeList_.swap(order);
  Invalidate();
}

void TMyCAD::RaiseShapeAdded(TMyShape* shape) {
  if (OnShapeAdded) OnShapeAdded(shape->LayerId, shape->ShapeId, shape->Name(), shape, ShapeCount());
}

// ---------------------------------------------------------------------------
// painting

void TMyCAD::Invalidate() {
  // Dirty geometry plus an empty valid_ makes the next paint recalculate every shape and re-render
  // the whole buffer; Repaint only re-renders, at once, and the rect form re-renders just that
  // area.
  geometryDirty_ = true;
  valid_ = QRegion();
  update();
}

void TMyCAD::Repaint() {
  valid_ = QRegion();
  repaint();
}

void TMyCAD::Invalidate(const QRect& rect) {
  valid_ -= rect;
  update(rect);
}

void TMyCAD::LayoutCmbShapes() {
  // A group head is a member with no previous link and a next one; its layout places the rest of
  // the group.
  for (TMyShape* s : shapeList_)
    if (s->IsGroupMember && s->PrevId < 0 && s->NextId >= 0) s->LayoutGroupMembers();
}

void TMyCAD::CreateCmbShapeMembers(TMyShape* combined) { combined->CreateGroupMembers(); }

void TMyCAD::DrawShapes(TDrawSurface& target, const QRect& clip) {
  DrawShapesFiltered(target, clip, nullptr);
}

void TMyCAD::RecalculateShape(TMyShape* shape) {
  ++recalculations_;
  shape->Recalculate();
  // The stamp marks the shape as worked out for the current geometry pass, which BuildAreaIndex
  // and DrawShapesFiltered check.
  shape->geometryStamp_ = geometryStamp_;
}

namespace {
// How far a shape's drawing may reach on the control, at the zoom.
QRectF DrawReach(const TMyShape* s, double zoom) {
  // Screen extent widened by the drawing margin and pen width, both scaled by the zoom.
  const double m = s->DrawMargin() * zoom + s->Pen.Width * zoom;
  return s->ScreenExtent().adjusted(-m, -m, m, m);
}
// The same reach in model units (zoom 1, no draw offset): what the area
// index holds, so that it stays right at every zoom.
QRectF ModelReach(const TMyShape* s) {
  const double m = s->DrawMargin() + s->Pen.Width;
  const TPointF a = s->MinCorner(), b = s->MaxCorner();
  return QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).adjusted(-m, -m, m, m);
}
}  // namespace

// Builds a bucket grid: counts per cell, prefix sums into cellStart_, then cellItems_ filled cell
// by cell. E.g. a 2000×1500 control at zoom 1 gives cells of max(256, ceil(sqrt(3000000/65536))=7)
// = 256, with 8 columns and 6 rows.
void TMyCAD::BuildAreaIndex() {
  const std::size_t n = shapeList_.size();
  unplaced_.clear();
  // The grid covers the control in model units: cells of at least 256
  // pixels at zoom 1, and no more than about 64K of them. Reaches past the
  // grid fall into its edge cells, and so do queries, so the grid need not
  // follow later changes of the control's size.
  const double z = zoom_ > 0 ? zoom_ : 1;
  const double mw = std::max(1.0, width() / z), mh = std::max(1.0, height() / z);
  cellSize_ = std::max(256, int(std::ceil(std::sqrt(mw * mh / 65536.0))));
  cellCols_ = std::max(1, int(mw / cellSize_) + 1);
  cellRows_ = std::max(1, int(mh / cellSize_) + 1);
  const std::size_t cells = std::size_t(cellCols_) * std::size_t(cellRows_);
  struct Span {
    int c0, c1, r0, r1;
  };
  // Spans start empty (c1 < c0), so shapes left unplaced add nothing in the fill loop.
  std::vector<Span> spans(n, Span{0, -1, 0, -1});
  // Counts are shifted up one slot so the prefix sums below land straight in cellStart_.
  std::vector<int> count(cells + 1, 0);
  auto cellOf = [this](double v, int limit) {
    const double c = std::floor(v / cellSize_);
    return int(std::clamp(c, 0.0, double(limit - 1)));
  };
  for (std::size_t i = 0; i < n; ++i) {
    TMyShape* s = shapeList_[i];
    // Shapes whose points follow the zoom are visited by every pass, and
    // worked out again at each new zoom.
    if (!s->Visible || s->Points.empty() || s->geometryStamp_ != geometryStamp_ || !s->ZoomFreeGeometry()) {
      unplaced_.push_back(int(i));
      continue;
    }
    const QRectF b = ModelReach(s).normalized();
    if (!std::isfinite(b.left()) || !std::isfinite(b.right()) || !std::isfinite(b.top()) ||
        !std::isfinite(b.bottom())) {
      unplaced_.push_back(int(i));
      continue;
    }
    Span sp{cellOf(b.left(), cellCols_), cellOf(b.right(), cellCols_), cellOf(b.top(), cellRows_),
            cellOf(b.bottom(), cellRows_)};
    // A shape over more than 64 cells is not spread through the grid; it goes to unplaced_, which
    // every query returns.
    if (std::size_t(sp.c1 - sp.c0 + 1) * std::size_t(sp.r1 - sp.r0 + 1) > 64) {
      unplaced_.push_back(int(i));
      continue;
    }
    spans[i] = sp;
    for (int r = sp.r0; r <= sp.r1; ++r)
      for (int c = sp.c0; c <= sp.c1; ++c) ++count[std::size_t(r) * cellCols_ + c + 1];
  }
  // Cell c owns cellItems_[cellStart_[c] .. cellStart_[c+1]); fill holds a write cursor per cell,
  // starting at that cell's start.
  cellStart_.assign(cells + 1, 0);
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] = cellStart_[c] + count[c + 1];
  cellItems_.assign(std::size_t(cellStart_[cells]), 0);
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Span& sp = spans[i];
    for (int r = sp.r0; r <= sp.r1; ++r)
      for (int c = sp.c0; c <= sp.c1; ++c) cellItems_[std::size_t(fill[std::size_t(r) * cellCols_ + c]++)] = int(i);
  }
  // seen_ holds a query stamp per shape so a shape in several cells is returned once.
  seen_.assign(n, 0);
  seenStamp_ = 0;
  // indexedCount_ lets UpdateGeometry notice that shapes were added or removed since the build.
  indexedCount_ = n;
  indexed_ = true;
}

void TMyCAD::ShapesMeeting(const QRectF& area, std::vector<int>& out) {
  out.clear();
  // A new stamp stands for clearing seen_; only when the stamp would overflow is the array cleared
  // and counting restarted.
  if (++seenStamp_ == INT32_MAX) {
    std::fill(seen_.begin(), seen_.end(), 0);
    seenStamp_ = 1;
  }
  auto cellOf = [this](double v, int limit) {
    const double c = std::floor(v / cellSize_);
    return int(std::clamp(c, 0.0, double(limit - 1)));
  };
  // The index is in model units; the area is on the control.
  const double z = zoom_ > 0 ? zoom_ : 1;
  const QRectF screen = area.normalized();
  // Screen area divided by the zoom gives model units; cell numbers are clamped, so areas beyond
  // the grid query its edge cells.
  const QRectF b(screen.topLeft() / z, screen.bottomRight() / z);
  const int c0 = cellOf(b.left(), cellCols_), c1 = cellOf(b.right(), cellCols_);
  const int r0 = cellOf(b.top(), cellRows_), r1 = cellOf(b.bottom(), cellRows_);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const std::size_t cell = std::size_t(r) * cellCols_ + c;
      for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const int i = cellItems_[std::size_t(k)];
        if (seen_[std::size_t(i)] == seenStamp_) continue;
        seen_[std::size_t(i)] = seenStamp_;
        out.push_back(i);
      }
    }
  // Painted in the order of the shape list.
  std::sort(out.begin(), out.end());
  const std::size_t placed = out.size();
  out.insert(out.end(), unplaced_.begin(), unplaced_.end());
  // Both parts are ascending and disjoint, since unplaced shapes fill no cell, so the merge yields
  // one list in paint order.
  std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(placed), out.end());
}

void TMyCAD::DrawShapesFiltered(TDrawSurface& target, const QRect& clip, const std::vector<int>* layers) {
  ++shapePasses_;
  UpdateGeometry();
  // The offsets shift each shape so the clip's top-left lands at the surface origin, matching
  // RenderArea's translation.
  const int ox = -clip.left(), oy = -clip.top();
  const QRectF area(clip);
  std::vector<int> candidates;
  ShapesMeeting(area, candidates);
  int lastLayer = INT32_MIN;
  bool lastShown = false;
  // The clip's top-left becomes the surface's origin: what lies outside
  // the clip's size is not shown.
  const QRectF savedVisible = target.VisibleArea;
  target.VisibleArea = QRectF(0, 0, clip.width(), clip.height());
  for (int i : candidates) {
    TMyShape* s = shapeList_[std::size_t(i)];
    // Visibility is looked up only when the layer changes between candidates; a given layer list
    // replaces the canvas's own visibility.
    if (s->LayerId != lastLayer) {
      lastLayer = s->LayerId;
      lastShown = layers ? std::find(layers->begin(), layers->end(), lastLayer) != layers->end()
                         : IsLayerVisible(lastLayer);
    }
    if (!lastShown || !s->Visible) continue;
    // A shape shown since the geometry was worked out gets its points now.
    if (s->geometryStamp_ != geometryStamp_) RecalculateShape(s);
    // Shapes with no points are always drawn; others only if their reach meets the clip.
    if (!s->Points.empty() && !DrawReach(s, zoom_).intersects(area)) continue;
    ++draws_;
    s->DrawOffsetX = ox;
    s->DrawOffsetY = oy;
    s->Draw(target);
    // The offsets are reset so hit tests and DrawHot work in plain control coordinates.
    s->DrawOffsetX = s->DrawOffsetY = 0;
  }
  target.VisibleArea = savedVisible;
}

void TMyCAD::PaintBackground(QPainter& p, const QRect& area, const QSize& page) {
  // The painter is already translated so the area's top-left is at the origin; origin places
  // page-fixed pictures back where they belong.
  p.fillRect(QRect(QPoint(0, 0), area.size()), ToQColor(background_));
  const QPoint origin(-area.left(), -area.top());
  if (!bkBitmap_.isNull()) {
    switch (bkMode_) {
      case TBkBitmapMode::LeftTop:
        p.drawImage(origin, bkBitmap_);
        break;
      case TBkBitmapMode::Center:
        p.drawImage(
            origin + QPoint((page.width() - bkBitmap_.width()) / 2, (page.height() - bkBitmap_.height()) / 2),
            bkBitmap_);
        break;
      case TBkBitmapMode::Stretch:
        p.drawImage(QRect(origin, page), bkBitmap_);
        break;
      // Tiles start at the tile boundary at or before the area; e.g. with tiles 100 wide and
      // area.left 250, x starts at 200.
      case TBkBitmapMode::Tiled: {
        const int bw = bkBitmap_.width(), bh = bkBitmap_.height();
        // Only the tiles meeting the area.
        for (int y = (area.top() / bh) * bh; y < std::min(page.height(), area.bottom() + 1); y += bh)
          for (int x = (area.left() / bw) * bw; x < std::min(page.width(), area.right() + 1); x += bw)
            p.drawImage(origin + QPoint(x, y), bkBitmap_);
        break;
      }
    }
  }
  if (gridShow_ && gridType_ != TGridType::gNone) {
    // Grid positions are control coordinates, so that partial repaints
    // line up with each other.
    const int x0 = -(area.left() % gridWidth_), y0 = -(area.top() % gridHeight_);
    if (gridType_ == TGridType::gLine) {
      p.setPen(QPen(ToQColor(clSilver), 1));
      for (int x = x0; x < area.width(); x += gridWidth_) p.drawLine(x, 0, x, area.height());
      for (int y = y0; y < area.height(); y += gridHeight_) p.drawLine(0, y, area.width(), y);
    } else {
      p.setPen(QPen(Qt::black, 1));
      for (int y = y0; y < area.height(); y += gridHeight_)
        for (int x = x0; x < area.width(); x += gridWidth_) p.drawPoint(x, y);
    }
  }
}

void TMyCAD::RenderArea(const QRect& area) {
  QPainter p(&paintBuffer_);
  // Draws the area at its place inside the buffer, which covers cacheRect_.
  p.translate(area.topLeft() - cacheRect_.topLeft());
  p.setClipRect(QRect(QPoint(0, 0), area.size()));
  PaintBackground(p, area, size());
  TDrawSurface surface(&p);
  surface.BackgroundColor = background_;
  DrawShapes(surface, area);
}

void TMyCAD::paintEvent(QPaintEvent* event) {
  // Guards against re-entry; the flag also keeps resizeEvent from reacting during the paint.
  if (painting_) return;
  painting_ = true;
  const QRect r = event->rect() & rect();

  // The cache covers the visible part of the control.
  QRect want = visibleRegion().boundingRect() | r;
  want &= rect();
  // The buffer follows the visible rect; on a change the overlapping pixels are copied over and
  // valid_ is cut down to them.
  if (want != cacheRect_ || paintBuffer_.isNull()) {
    QImage old = paintBuffer_;
    const QRect oldRect = cacheRect_;
    paintBuffer_ = QImage(want.size(), QImage::Format_RGB32);
    const int dpm = int(Round(ScreenPPI() / 0.0254));
    paintBuffer_.setDotsPerMeterX(dpm);
    paintBuffer_.setDotsPerMeterY(dpm);
    cacheRect_ = want;
    const QRect keep = oldRect & want;
    if (!old.isNull() && !keep.isEmpty()) {
      QPainter cp(&paintBuffer_);
      // Source mode copies the old pixels exactly instead of blending them.
      cp.setCompositionMode(QPainter::CompositionMode_Source);
      cp.drawImage(keep.topLeft() - want.topLeft(), old, keep.translated(-oldRect.topLeft()));
      valid_ &= keep;
    } else {
      valid_ = QRegion();
    }
  }
  // Only the bounding rect of what is not yet valid is rendered, and then counted as valid.
  const QRegion need = QRegion(r) - valid_;
  if (!need.isEmpty()) {
    const QRect b = need.boundingRect();
    RenderArea(b);
    valid_ += b;
  }

  QPainter p(this);
  p.drawImage(r.topLeft(), paintBuffer_, r.translated(-cacheRect_.topLeft()));

  // Selection handles and overlays are drawn straight on the widget each paint, never into the
  // buffer, so they can change without re-rendering shapes.
  controlCanvas_.Attach(&p);
  controlCanvas_.BackgroundColor = background_;
  for (TMyShape* s : selectedList_)
    if (IsLayerVisible(s->LayerId) && s->Visible) s->DrawHot();
  DrawOverlay(p);
  controlCanvas_.Detach();
  p.end();

  if (OnPaint) OnPaint();
  painting_ = false;
}

TPointF TMyCAD::ApplyDragMode(TPointF p) const {
  // A horizontal drag keeps the press point's Y, a vertical one its X.
  if (DragMode == TDragShapeMode::dgHorz) p.Y = pressPoint_.Y;
  if (DragMode == TDragShapeMode::dgVert) p.X = pressPoint_.X;
  return p;
}

void TMyCAD::DrawOverlay(QPainter& p) {
  (void)p;
  if (TTool* tool = Tool()) tool->Overlay();
  if (overlay_) overlay_->PaintOverlay(controlCanvas_);
}

QRect TMyCAD::OverlayBounds() const {
  QRect b;
  if (const TTool* tool = Tool()) b = tool->Bounds();
  if (overlay_) b |= overlay_->OverlayRect();
  return b;
}

void TMyCAD::UpdateOverlay() {
  const QRect now = OverlayBounds();
  // Old and new bounds are repainted together so the previous overlay is wiped.
  const QRect dirty = now | overlayRect_;
  overlayRect_ = now;
  if (!dirty.isEmpty()) update(dirty);
}

// ---------------------------------------------------------------------------
// hit testing and hover

TMyShape* TMyCAD::TopmostHit(TPointF p) const {
  // Walks from the end: the shape painted last lies on top.
  for (auto it = shapeList_.rbegin(); it != shapeList_.rend(); ++it)
    if ((*it)->Visible && (*it)->HitTest(p)) return *it;
  return nullptr;
}

bool TMyCAD::HitsSelection(TPointF p) const {
  for (TMyShape* head : selectedList_)
    for (TMyShape* m : GroupMembers(head))
      if (m->Visible && m->HitTest(p)) return true;
  return false;
}

QWidget* TMyCAD::HintWindow() const {
  return hintWindow_ && hintWindow_->isVisible() ? hintWindow_.get() : nullptr;
}

void TMyCAD::ShowHint(const std::string& text, QPoint at) {
  if (!hintWindow_) {
    // Made once on first use as a parentless tooltip window, owned through hintWindow_.
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setWordWrap(true);
    label->setMaximumWidth(200);
    label->setMargin(2);
    hintWindow_.reset(label);
  }
  auto* label = static_cast<QLabel*>(hintWindow_.get());
  label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid black; }")
                           .arg(ToQColor(HintColor).name()));
  label->setText(QString::fromStdString(text));
  label->adjustSize();
  // Placed below and to the right of the pointer.
  label->move(mapToGlobal(at) + QPoint(12, 16));
  label->show();
}

void TMyCAD::HideHint() {
  if (hintWindow_) hintWindow_->hide();
}

void TMyCAD::TrackHover(TPointF p) {
  // A hot shape no longer under the pointer, or hidden, gets its leave event first.
  if (hotShape_ && !(hotShape_->Visible && hotShape_->HitTest(p))) {
    TMyShape* left = hotShape_;
    hotShape_ = nullptr;
    HideHint();
    if (OnMouseLeaveShape) OnMouseLeaveShape(left->ShapeId, left->LayerId, left);
  }
  TMyShape* top = TopmostHit(p);
  // The same shape stays hot: no events fire.
  if (top == hotShape_) return;
  if (hotShape_) {
    // Another shape on top takes over: the old one is left first.
    TMyShape* left = hotShape_;
    hotShape_ = nullptr;
    HideHint();
    if (OnMouseLeaveShape) OnMouseLeaveShape(left->ShapeId, left->LayerId, left);
  }
  hotShape_ = top;
  if (!top) return;
  if (OnMouseEnterShape) OnMouseEnterShape(top->ShapeId, top->LayerId, top);
  // hotShape_ is checked again because the enter handler may have changed the hover state.
  if (HintShow && hotShape_ == top && !top->Caption.empty())
    ShowHint(top->Caption, QPoint(int(p.X), int(p.Y)));
}

// ---------------------------------------------------------------------------
// mouse

TShiftState TMyCAD::ShiftOf(const QMouseEvent* e) {
  TShiftState s = 0;
  const auto mods = e->modifiers();
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  // In a release event buttons() no longer holds the released button, so button() is added.
  const auto buttons = e->buttons() | e->button();
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

static TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::mbRight;
  if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}

TPointF TMyCAD::SnapToGrid(TPointF p) const {
  // The remainder to the grid line below is made non-negative for negative coordinates; within
  // snapPixels_ of either line the value snaps. E.g. grid 20, snap 5: 43 → 40, 57 → 60, 50 stays.
  auto snap = [this](double v, int grid) {
    const int iv = int(Round(v));
    const int r = ((iv % grid) + grid) % grid;
    if (r != 0 && r < snapPixels_) return double(iv - r);
    if (r != 0 && grid - r < snapPixels_) return double(iv + grid - r);
    return v;
  };
  return {snap(p.X, gridWidth_), snap(p.Y, gridHeight_)};
}

void TMyCAD::mousePressEvent(QMouseEvent* event) {
  const TPointF p = ToPointF(event->position());
  const int x = int(Round(p.X)), y = int(Round(p.Y));
  // For other buttons only a right press while creating reaches the tool; the event is still
  // reported.
  if (event->button() != Qt::LeftButton) {
    if (event->button() == Qt::RightButton && opState_ == osCreating)
      if (TTool* tool = Tool(); tool && tool->RightPress()) UpdateOverlay();
    if (OnMouseDown) OnMouseDown(ButtonOf(event->button()), ShiftOf(event), x, y);
    return;
  }
  HideHint();
  // Hints stay off during a press and are restored on release.
  savedHintShow_ = HintShow;
  HintShow = false;
  // Rubber-band pen: the colour averaged with white, XOR mode, at least 1 pixel wide.
  feedbackPen_ = TPen{TColor((std::uint64_t(Pen.Color) + clWhite) / 2), TPenStyle::psSolid,
                      std::max(1, Pen.Width), TPenMode::pmXor};
  pressPoint_ = currentPoint_ = p;
  if (TTool* tool = Tool()) tool->Press(p, *event);
  if (OnMouseDown) OnMouseDown(TMouseButton::mbLeft, ShiftOf(event), x, y);
}

void TMyCAD::mouseDoubleClickEvent(QMouseEvent* event) {
  const TPointF p = ToPointF(event->position());
  const int x = int(Round(p.X)), y = int(Round(p.Y));
  // A double click selects nothing and starts no drag.
  if (OnMouseDown) OnMouseDown(ButtonOf(event->button()), ShiftOf(event) | ssDouble, x, y);
  if (OnDblClick) OnDblClick();
}

void TMyCAD::mouseMoveEvent(QMouseEvent* event) {
  TPointF p = ToPointF(event->position());
  lastMouse_ = p;
  if (OnMouseMove) OnMouseMove(ShiftOf(event), int(Round(p.X)), int(Round(p.Y)));
  if (opState_ == osClosed) return;
  // Points snap to the grid only while creating a shape.
  if (opState_ == osCreating && Snap) p = SnapToGrid(p);
  if (labelXY_) {
    const TPointF xy = ToXY(p);
    labelXY_->setText(QStringLiteral("(%1,%2)").arg(int(Round(xy.X))).arg(int(Round(xy.Y))));
  }
  TTool* tool = Tool();
  if (tool) tool->Hover(p);
  if (opState_ == osSelecting || pressed_) TrackHover(p);
  // Without a press only the current point moves; while creating, the overlay is refreshed to
  // preview the new shape.
  if (!pressed_) {
    currentPoint_ = p;
    if (opState_ == osCreating && newShape_) UpdateOverlay();
    return;
  }
  if (tool)
    tool->Move(p, *event);
  else
    currentPoint_ = p;
  UpdateOverlay();
}

void TMyCAD::FinishNewShape(TMyShape* shape) {
  // The id comes from the counter; AddShape keeps it and moves the counter past it.
  shape->ShapeId = nextShapeId_;
  shape->LayerId = currentLayerId_;
  shape->Info = shape->Getinfo();
  selectedList_.clear();
  shape->SetName("Shape" + std::to_string(shape->ShapeId));
  shape->Locked = false;
  // Cleared before AddShape so a later SetShapeTool does not delete the finished shape.
  newShape_ = nullptr;
  AddShape(shape);
  SelectQuietly(shape);
  RaiseShapeAdded(shape);
  // A combined shape gets its members only once it is on the canvas and has its id.
  if (shapeTool_ == TDrawTool::SpCmbShape) CreateCmbShapeMembers(shape);
  Invalidate();
  if (ReturnToSelecting) {
    shapeTool_ = TDrawTool::SpSelecting;
    opState_ = osSelecting;
    if (OnActionToolToSelecting) OnActionToolToSelecting();
  }
}

void TMyCAD::mouseReleaseEvent(QMouseEvent* event) {
  TPointF p = ToPointF(event->position());
  const int x = int(Round(p.X)), y = int(Round(p.Y));
  if (event->button() != Qt::LeftButton) {
    if (OnMouseUp) OnMouseUp(ButtonOf(event->button()), ShiftOf(event), x, y);
    return;
  }
  if (opState_ == osCreating && Snap) p = SnapToGrid(p);
  currentPoint_ = p;
  // pressed_ is cleared before the tool's release, which is told whether a press was active;
  // OnClick fires only after an active press.
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (TTool* tool = Tool()) tool->Release(p, *event, wasPressed);
  regionSelecting_ = false;
  UpdateOverlay();
  HintShow = savedHintShow_;
  if (wasPressed && OnClick) OnClick();
  if (OnMouseUp) OnMouseUp(TMouseButton::mbLeft, ShiftOf(event), x, y);
}

TMyShape* TMyCAD::ShapeAt(TPointF screenPoint) {
  // Geometry is brought up to date first so hit tests see current points.
  UpdateGeometry();
  return TopmostHit(screenPoint);
}

void TMyCAD::UpdateGeometry() {
  // Full pass: combined layouts run first so members are placed before every visible shape is
  // recalculated, then the index is rebuilt.
  if (geometryDirty_) {
    geometryDirty_ = false;
    zoomDirty_ = false;
    geometryZoom_ = zoom_;
    ++geometryStamp_;
    LayoutCmbShapes();
    for (TMyShape* s : shapeList_)
      if (s->Visible) RecalculateShape(s);
    BuildAreaIndex();
    return;
  }
  // Shapes added or removed since the last build force a rebuild of the index.
  if (!indexed_ || indexedCount_ != shapeList_.size()) BuildAreaIndex();
  // Points in model units hold at any zoom for most shapes, and the index
  // keeps those. A shape that measures its texts at the zoom is outside the
  // index and is worked out again here.
  if (zoom_ != geometryZoom_ || zoomDirty_) {
    zoomDirty_ = false;
    geometryZoom_ = zoom_;
    for (int i : unplaced_) {
      TMyShape* s = shapeList_[std::size_t(i)];
      if (s->Visible && s->geometryStamp_ == geometryStamp_ && !s->ZoomFreeGeometry()) RecalculateShape(s);
    }
  }
}

void TMyCAD::RefreshHover() {
  if (hotShape_) TrackHover(lastMouse_);
}

void TMyCAD::SetSelection(const std::vector<TMyShape*>& shapes) {
  selectedList_.clear();
  std::unordered_set<TMyShape*> taken;
  for (TMyShape* s : shapes) {
    // Shapes not on the canvas are skipped; each group enters once, by its head.
    if (!s || !s->inCanvas_) continue;
    TMyShape* head = GroupHead(s);
    if (taken.insert(head).second) selectedList_.push_back(head);
  }
  update();
}

void TMyCAD::DisownShape(TMyShape* shape) {
  // Only a shape owned here and not on the canvas is dropped from components_, so the destructor
  // and ClearShapes no longer delete it.
  if (!shape || shape->owner_ != this || shape->inCanvas_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), shape), components_.end());
}

void TMyCAD::SetOverlay(TCanvasOverlay* overlay) {
  overlay_ = overlay;
  UpdateOverlay();
}

void TMyCAD::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter();
}

void TMyCAD::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // The hint is hidden as soon as the pointer leaves the widget.
  HideHint();
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace varuno
