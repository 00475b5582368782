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
#include "cad/shapefactory.h"

namespace varuno {

namespace {

struct PageEntry {
  TPageStyle style;
  int w, h;
};
constexpr PageEntry kPages[] = {
    {TPageStyle::A0, 841, 1189}, {TPageStyle::A1, 594, 841}, {TPageStyle::A2, 420, 594},
    {TPageStyle::A3, 297, 420},  {TPageStyle::A4, 206, 293}, {TPageStyle::A5, 148, 210},
    {TPageStyle::B3, 353, 500},  {TPageStyle::B4, 257, 364}, {TPageStyle::B5, 182, 257},
};

bool SameClass(const TMyShape* s, const char* name) {
  return QString::fromStdString(s->ClassName()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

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

bool IsMultiClickTool(TDrawTool t) {
  return t == TDrawTool::SpPolyLine || t == TDrawTool::SpPolygon || t == TDrawTool::SpPolyBezier ||
         t == TDrawTool::SpFreeDraw;
}

bool IsBoxTool(TDrawTool t) {
  return t == TDrawTool::SpRectangle || t == TDrawTool::SpEllipse || t == TDrawTool::SpText ||
         t == TDrawTool::SpImage || t == TDrawTool::SpCmbShape;
}

QRect NormalRect(TPointF a, TPointF b) {
  return QRect(QPoint(int(Round(std::min(a.X, b.X))), int(Round(std::min(a.Y, b.Y)))),
               QPoint(int(Round(std::max(a.X, b.X))), int(Round(std::max(a.Y, b.Y)))));
}

TPointF ToPointF(const QPointF& p) { return {p.x(), p.y()}; }

}  // namespace

QSize PageStyleSize(TPageStyle style) {
  for (const PageEntry& e : kPages)
    if (e.style == style) return QSize(e.w, e.h);
  return QSize(0, 0);
}

// ---------------------------------------------------------------------------
// construction

TMyCAD::TMyCAD(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  Font.Name = "宋体";
  Font.Charset = GB2312_CHARSET;
  PageHeadFont = Font;
  PageFootFont = Font;
  TextInput = [this](std::string& text) {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Input Box"), QStringLiteral("Text:"),
                                            QLineEdit::Normal, QString::fromStdString(text), &ok);
    if (ok) text = s.toStdString();
    return ok;
  };
  AddLayer("Layer0", true);
  ResizeFromPage();
}

TMyCAD::~TMyCAD() {
  destroying_ = true;
  HideHint();
  // Shapes are owned by the canvas and go with it.
  std::vector<TMyShape*> owned;
  owned.swap(components_);
  shapeList_.clear();
  selectedList_.clear();
  for (TMyShape* s : owned) {
    s->owner_ = nullptr;
    delete s;
  }
}

// ---------------------------------------------------------------------------
// page and zoom

QSize TMyCAD::PagePixelSize() const {
  const double ppi = ScreenPPI();
  return QSize(int(Round(pageWidth_ * zoom_ * ppi / 25.4)), int(Round(zoom_ * pageHeight_ * ppi / 25.4)));
}

void TMyCAD::ResizeFromPage() {
  const bool was = painting_;
  painting_ = true;
  resize(PagePixelSize());
  painting_ = was;
  Invalidate();
}

void TMyCAD::SetZoom(double zoom) {
  if (!(zoom > 0)) return;
  zoom_ = zoom;
  ResizeFromPage();
}

void TMyCAD::DerivePageStyle() {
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
  if (style == TPageStyle::CustomerPage) return;
  const QSize s = PageStyleSize(style);
  const bool land = orientation_ == TPrinterOrientation::poLandscape;
  pageWidth_ = unsigned(land ? s.height() : s.width());
  pageHeight_ = unsigned(land ? s.width() : s.height());
  ResizeFromPage();
}

void TMyCAD::SetPageOrientation(TPrinterOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  std::swap(pageWidth_, pageHeight_);
  ResizeFromPage();
}

void TMyCAD::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (painting_) return;
  Invalidate();
  // A size the canvas gave itself (delivered late, e.g. when first shown)
  // leaves the page alone, so that rounding cannot drift the page size.
  if (size() == PagePixelSize()) return;
  const double ppi = ScreenPPI();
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
  if (pixels <= 0) return;
  gridWidth_ = pixels;
  Invalidate();
}
void TMyCAD::SetGridHeight(int pixels) {
  if (pixels <= 0) return;
  gridHeight_ = pixels;
  Invalidate();
}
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
  if (newShape_) {
    // A shape left unfinished by the previous tool is dropped.
    TMyShape* s = newShape_;
    newShape_ = nullptr;
    if (!s->inCanvas_) delete s;
  }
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
  for (const LayerRec& l : layers_)
    if (l.Name == name) return -1;
  const int id = nextLayerId_++;
  layers_.push_back({name, id, visible});
  currentLayerId_ = id;
  if (OnNewLayer) OnNewLayer(id, name, visible);
  return id;
}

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
  if (!shape || shape->inCanvas_) return false;
  if (layers_.empty()) {
    ShowWarning("Error!There is\tno Layer!");
    std::abort();
  }
  if (shape->owner_ != this) {
    if (shape->owner_) shape->owner_->ShapeDestroyed(shape);
    shape->owner_ = this;
    components_.push_back(shape);
  }
  if (shape->ShapeId < 0) shape->ShapeId = nextShapeId_;
  nextShapeId_ = std::max(nextShapeId_, shape->ShapeId + 1);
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
  if (destroying_) return;
  drop(components_);
  if (shape->inCanvas_) {
    // Most deletions take recently added shapes: search from the end.
    const auto it = std::find(shapeList_.rbegin(), shapeList_.rend(), shape);
    if (it != shapeList_.rend()) shapeList_.erase(std::next(it).base());
    shape->inCanvas_ = false;
  }
  drop(selectedList_);
  Unindex(shape);
  if (hotShape_ == shape) hotShape_ = nullptr;
  if (newShape_ == shape) newShape_ = nullptr;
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
  Unindex(shape);
  idIndex_[id] = shape;
  shape->indexedId_ = id;
}

void TMyCAD::Unindex(TMyShape* shape) const {
  const auto it = idIndex_.find(shape->indexedId_);
  if (it != idIndex_.end() && it->second == shape) idIndex_.erase(it);
  shape->indexedId_ = -1;
}

TMyShape* TMyCAD::FindShapeById(int id) const {
  if (id < 0 || id >= nextShapeId_) return nullptr;
  const auto it = idIndex_.find(id);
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
  if (OnShapeDeleted) OnShapeDeleted(head->ShapeId, head->LayerId, head);
  for (TMyShape* s : members) delete s;
  selectedList_.clear();
  newShape_ = nullptr;
  Invalidate();
  return true;
}

void TMyCAD::ClearShapes() {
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
  TMyShape* last = selectedList_.empty() ? nullptr : selectedList_.front();
  OnShapeSelected(last ? last->ShapeId : -1, last, last ? last->LayerId : -1, shape->ShapeId, shape,
                  shape->LayerId);
}

void TMyCAD::SelectQuietly(TMyShape* shape) {
  selectedList_.assign(1, GroupHead(shape));
  update();
}

bool TMyCAD::SelectShapeById(int id) {
  TMyShape* shape = FindShapeById(id);
  if (!shape) return false;
  TMyShape* head = GroupHead(shape);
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
  for (TMyShape* s : shapeList_) {
    TMyShape* head = GroupHead(s);
    if (taken.insert(head).second) selectedList_.push_back(head);
  }
  update();
}

TMyShape* TMyCAD::SelectedShape() const {
  return selectedList_.size() == 1 ? selectedList_.front() : nullptr;
}

int TMyCAD::SelectedShapeId() const {
  return selectedList_.size() == 1 ? selectedList_.front()->ShapeId : -1;
}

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
  for (TMyShape* s : shapeList_)
    if (s->IsGroupMember && s->PrevId < 0 && s->NextId >= 0) s->LayoutGroupMembers();
}

void TMyCAD::CreateCmbShapeMembers(TMyShape* combined) { combined->CreateGroupMembers(); }

void TMyCAD::DrawShapes(TDrawSurface& target, const QRect& clip) {
  DrawShapesFiltered(target, clip, nullptr);
}

void TMyCAD::DrawShapesFiltered(TDrawSurface& target, const QRect& clip, const std::vector<int>* layers) {
  ++shapePasses_;
  LayoutCmbShapes();
  const int ox = -clip.left(), oy = -clip.top();
  const QRectF area(clip);
  int lastLayer = INT32_MIN;
  bool lastShown = false;
  for (std::size_t i = 0; i < shapeList_.size(); ++i) {
    TMyShape* s = shapeList_[i];
    if (s->LayerId != lastLayer) {
      lastLayer = s->LayerId;
      lastShown = layers ? std::find(layers->begin(), layers->end(), lastLayer) != layers->end()
                         : IsLayerVisible(lastLayer);
    }
    if (!lastShown || !s->Visible) continue;
    s->DrawOffsetX = ox;
    s->DrawOffsetY = oy;
    s->Recalculate();
    s->DrawOffsetX = s->DrawOffsetY = 0;
    if (!s->Points.empty()) {
      // The shape's extent, grown by how far its pens, heads and texts
      // may reach, must meet the area.
      const double m = s->DrawMargin() * zoom_ + s->Pen.Width * zoom_;
      const QRectF e = s->ScreenExtent().adjusted(-m, -m, m, m);
      if (!e.intersects(area)) continue;
    }
    s->DrawOffsetX = ox;
    s->DrawOffsetY = oy;
    s->Draw(target);
    s->DrawOffsetX = s->DrawOffsetY = 0;
  }
}

void TMyCAD::PaintBackground(QPainter& p, const QRect& area, const QSize& page) {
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
  p.translate(area.topLeft() - cacheRect_.topLeft());
  p.setClipRect(QRect(QPoint(0, 0), area.size()));
  PaintBackground(p, area, size());
  TDrawSurface surface(&p);
  surface.BackgroundColor = background_;
  DrawShapes(surface, area);
}

void TMyCAD::paintEvent(QPaintEvent* event) {
  if (painting_) return;
  painting_ = true;
  const QRect r = event->rect() & rect();

  // The cache covers the visible part of the control.
  QRect want = visibleRegion().boundingRect() | r;
  want &= rect();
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
      cp.setCompositionMode(QPainter::CompositionMode_Source);
      cp.drawImage(keep.topLeft() - want.topLeft(), old, keep.translated(-oldRect.topLeft()));
      valid_ &= keep;
    } else {
      valid_ = QRegion();
    }
  }
  const QRegion need = QRegion(r) - valid_;
  if (!need.isEmpty()) {
    const QRect b = need.boundingRect();
    RenderArea(b);
    valid_ += b;
  }

  QPainter p(this);
  p.drawImage(r.topLeft(), paintBuffer_, r.translated(-cacheRect_.topLeft()));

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
  if (DragMode == TDragShapeMode::dgHorz) p.Y = pressPoint_.Y;
  if (DragMode == TDragShapeMode::dgVert) p.X = pressPoint_.X;
  return p;
}

void TMyCAD::DrawOverlay(QPainter& p) {
  (void)p;
  auto feedback = [this] {
    controlCanvas_.Pen = feedbackPen_;
    controlCanvas_.Brush.Style = TBrushStyle::bsClear;
  };
  if (opState_ == osLinking && hotLinkShape_ && hotLinkPoint_ >= 0 &&
      hotLinkPoint_ < int(hotLinkShape_->LinkPoints.size())) {
    const TPointF lp = hotLinkShape_->LinkPoints[std::size_t(hotLinkPoint_)];
    const double x = Round(lp.X * zoom_), y = Round(lp.Y * zoom_);
    feedback();
    controlCanvas_.Rectangle(x - 6, y - 6, x + 7, y + 7);
  }
  // A shape of several clicks shows its outline between the clicks too.
  if (!pressed_ && !(opState_ == osCreating && newShape_)) return;
  switch (opState_) {
    case osSelecting:
      if (regionSelecting_) {
        feedback();
        controlCanvas_.Pen.Style = TPenStyle::psDot;
        controlCanvas_.Pen.Width = 1;
        const QRect band = NormalRect(pressPoint_, currentPoint_);
        controlCanvas_.Rectangle(band.left(), band.top(), band.right() + 1, band.bottom() + 1);
      }
      break;
    case osDragging:
      for (TMyShape* head : selectedList_) {
        if (head->Locked) continue;
        for (TMyShape* m : GroupMembers(head)) {
          feedback();
          m->Dragging(pressPoint_, ApplyDragMode(currentPoint_));
        }
      }
      break;
    case osRotating:
      for (TMyShape* head : selectedList_) {
        if (SameClass(head, "TKyWorkLine")) break;
        if (head->Locked) continue;
        for (TMyShape* m : GroupMembers(head)) {
          feedback();
          m->Rotating(pressPoint_, currentPoint_);
        }
      }
      break;
    case osSizing:
      for (TMyShape* head : selectedList_) {
        if (head->Locked) continue;
        feedback();
        head->Sizing(pressPoint_, currentPoint_);
      }
      break;
    case osCreating:
      if (newShape_) {
        feedback();
        newShape_->Drawing(pressPoint_, currentPoint_);
      }
      break;
    case osLinking: {
      feedback();
      QPolygonF path;
      for (const TPointF& q : link_.Path) path << QPointF(q.X, q.Y);
      if (path.size() >= 2) controlCanvas_.Polyline(path);
      break;
    }
    case osClosed:
      break;
  }
}

QRect TMyCAD::OverlayBounds() const {
  QRect b;
  if (opState_ == osLinking && hotLinkShape_ && hotLinkPoint_ >= 0 &&
      hotLinkPoint_ < int(hotLinkShape_->LinkPoints.size())) {
    const TPointF lp = hotLinkShape_->LinkPoints[std::size_t(hotLinkPoint_)];
    b = QRect(int(lp.X * zoom_) - 8, int(lp.Y * zoom_) - 8, 17, 17);
  }
  if (!pressed_ && !(opState_ == osCreating && newShape_)) return b;
  const int pad = 2 + feedbackPen_.Width;
  switch (opState_) {
    case osSelecting:
      if (regionSelecting_) b |= NormalRect(pressPoint_, currentPoint_).adjusted(-pad, -pad, pad, pad);
      break;
    case osDragging: {
      const TPointF to = ApplyDragMode(currentPoint_);
      b |= dragExtent_.translated(int(Round(to.X - pressPoint_.X)), int(Round(to.Y - pressPoint_.Y)));
      break;
    }
    case osRotating:
    case osSizing:
      b |= dragExtent_;
      break;
    case osCreating:
      if (newShape_) {
        QRect r = NormalRect(pressPoint_, currentPoint_);
        if (!newShape_->Points.empty()) r |= newShape_->ScreenExtent().toAlignedRect();
        const int m = int(newShape_->DrawMargin() * zoom_) + pad;
        b |= r.adjusted(-m, -m, m, m);
      }
      break;
    case osLinking:
      for (const TPointF& q : link_.Path)
        b |= QRect(int(q.X) - pad, int(q.Y) - pad, 2 * pad + 1, 2 * pad + 1);
      break;
    case osClosed:
      break;
  }
  return b;
}

void TMyCAD::UpdateOverlay() {
  const QRect now = OverlayBounds();
  const QRect dirty = now | overlayRect_;
  overlayRect_ = now;
  if (!dirty.isEmpty()) update(dirty);
}

// ---------------------------------------------------------------------------
// hit testing and hover

TMyShape* TMyCAD::TopmostHit(TPointF p) const {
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
  label->move(mapToGlobal(at) + QPoint(12, 16));
  label->show();
}

void TMyCAD::HideHint() {
  if (hintWindow_) hintWindow_->hide();
}

void TMyCAD::TrackHover(TPointF p) {
  if (hotShape_ && !(hotShape_->Visible && hotShape_->HitTest(p))) {
    TMyShape* left = hotShape_;
    hotShape_ = nullptr;
    HideHint();
    if (OnMouseLeaveShape) OnMouseLeaveShape(left->ShapeId, left->LayerId, left);
  }
  TMyShape* top = TopmostHit(p);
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
  auto snap = [this](double v, int grid) {
    const int iv = int(Round(v));
    const int r = ((iv % grid) + grid) % grid;
    if (r != 0 && r < snapPixels_) return double(iv - r);
    if (r != 0 && grid - r < snapPixels_) return double(iv + grid - r);
    return v;
  };
  return {snap(p.X, gridWidth_), snap(p.Y, gridHeight_)};
}

void TMyCAD::ConstrainCreatePoint(TPointF& p, Qt::KeyboardModifiers mods) const {
  if (!newShape_) return;
  const double dx = p.X - pressPoint_.X, dy = p.Y - pressPoint_.Y;
  const bool ctrl = mods & Qt::ControlModifier;
  if (SameClass(newShape_, "TKyWorkLine") || SameClass(newShape_, "TKyFreezeline") ||
      (ctrl && (SameClass(newShape_, "TMyLine") || SameClass(newShape_, "TMyRuleLine")))) {
    if (std::abs(dx) >= std::abs(dy))
      p.Y = pressPoint_.Y;
    else
      p.X = pressPoint_.X;
  } else if (ctrl && IsBoxTool(shapeTool_)) {
    const double side = std::max(std::abs(dx), std::abs(dy));
    p.X = pressPoint_.X + (dx < 0 ? -side : side);
    p.Y = pressPoint_.Y + (dy < 0 ? -side : side);
  }
}

void TMyCAD::mousePressEvent(QMouseEvent* event) {
  const TPointF p = ToPointF(event->position());
  const int x = int(Round(p.X)), y = int(Round(p.Y));
  if (event->button() != Qt::LeftButton) {
    // A right click finishes a shape made of several clicks.
    if (event->button() == Qt::RightButton && opState_ == osCreating && newShape_ &&
        IsMultiClickTool(shapeTool_)) {
      TMyShape* s = newShape_;
      if (shapeTool_ == TDrawTool::SpPolygon && !s->Points.empty()) s->Points.push_back(s->Points.front());
      if (shapeTool_ == TDrawTool::SpPolyBezier) {
        while (s->Points.size() < 4 || (s->Points.size() - 1) % 3 != 0) s->Points.push_back(s->Points.back());
      }
      if (s->Points.size() >= 2) FinishNewShape(s);
      pressed_ = false;
      UpdateOverlay();
    }
    if (OnMouseDown) OnMouseDown(ButtonOf(event->button()), ShiftOf(event), x, y);
    return;
  }
  HideHint();
  savedHintShow_ = HintShow;
  HintShow = false;
  feedbackPen_ = TPen{TColor((std::uint64_t(Pen.Color) + clWhite) / 2), TPenStyle::psSolid,
                      std::max(1, Pen.Width), TPenMode::pmXor};
  pressPoint_ = currentPoint_ = p;

  switch (opState_) {
    case osLinking:
      link_ = {};
      if (hotLinkShape_ && hotLinkPoint_ >= 0 && hotLinkPoint_ < int(hotLinkShape_->LinkPoints.size())) {
        link_.StartShape = hotLinkShape_;
        link_.StartIndex = hotLinkPoint_;
        const TPointF lp = hotLinkShape_->LinkPoints[std::size_t(hotLinkPoint_)];
        link_.StartPoint = {lp.X * zoom_, lp.Y * zoom_};
      } else {
        link_.StartPoint = p;
      }
      link_.Path = {link_.StartPoint};
      pressed_ = true;
      break;
    case osCreating: {
      const TPointF q = Snap ? SnapToGrid(p) : p;
      pressPoint_ = currentPoint_ = q;
      if (!newShape_) {
        if (const char* cls = ToolClassName(shapeTool_)) newShape_ = CreateShapeClass(this, cls);
        if (newShape_) newShape_->AddPoint(q);
      } else if (shapeTool_ != TDrawTool::SpFreeDraw) {
        newShape_->AddPoint(q);  // further clicks of a multi-click shape
      }
      pressed_ = true;
      break;
    }
    case osSelecting:
      pressed_ = true;
      if (HitsSelection(p)) {
        opState_ = osDragging;
        QRect ext;
        for (TMyShape* head : selectedList_)
          for (TMyShape* m : GroupMembers(head)) {
            const int mm = int(m->DrawMargin() * zoom_) + 4;
            ext |= m->ScreenExtent().toAlignedRect().adjusted(-mm, -mm, mm, mm);
          }
        dragExtent_ = ext;
        break;
      }
      {
        TMyShape* hit = nullptr;
        for (auto it = shapeList_.rbegin(); it != shapeList_.rend() && !hit; ++it) {
          TMyShape* s = *it;
          if (s->PrevId >= 0 || IsSelected(s) || !s->Visible) continue;
          if (s->HitTest(p)) hit = s;
        }
        if (hit) {
          RaiseShapeSelected(hit);
          SelectQuietly(hit);
        } else {
          ClearSelection();
          regionSelecting_ = SelectRegionShow;
        }
      }
      break;
    case osRotating: {
      pressed_ = true;
      QRect ext;
      for (TMyShape* head : selectedList_) {
        if (head->Locked) continue;
        const std::vector<TMyShape*> members = GroupMembers(head);
        TPointF lo{1e300, 1e300}, hi{-1e300, -1e300};
        for (TMyShape* m : members) {
          if (m->Points.empty()) continue;
          const TPointF a = m->MinCorner(), b = m->MaxCorner();
          lo = {std::min(lo.X, a.X), std::min(lo.Y, a.Y)};
          hi = {std::max(hi.X, b.X), std::max(hi.Y, b.Y)};
        }
        if (lo.X > hi.X) continue;
        const TPointF c{(lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2};
        for (TMyShape* m : members) {
          m->RotateCentre = c;
          m->RotateDelta = 0;
        }
        // Whatever the angle, the turned group stays in this circle.
        const double r = std::hypot(hi.X - lo.X, hi.Y - lo.Y) / 2 * zoom_ + head->DrawMargin() * zoom_ + 4;
        ext |= QRect(int(c.X * zoom_ - r), int(c.Y * zoom_ - r), int(2 * r) + 1, int(2 * r) + 1);
      }
      dragExtent_ = ext;
      break;
    }
    case osSizing:
      pressed_ = true;
      dragExtent_ = rect();
      break;
    case osDragging:  // a release went missing; start over as selecting
      opState_ = osSelecting;
      break;
    case osClosed:
      break;
  }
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
  if (OnMouseMove) OnMouseMove(ShiftOf(event), int(Round(p.X)), int(Round(p.Y)));
  if (opState_ == osClosed) return;
  if (opState_ == osCreating && Snap) p = SnapToGrid(p);
  if (labelXY_) {
    const TPointF xy = ToXY(p);
    labelXY_->setText(QStringLiteral("(%1,%2)").arg(int(Round(xy.X))).arg(int(Round(xy.Y))));
  }

  if (opState_ == osLinking) {
    TMyShape* found = nullptr;
    int index = -1;
    for (auto it = shapeList_.rbegin(); it != shapeList_.rend(); ++it)
      for (std::size_t k = 0; k < (*it)->LinkPoints.size(); ++k) {
        const TPointF lp = (*it)->LinkPoints[k];
        if (std::abs(lp.X * zoom_ - p.X) <= 6 && std::abs(lp.Y * zoom_ - p.Y) <= 6) {
          found = *it;
          index = int(k);
        }
      }
    if (found != hotLinkShape_ || index != hotLinkPoint_) {
      hotLinkShape_ = found;
      hotLinkPoint_ = index;
      UpdateOverlay();
    }
  }

  if (opState_ == osSelecting || pressed_) TrackHover(p);
  if (!pressed_) {
    currentPoint_ = p;
    if (opState_ == osCreating && newShape_) UpdateOverlay();
    return;
  }

  switch (opState_) {
    case osLinking:
      currentPoint_ = p;
      link_.Path = {link_.StartPoint, {p.X, link_.StartPoint.Y}, p};
      break;
    case osCreating:
      if (newShape_) {
        ConstrainCreatePoint(p, event->modifiers());
        currentPoint_ = p;
        if (shapeTool_ == TDrawTool::SpFreeDraw) newShape_->AddPoint(p);
        if (labelValue_)
          labelValue_->setText(QString::fromStdString(newShape_->GetMeasureText(pressPoint_, p)));
      }
      currentPoint_ = p;
      break;
    case osDragging:
      currentPoint_ = p;
      for (TMyShape* head : selectedList_)
        if (!head->Locked && OnShapeMouseDragging)
          OnShapeMouseDragging(head->ShapeId, head->LayerId, head, ToXY(pressPoint_), ToXY(currentPoint_));
      break;
    case osRotating: {
      currentPoint_ = p;
      for (TMyShape* head : selectedList_) {
        if (SameClass(head, "TKyWorkLine")) break;  // work lines are never turned
        if (head->Locked) continue;
        for (TMyShape* m : GroupMembers(head)) {
          const double cx = m->RotateCentre.X * zoom_, cy = m->RotateCentre.Y * zoom_;
          m->RotateDelta =
              std::atan2(p.Y - cy, p.X - cx) - std::atan2(pressPoint_.Y - cy, pressPoint_.X - cx);
        }
        if (OnShapeMouseRotating)
          OnShapeMouseRotating(head->ShapeId, head->LayerId, head, ToXY(pressPoint_), ToXY(currentPoint_));
      }
      break;
    }
    case osSizing:
      currentPoint_ = p;
      for (TMyShape* head : selectedList_)
        if (!head->Locked && OnShapeMouseResizing)
          OnShapeMouseResizing(head->ShapeId, head->LayerId, head, ToXY(pressPoint_), ToXY(currentPoint_));
      break;
    default:
      currentPoint_ = p;
      break;
  }
  UpdateOverlay();
}

void TMyCAD::FinishNewShape(TMyShape* shape) {
  shape->ShapeId = nextShapeId_;
  shape->LayerId = currentLayerId_;
  shape->Info = shape->Getinfo();
  selectedList_.clear();
  shape->SetName("Shape" + std::to_string(shape->ShapeId));
  shape->Locked = false;
  newShape_ = nullptr;
  AddShape(shape);
  SelectQuietly(shape);
  RaiseShapeAdded(shape);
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
  const bool wasPressed = pressed_;
  pressed_ = false;

  switch (opState_) {
    case osLinking:
      if (!wasPressed) break;
      if (hotLinkShape_ && hotLinkPoint_ >= 0 && hotLinkPoint_ < int(hotLinkShape_->LinkPoints.size())) {
        link_.EndShape = hotLinkShape_;
        link_.EndIndex = hotLinkPoint_;
        const TPointF lp = hotLinkShape_->LinkPoints[std::size_t(hotLinkPoint_)];
        link_.EndPoint = {lp.X * zoom_, lp.Y * zoom_};
      } else {
        link_.EndPoint = p;
      }
      link_.Path = {link_.StartPoint, {link_.EndPoint.X, link_.StartPoint.Y}, link_.EndPoint};
      if (TMyShape* line = CreateShapeClass(this, "TMyLinkLineShape")) {
        line->BindLink(link_);
        line->ShapeId = nextShapeId_;
        line->LayerId = currentLayerId_;
        selectedList_.clear();
        line->SetName("Shape" + std::to_string(line->ShapeId));
        line->Locked = false;
        AddShape(line);
        SelectQuietly(line);
        RaiseShapeAdded(line);
      }
      break;
    case osCreating: {
      if (!wasPressed || !newShape_) break;
      ConstrainCreatePoint(p, event->modifiers());
      TMyShape* s = newShape_;
      if (IsMultiClickTool(shapeTool_)) break;  // finished by a right click
      if (shapeTool_ == TDrawTool::SpArc || shapeTool_ == TDrawTool::SpSector) {
        if (s->PointCount() == 1) s->AddPoint(p);
        const int needed = shapeTool_ == TDrawTool::SpArc ? 4 : 3;
        if (s->PointCount() < needed) break;
      } else if (IsBoxTool(shapeTool_)) {
        s->ClearPoints();
        s->AddPoint(pressPoint_);
        s->AddPoint({p.X, pressPoint_.Y});
        s->AddPoint(p);
        s->AddPoint({pressPoint_.X, p.Y});
      } else {
        s->AddPoint(p);
      }
      if (shapeTool_ == TDrawTool::SpText || shapeTool_ == TDrawTool::spKyText) {
        std::string text;
        if (TextInput) TextInput(text);
        s->Info = text;
        s->Font = Font;
        if (shapeTool_ == TDrawTool::spKyText) s->Caption = text;
      }
      FinishNewShape(s);
      break;
    }
    case osSelecting:
      if (wasPressed && selectedList_.empty() && SelectRegionShow) {
        const QRectF band(NormalRect(pressPoint_, p));
        std::unordered_set<TMyShape*> taken;
        for (TMyShape* s : shapeList_) {
          if (!s->Visible || !IsLayerVisible(s->LayerId)) continue;
          if (!s->LiesInRegion(band)) continue;
          TMyShape* head = GroupHead(s);
          if (taken.insert(head).second) selectedList_.push_back(head);
        }
        update();
      }
      break;
    case osDragging: {
      opState_ = osSelecting;
      TPointF to = ApplyDragMode(p);
      if (SnapShape) {
        // A point of a dragged shape that comes near a point of
        // another shape on the same layer pulls the move onto it.
        std::vector<TMyShape*> moving;
        for (TMyShape* head : selectedList_)
          if (!head->Locked)
            for (TMyShape* m : GroupMembers(head)) moving.push_back(m);
        const double dx = to.X - pressPoint_.X, dy = to.Y - pressPoint_.Y;
        bool found = false;
        TPointF pull;
        for (TMyShape* m : moving)
          for (int i = 0; i < m->PointCount(); ++i) {
            const TPointF a = m->ScreenPoint(i);
            const TPointF moved{a.X + dx, a.Y + dy};
            for (TMyShape* o : shapeList_) {
              if (o->LayerId != m->LayerId || o->PrevId >= 0 || !o->Visible) continue;
              if (std::find(moving.begin(), moving.end(), o) != moving.end()) continue;
              for (int j = 0; j < o->PointCount(); ++j) {
                const TPointF b = o->ScreenPoint(j);
                if (std::abs(b.X - moved.X) <= SnapShapePixels &&
                    std::abs(b.Y - moved.Y) <= SnapShapePixels) {
                  pull = {b.X - moved.X, b.Y - moved.Y};
                  found = true;
                }
              }
            }
          }
        if (found) {
          to = ApplyDragMode({to.X + pull.X, to.Y + pull.Y});
          if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QCursor::setPos(mapToGlobal(QPoint(int(Round(to.X)), int(Round(to.Y)))));
        }
      }
      for (TMyShape* head : selectedList_) {
        if (head->Locked) continue;
        for (TMyShape* m : GroupMembers(head)) m->MoveBy(pressPoint_, to);
      }
      Invalidate();
      break;
    }
    case osRotating:
      if (!wasPressed) break;
      opState_ = osSelecting;
      for (TMyShape* head : selectedList_) {
        if (SameClass(head, "TKyWorkLine")) break;
        if (head->Locked) continue;
        for (TMyShape* m : GroupMembers(head)) {
          m->EndRotate(pressPoint_, p);
          m->RotateDelta = 0;
        }
      }
      Invalidate();
      break;
    case osSizing:
      opState_ = osSelecting;
      for (TMyShape* head : selectedList_)
        if (!head->Locked) head->ResizeChangeValue(pressPoint_, p);
      Invalidate();
      break;
    case osClosed:
      break;
  }
  regionSelecting_ = false;
  UpdateOverlay();
  HintShow = savedHintShow_;
  if (wasPressed && OnClick) OnClick();
  if (OnMouseUp) OnMouseUp(TMouseButton::mbLeft, ShiftOf(event), x, y);
}

void TMyCAD::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter();
}

void TMyCAD::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  HideHint();
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace varuno
