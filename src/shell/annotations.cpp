// Annotations on the chart: the canvas's own drawing tools (lines, boxes,
// texts, pictures, symbols) reached from the annotation bar. They go into
// pictures, PDF and prints with the chart; the plan file has no place for
// them, so they last while the plan is open.
#include <algorithm>

#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "base/prompter.h"
#include "cad/genericshapes.h"
#include "cad/mycad.h"
#include "editing/editstates.h"
#include "shell/docwindow.h"
#include "shell/mainwindow.h"

namespace varuno {

// Puts the document into annotation mode and arms one of the canvas's own tools. The editing state
// is cancelled only on the first entry. Its overlay is removed so it draws nothing while
// annotating. Pen, brush and arrow settings are set again on every call, so each annotation starts
// blue, 1 pixel wide and unfilled. symbol is the combined shape name used by SpCmbShape.
void Tfm_pert::SetAnnotationTool(TDrawTool tool, const std::string& symbol) {
  if (!annotating_ && state_) state_->Cancel();
  annotating_ = true;
  canvas_->SetOverlay(nullptr);
  canvas_->CurrentCmbShapeName = symbol;
  canvas_->ReturnToSelecting = true;
  canvas_->Pen.Color = clBlue;
  canvas_->Pen.Width = 1;
  canvas_->Brush.Style = TBrushStyle::bsClear;
  // Lines point at what they annotate.
  canvas_->ArrowStyle = TArrowStyle::ALeft;
  canvas_->SetArrowLength(12);
  canvas_->SetArrowAngle(20);
  // The typed text is trimmed. Cancelling the prompt, or entering only blanks, leaves the text
  // empty and returns false.
  canvas_->TextInput = [this](std::string& text) {
    bool ok = false;
    const QString t = QInputDialog::getText(this, "标注文字", "文字：", QLineEdit::Normal, {}, &ok);
    text = ok ? t.trimmed().toStdString() : std::string();
    return ok && !text.empty();
  };
  // Each shape the canvas adds is looked up again by its id and passed to AnnotationAdded.
  // EndAnnotation removes this hook.
  canvas_->OnShapeAdded = [this](int, int id, const std::string&, TMyShape*, int) {
    if (TMyShape* s = canvas_->FindShapeById(id)) AnnotationAdded(s);
  };
  canvas_->SetShapeTool(tool);
  // The selecting tool keeps the arrow pointer; every drawing tool gets the cross.
  canvas_->setCursor(tool == TDrawTool::SpSelecting ? Qt::ArrowCursor : Qt::CrossCursor);
  emit StateChanged();
}

// A text left empty is dropped; a picture asks for its file.
void Tfm_pert::AnnotationAdded(TMyShape* shape) {
  // Only generic shapes are handled here; plan shapes pass through untouched.
  if (!IsGenericShape(shape)) return;
  const int id = shape->ShapeId;
  if (shape->ClassName() == "TMyText" && shape->Info.empty()) {
    // The removal waits for the event loop through a zero timer, so the shape is not deleted while
    // the canvas is still inside its add callback. The lambda holds the id, not the pointer.
    QTimer::singleShot(0, this, [this, id] { canvas_->DeleteShapeById(id); });
    return;
  }
  if (dynamic_cast<TMyImage*>(shape)) {
    // The file dialog also runs after the add has finished. The shape is looked up again by id,
    // and nothing happens if it is gone by then.
    QTimer::singleShot(0, this, [this, id] {
      auto* img = dynamic_cast<TMyImage*>(canvas_->FindShapeById(id));
      if (!img) return;
      const QString file =
          QFileDialog::getOpenFileName(this, "插入图片", {}, "图片 (*.png *.jpg *.jpeg *.bmp *.gif)");
      // The size comes from the file header before any decoding. Pictures over 40,000,000 pixels
      // are refused unread; for example 8000×6000 gives 48,000,000. The product is taken in 64
      // bits so it cannot overflow int.
      QImageReader reader(file);
      const QSize size = reader.size();
      QImage picture;
      if (!file.isEmpty() && size.isValid() && qint64(size.width()) * size.height() <= 40'000'000)
        picture = reader.read();
      // No file chosen, an unreadable file or an oversized one all remove the empty picture shape.
      // Only a file that was chosen but not read gets a warning.
      if (picture.isNull()) {
        if (!file.isEmpty()) ShowWarning(("不能读取图片：" + file).toStdString());
        canvas_->DeleteShapeById(id);
        return;
      }
      img->SetBitmap(picture);
      canvas_->Invalidate();
    });
  }
}

// Returns to the selecting tool with nothing selected and no add hook. It then restores the
// document's canvas settings and rebuilds the remembered editing state, which installs its overlay
// again. Calling it while not annotating does nothing.
void Tfm_pert::EndAnnotation() {
  if (!annotating_) return;
  annotating_ = false;
  canvas_->SetShapeTool(TDrawTool::SpSelecting);
  canvas_->ClearSelection();
  canvas_->OnShapeAdded = nullptr;
  ApplyCanvasSettings();
  SetEditState(editState_);
  emit StateChanged();
}

// Returns how many annotations were removed; selected plan shapes are ignored.
int Tfm_pert::DeleteSelectedAnnotations() {
  // A symbol is deleted with its members and counts once.
  std::vector<int> heads;
  // Group heads are gathered as ids, and the selection is cleared, before anything is deleted. For
  // example, two members of one symbol plus a line give two heads, so n is 2.
  for (TMyShape* s : canvas_->SelectedList()) {
    TMyShape* head = canvas_->GroupHead(s);
    if (IsGenericShape(head) && std::find(heads.begin(), heads.end(), head->ShapeId) == heads.end())
      heads.push_back(head->ShapeId);
  }
  canvas_->ClearSelection();
  int n = 0;
  for (int id : heads) {
    TMyShape* head = canvas_->FindShapeById(id);
    // A head that is already gone is skipped and not counted.
    if (!head) continue;
    std::vector<int> ids;
    for (TMyShape* m : canvas_->GroupMembers(head)) ids.push_back(m->ShapeId);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) canvas_->DeleteShapeById(*it);
    ++n;
  }
  canvas_->Invalidate();
  return n;
}

// While annotating the canvas's own tools take the mouse. In the selecting
// tool a press on one of the plan's shapes is ignored and whatever else a
// region caught is let go again, so that only annotations are moved.
bool Tfm_pert::AnnotationMouse(QEvent* event) {
  // Every tool other than selecting gets the events unchanged. A true result swallows the event.
  if (canvas_->ShapeTool() != TDrawTool::SpSelecting) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonDblClick) return true;
  if (event->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
    TMyShape* hot = canvas_->HotShape();
    // A left press on a shape is swallowed only when neither the shape nor its group head is
    // generic.
    if (hot && !IsGenericShape(canvas_->GroupHead(hot)) && !IsGenericShape(hot)) return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    // The check runs after the release is handled by the canvas, so it sees the canvas's finished
    // selection. If, say, 3 shapes are selected and 2 are generic, the selection is cleared and
    // those 2 are reselected. When all are generic nothing changes.
    QTimer::singleShot(0, this, [this] {
      std::vector<int> keep;
      for (TMyShape* s : canvas_->SelectedList())
        if (IsGenericShape(s)) keep.push_back(s->ShapeId);
      if (int(keep.size()) == canvas_->SelectedCount()) return;
      canvas_->ClearSelection();
      for (int id : keep) canvas_->SelectShapeById(id);
      canvas_->Invalidate();
    });
  }
  return false;
}

// --- the annotation bar ---------------------------------------------------------------

void Tfm_main::CreateAnnotationBar() {
  // Each action goes into documentActions_ and acts on the active document only; with no document
  // open it does nothing.
  QToolBar* bar = new QToolBar("标注工具条", this);
  bar->setObjectName("AnnotationBar");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The break puts this bar on a new row under the toolbars already at the top.
  addToolBarBreak();
  addToolBar(Qt::TopToolBarArea, bar);
  auto tool = [this, bar](const char* name, const QString& text, TDrawTool t, const QString& hint) {
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    documentActions_ << a;
    connect(a, &QAction::triggered, this, [this, t] {
      if (Tfm_pert* doc = ActiveDocument()) doc->SetAnnotationTool(t);
    });
    return a;
  };
  tool("an_select", "选择标注", TDrawTool::SpSelecting, "选择和移动标注，计划中的工作不动");
  bar->addSeparator();
  tool("an_line", "直线", TDrawTool::SpLine, "画直线（按住Ctrl保持水平或竖直）");
  tool("an_polyline", "折线", TDrawTool::SpPolyLine, "逐点单击画折线，右键结束");
  tool("an_rule", "尺寸线", TDrawTool::SpRuleLine, "画带长度的尺寸线");
  tool("an_wave", "波浪线", TDrawTool::SpWaveLine, "画波浪线");
  tool("an_wall", "斜线", TDrawTool::SpWallLine, "画带斜线的线");
  tool("an_free", "手画线", TDrawTool::SpFreeDraw, "按住左键随手画");
  tool("an_rect", "矩形", TDrawTool::SpRectangle, "拖出矩形（按住Ctrl为正方形）");
  tool("an_ellipse", "椭圆", TDrawTool::SpEllipse, "拖出椭圆（按住Ctrl为圆）");
  tool("an_polygon", "多边形", TDrawTool::SpPolygon, "逐点单击画多边形，右键结束");
  tool("an_arc", "圆弧", TDrawTool::SpArc, "先拖出椭圆的外框，再单击圆弧的起点方向和终点方向");
  tool("an_bezier", "曲线", TDrawTool::SpPolyBezier, "逐点单击画曲线，右键结束");
  tool("an_sector", "角度", TDrawTool::SpSector, "三次单击量角度");
  tool("an_text", "文字", TDrawTool::SpText, "拖出文字位置后输入文字");
  tool("an_image", "图片", TDrawTool::SpImage, "拖出位置后选择图片文件");
  // The symbol library.
  auto* symbols = new QToolButton(bar);
  symbols->setText("符号");
  symbols->setObjectName("an_symbols");
  symbols->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(symbols);
  // The symbols are registered before the list is read, so the menu lists them. Each item captures
  // its symbol name by value.
  RegisterCmbShapes();
  for (const CmbShape& s : CmbShapes()) {
    const std::string name = s.Name;
    QAction* a = menu->addAction(QString::fromStdString(name));
    connect(a, &QAction::triggered, this, [this, name] {
      if (Tfm_pert* doc = ActiveDocument()) doc->SetAnnotationTool(TDrawTool::SpCmbShape, name);
    });
  }
  symbols->setMenu(menu);
  // The action that addWidget returns is what joins documentActions_; the button itself is not an
  // action.
  documentActions_ << bar->addWidget(symbols);
  bar->addSeparator();
  QAction* del = bar->addAction("删除标注");
  del->setObjectName("an_delete");
  documentActions_ << del;
  connect(del, &QAction::triggered, this, [this] {
    if (Tfm_pert* doc = ActiveDocument()) doc->DeleteSelectedAnnotations();
  });
  QAction* end = bar->addAction("结束标注");
  end->setObjectName("an_end");
  documentActions_ << end;
  connect(end, &QAction::triggered, this, [this] {
    if (Tfm_pert* doc = ActiveDocument()) doc->EndAnnotation();
  });
}

}  // namespace varuno
