// TMyCAD: the drawing canvas of a document window. It owns an ordered list of
// shapes, paints them over a page-sized area through a cached page picture,
// tracks the shape under the mouse, keeps a selection of group heads, lets
// the user drag and rotate the selection, and reports all of this through its
// On... callbacks. It exports its picture (metafile, bitmap, JPEG), draws into
// a foreign surface for the print preview, and prints.
//
// Painting: the page picture is cached. A paint request repaints from the
// cache; only the areas made invalid by Invalidate() (or by a change of zoom,
// page, grid or shapes made through the canvas) run the shapes' drawing
// again. Whoever changes shapes directly calls Invalidate() afterwards.
// Interactive feedback (rubber bands, drag and rotate outlines, link markers,
// the outline of a shape being created) is drawn as an overlay on top of the
// cached picture, so a mouse move never re-runs the shapes' drawing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "cad/cadtypes.h"
#include "cad/drawsurface.h"
#include "cad/myshape.h"

class QPrinter;

namespace varuno {

struct LayerRec {
  std::string Name;
  int Id = 0;
  bool Visible = true;
};

// Printer pixels per inch over screen pixels per inch for one printer; a
// printing surface carries it (TDrawSurface::PrinterRatio).
double PrinterRatioOf(const QPrinter& printer);

// Page size in millimetres of a named page style, portrait (CustomerPage: 0 x 0).
QSize PageStyleSize(TPageStyle style);

// Event types.
using TEnterLeaveShape = std::function<void(int ShapeID, int LayerId, TMyShape* AShape)>;
using TShapeSelected =
    std::function<void(int LastSelectedShapeID, TMyShape* LastSelectedShape, int LastLayerId,
                       int SelectedShapeId, TMyShape* SelectedShape, int LayererId)>;
using TShapeAdded = std::function<void(int LayerId, int ShapeID, const std::string& ShapeName,
                                       TMyShape* AShape, int ShapeCount)>;
using TShapeDeleted = std::function<void(int ShapeID, int LayerId, TMyShape* AShape)>;
using TShapeMouseDraggingSizingRotating =
    std::function<void(int ShapeId, int LayerId, TMyShape* AShape, TPointF FromPoint, TPointF ToPoint)>;
using TShapeCodeDraggingSizing =
    std::function<void(int ShapeId, int LayerId, TMyShape* AShape, double dx, double dy)>;
using TShapeCodeRotating = std::function<void(int ShapeId, int LayerId, TMyShape* AShape, double AAngle)>;
using TLayerOp = std::function<void(int LayerId, const std::string& LayerName, bool Visible)>;
using TActionToolToSelecting = std::function<void()>;
using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TShiftState Shift, int X, int Y)>;

// Feedback an owner draws over the canvas (an editing state's rubber band
// and markers): painted on the control surface after the cached picture,
// so that showing it never re-runs the shapes' drawing.
class TCanvasOverlay {
 public:
  virtual ~TCanvasOverlay() = default;
  // Draws on the control surface, in screen pixels of the canvas.
  virtual void PaintOverlay(TDrawSurface& surface) = 0;
  // The screen rectangle the feedback covers now (empty: nothing shown).
  virtual QRect OverlayRect() const = 0;
};

class TMyCAD : public QWidget {
  Q_OBJECT
 public:
  explicit TMyCAD(QWidget* parent = nullptr);
  ~TMyCAD() override;

  static constexpr const char* Version = "2003.1";

  // --- page and zoom ------------------------------------------------
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  unsigned PageWidth() const { return pageWidth_; }
  unsigned PageHeight() const { return pageHeight_; }
  void SetPageWidth(unsigned mm);
  void SetPageHeight(unsigned mm);
  TPageStyle PageStyle() const { return pageStyle_; }
  void SetPageStyle(TPageStyle style);
  TPrinterOrientation PageOrientation() const { return orientation_; }
  void SetPageOrientation(TPrinterOrientation orientation);
  // Pixel size of the page at the current zoom.
  QSize PagePixelSize() const;

  TUnits TheUNIT() const { return unit_; }
  void SetTheUNIT(TUnits unit);
  double Ratio = 1;
  TXYMode XYMode = TXYMode::Mode0;

  // --- grid and snapping --------------------------------------------
  bool GridShow() const { return gridShow_; }
  void SetGridShow(bool on);
  TGridType GridType() const { return gridType_; }
  void SetGridType(TGridType type);
  int GridWidth() const { return gridWidth_; }
  int GridHeight() const { return gridHeight_; }
  void SetGridWidth(int pixels);
  void SetGridHeight(int pixels);
  bool Snap = true;
  int SnapPixels() const { return snapPixels_; }
  void SetSnapPixels(int pixels);  // refused when larger than both grid spacings
  bool SnapShape = true;
  std::uint8_t SnapShapePixels = 4;
  TDragShapeMode DragMode = TDragShapeMode::dgBoth;

  // --- tools and states ---------------------------------------------
  TDrawTool ShapeTool() const { return shapeTool_; }
  void SetShapeTool(TDrawTool tool);
  TOpState OpState() const { return opState_; }
  // For owners that drive a state the mouse does not enter (sizing).
  void SetOpState(TOpState state) { opState_ = state; }
  bool ReturnToSelecting = true;
  bool SelectRegionShow = false;
  bool HintShow = false;
  TColor HintColor = clYellow;
  std::string CurrentCmbShapeName;
  // Asks the text of a text shape made by the text tools; returns false
  // when cancelled. The default shows an input box "Input Box" / "Text:".
  std::function<bool(std::string& text)> TextInput;

  // --- look ---------------------------------------------------------
  TColor ColorOfBackGround() const { return background_; }
  void SetColorOfBackGround(TColor color);
  TColor ColorOfHot = clGray;
  const QImage& BkBitmap() const { return bkBitmap_; }
  void SetBkBitmap(const QImage& image);
  TBkBitmapMode BkBitmapMode() const { return bkMode_; }
  void SetBkBitmapMode(TBkBitmapMode mode);
  TPen Pen;
  TBrush Brush;
  TCADFont Font;
  TArrowStyle ArrowStyle = TArrowStyle::ANone;
  int ArrowAngle() const { return arrowAngle_; }
  void SetArrowAngle(int degrees);  // 0..359, others ignored
  std::uint8_t ArrowLength() const { return arrowLength_; }
  void SetArrowLength(int length);  // 10..80, others ignored
  std::uint8_t ArrowOffset = 0;
  bool ResizeEnable = true;
  bool RotateEnable = true;
  int DayWidth = 10;

  // --- printing -----------------------------------------------------
  bool PrintBackground = false;
  bool PrintABorder = true;
  std::uint8_t PrintABordertoLeft = 20, PrintABordertoRight = 20, PrintABordertoTop = 20,
               PrintABordertoBottom = 20;
  std::string PageHead, PageFoot;
  TCADFont PageHeadFont, PageFootFont;
  TAlignment PageHeadAlignment = TAlignment::taCenter;
  TAlignment PageFootAlignment = TAlignment::taRightJustify;
  std::uint8_t PageHeadToTop = 15, PageFootToBottom = 15;

  // Labels the canvas writes the mouse position and the measurement text
  // into; cleared automatically when the label is destroyed.
  void SetLabelXY(QLabel* label) { labelXY_ = label; }
  void SetLabelValue(QLabel* label) { labelValue_ = label; }
  QLabel* LabelXY() const { return labelXY_; }
  QLabel* LabelValue() const { return labelValue_; }

  // --- layers -------------------------------------------------------
  int AddLayer(const std::string& name, bool visible);
  bool IsLayerVisible(int layerId) const;
  // Shows or hides a layer and repaints; false for an unknown id.
  bool SetLayerVisible(int layerId, bool visible);
  const std::vector<LayerRec>& LayerList() const { return layers_; }
  int CurrentLayerId() const { return currentLayerId_; }
  void SetCurrentLayerId(int layerId) { currentLayerId_ = layerId; }

  // --- shapes -------------------------------------------------------
  bool AddShape(TMyShape* shape);
  int ShapeCount() const { return int(shapeList_.size()); }
  const std::vector<TMyShape*>& ShapeList() const { return shapeList_; }
  TMyShape* FindShapeById(int id) const;
  bool DeleteShapeById(int id);
  // Deletes every shape owned by the canvas (the owner empties the canvas
  // this way before building a new chart).
  void ClearShapes();
  // Deletes the given shapes with their groups in one pass over the lists,
  // as DeleteShapeById would one by one (each group reported once, the
  // selection cleared); shapes of other canvases are left alone.
  void DeleteShapes(const std::vector<TMyShape*>& shapes);
  int NextShapeId() const { return nextShapeId_; }
  TMyShape* HotShape() const { return hotShape_; }
  TMyShape* NewShape() const { return newShape_; }

  // The head of a shape's group (the shape itself when alone) and every
  // shape of the chain from a head.
  TMyShape* GroupHead(TMyShape* shape) const;
  std::vector<TMyShape*> GroupMembers(TMyShape* head) const;

  // --- selection ----------------------------------------------------
  bool SelectShapeById(int id);
  void ClearSelection();
  void SelectAll();
  int SelectedCount() const { return int(selectedList_.size()); }
  TMyShape* SelectedShape() const;
  int SelectedShapeId() const;
  const std::vector<TMyShape*>& SelectedList() const { return selectedList_; }
  bool IsSelected(const TMyShape* shape) const;
  void SendToBack();
  void BringToFront();
  // Moves the given shapes (in their given order) to the end or the start
  // of the drawing order in one pass; the selection is left alone.
  void MoveShapesToFront(const std::vector<TMyShape*>& shapes);
  void MoveShapesToBack(const std::vector<TMyShape*>& shapes);

  // --- painting and export ------------------------------------------
  // Marks the whole page picture for redrawing and requests a paint.
  void Invalidate();
  void Invalidate(const QRect& rect);
  // Invalidate() and paint at once.
  void Repaint();
  // The shape pass of painting, on any surface; clip is in control
  // coordinates and becomes the surface's origin.
  void DrawShapes(TDrawSurface& target, const QRect& clip);
  // Draws the shapes meeting the source rectangle into the target
  // rectangle of a foreign surface at the given zoom (print preview).
  void DrawToCanvas(TDrawSurface& target, const QRect& targetRect, double zoom, const QRect& sourceRect);
  // Renders the whole control area (shapes only, on white); a null image
  // when the picture would be larger than RasterSizeAllowed lets.
  QImage RenderToImage();
  // Raster pictures are held whole in memory: at most 32767 pixels a side
  // and kMaxRasterPixels in all. Larger charts go to SVG or PDF.
  static constexpr qint64 kMaxRasterPixels = qint64(128) << 20;
  static bool RasterSizeAllowed(const QSize& size);
  // Picture files. Each is written atomically (a failure leaves the old
  // file byte for byte); false with ExportError() saying why.
  bool SaveAsMetafile(const std::string& fileName);
  bool SaveAsBitmap(const std::string& fileName);
  bool SaveAsJpeg(const std::string& fileName, int quality);
  bool SaveAsPng(const std::string& fileName);
  const std::string& ExportError() const { return exportError_; }
  // Prints the shapes of the given layers (count -1: every shape) at the
  // scale. With no printer installed the job goes to pdfFileName as PDF
  // (nothing is printed when that is empty too). False when no job ran.
  bool PrintShapes(const int* layerIds, int count, double scale, const std::string& pdfFileName = {});
  // The same on a printer the caller has set up.
  bool PrintShapesTo(QPrinter& printer, const int* layerIds, int count, double scale);

  // Point in XYMode coordinates.
  TPointF ToXY(TPointF p) const;
  // The control surface shapes use for hot drawing and feedback.
  TDrawSurface& ControlCanvas() { return controlCanvas_; }

  // --- events -------------------------------------------------------
  TEnterLeaveShape OnMouseEnterShape, OnMouseLeaveShape;
  TShapeSelected OnShapeSelected;
  TShapeAdded OnShapeAdded;
  TShapeDeleted OnShapeDeleted;
  TShapeMouseDraggingSizingRotating OnShapeMouseDragging, OnShapeMouseRotating, OnShapeMouseResizing;
  TShapeCodeDraggingSizing OnShapeCodeDragging;
  TShapeCodeRotating OnShapeCodeRotating;
  TLayerOp OnNewLayer, OnDeleteLayer;
  TActionToolToSelecting OnActionToolToSelecting;
  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;

  // --- owners' tools ------------------------------------------------------
  // The topmost visible shape under a screen point, if any. Shapes changed
  // since the last paint have their points worked out first.
  TMyShape* ShapeAt(TPointF screenPoint);
  // Works out the points of every shape after the shapes were changed
  // (painting does it too); cheap when nothing changed.
  void UpdateGeometry();
  // After the shapes were rebuilt: the hot shape is found again under the
  // last mouse position (it may now be another object).
  void RefreshHover();
  // Selects exactly the given shapes (their group heads), raising nothing.
  void SetSelection(const std::vector<TMyShape*>& shapes);
  // The owner's feedback drawn over the picture; none with nullptr. The
  // owner calls UpdateOverlay() whenever the feedback changes.
  void SetOverlay(TCanvasOverlay* overlay);
  TCanvasOverlay* Overlay() const { return overlay_; }
  // Repaints the part of the control the feedback covered and covers now.
  void UpdateOverlay();
  // A shape made on this canvas that its maker keeps for itself (feedback
  // drawn in an overlay): the canvas no longer frees it, not even when it is
  // emptied. The maker deletes it while the canvas still exists.
  void DisownShape(TMyShape* shape);

  // Counts shape passes, for tests and measurements of the cache.
  int ShapePassCount() const { return shapePasses_; }
  // Counts the shapes whose points were worked out and the shapes drawn,
  // for tests and measurements of the geometry cache and the area index.
  long long RecalculateCount() const { return recalculations_; }
  long long DrawCount() const { return draws_; }
  // The hint window, while shown.
  QWidget* HintWindow() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  friend class TMyShape;
  friend TMyShape* CreateShapeByName(TMyCAD*, std::string_view);

  void ResizeFromPage();
  void DerivePageStyle();
  void ShapeDestroyed(TMyShape* shape);
  void Index(TMyShape* shape, int id) const;
  void Unindex(TMyShape* shape) const;
  void AdoptShape(TMyShape* shape);
  void SelectQuietly(TMyShape* shape);
  void RaiseShapeSelected(TMyShape* shape);
  void RaiseShapeAdded(TMyShape* shape);
  void FinishNewShape(TMyShape* shape);
  TMyShape* TopmostHit(TPointF p) const;
  bool HitsSelection(TPointF p) const;
  void TrackHover(TPointF p);
  void ShowHint(const std::string& text, QPoint at);
  void HideHint();
  TPointF ApplyDragMode(TPointF p) const;
  void LayoutCmbShapes();
  void CreateCmbShapeMembers(TMyShape* combined);
  void PaintBackground(QPainter& p, const QRect& area, const QSize& page);
  void RenderArea(const QRect& area);
  void DrawOverlay(QPainter& p);
  QRect OverlayBounds() const;
  void DrawShapesFiltered(TDrawSurface& target, const QRect& clip, const std::vector<int>* layers);
  TPointF SnapToGrid(TPointF p) const;
  static TShiftState ShiftOf(const QMouseEvent* e);

  double zoom_ = 1;
  unsigned pageWidth_ = 206, pageHeight_ = 293;
  TPageStyle pageStyle_ = TPageStyle::A4;
  TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
  TUnits unit_ = TUnits::mm;
  bool gridShow_ = false;
  TGridType gridType_ = TGridType::gPixel;
  int gridWidth_ = 20, gridHeight_ = 20;
  int snapPixels_ = 4;
  TDrawTool shapeTool_ = TDrawTool::SpSelecting;
  TOpState opState_ = osSelecting;
  TColor background_ = clWhite;
  QImage bkBitmap_;
  std::string exportError_;
  TBkBitmapMode bkMode_ = TBkBitmapMode::Center;
  int arrowAngle_ = 10;
  std::uint8_t arrowLength_ = 30;
  QPointer<QLabel> labelXY_, labelValue_;

  std::vector<LayerRec> layers_;
  int nextLayerId_ = 0;
  int currentLayerId_ = 0;
  std::vector<TMyShape*> components_;  // every shape owned, added or not
  std::vector<TMyShape*> shapeList_;
  std::vector<TMyShape*> selectedList_;
  mutable std::unordered_map<int, TMyShape*> idIndex_;
  int nextShapeId_ = 0;
  TMyShape* hotShape_ = nullptr;
  TMyShape* newShape_ = nullptr;
  bool destroying_ = false;

  // The canvas's own tools, one per operation state (mycad_tools.cpp).
  class TTool;
  class TSelectTool;
  class TDragTool;
  class TRotateTool;
  class TSizeTool;
  class TCreateTool;
  class TLinkTool;
  TTool* Tool();
  const TTool* Tool() const;
  std::vector<std::unique_ptr<TTool>> tools_;
  TCanvasOverlay* overlay_ = nullptr;
  bool geometryDirty_ = true;
  TPointF lastMouse_;

  // Geometry cache and area index. The points of every visible shape are
  // worked out once after a change (Invalidate); each shape's drawing reach
  // (extent grown by its margin and pen, in model units) is then entered in
  // a grid of cells, so that a paint of an area visits only the shapes of
  // the cells it meets. A change of zoom keeps the index and works out only
  // the shapes whose points depend on the zoom. Shapes that were hidden or
  // had no points when the index was made, follow the zoom, or reach over
  // too many cells, are visited by every pass.
  void RecalculateShape(TMyShape* shape);
  void BuildAreaIndex();
  void ShapesMeeting(const QRectF& area, std::vector<int>& out);
  int geometryStamp_ = 0;
  double geometryZoom_ = 0;
  std::size_t indexedCount_ = 0;  // length of the shape list the index was made for
  // Shapes that measure themselves at the zoom must be worked out again
  // (after a drawing at another zoom, for a print or an export).
  bool zoomDirty_ = false;
  std::vector<int> cellStart_, cellItems_, unplaced_;
  std::vector<int> seen_;
  int seenStamp_ = 0;
  int cellSize_ = 256, cellCols_ = 0, cellRows_ = 0;
  bool indexed_ = false;
  long long recalculations_ = 0, draws_ = 0;

  // Mouse operation.
  bool pressed_ = false;
  bool regionSelecting_ = false;
  bool savedHintShow_ = false;
  TPointF pressPoint_, currentPoint_;
  TPen feedbackPen_;
  TLinkEnds link_;
  TMyShape* hotLinkShape_ = nullptr;
  int hotLinkPoint_ = -1;
  QRect overlayRect_;
  QRect dragExtent_;  // screen extent of the dragged selection at the press

  // Painting.
  bool painting_ = false;
  QImage paintBuffer_;  // cached page picture over cacheRect_
  QRect cacheRect_;
  QRegion valid_;
  TDrawSurface controlCanvas_;
  int shapePasses_ = 0;
  std::unique_ptr<QWidget> hintWindow_;
};

}  // namespace varuno
