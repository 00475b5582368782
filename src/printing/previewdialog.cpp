/*
 * Runs the print preview of a private TPrintChart copy of the document: the constructor loads the
 * copy, checks its print settings and starts at the scale that fits the chart on one page. Every
 * change of scale, stretch or settings ends in RebuildPages, which cuts the copy into a new
 * TPageGrid, records one QPicture per page through the copy's composer and recreates the page
 * controls. ShowPages only places and sizes those controls at ViewScale. Grid.Print holds each
 * page's print flag and each control's Print mirrors it. Printing reads the same Layout and Grid,
 * so the pages printed are the pages shown.
 */
#include "printing/previewdialog.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "base/prompter.h"
#include "cad/drawsurface.h"
#include "dialogs/settingsdialogs.h"
#include "printing/printsetdialog.h"

namespace varuno {

// The picture is recorded in page pixels, so it is scaled to the control: a 794-pixel-wide page in
// a 397-pixel control draws at 0.5. The max(1, …) keeps an empty PageSize from dividing by zero.
void TPreviewPageControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (Picture) {
    p.save();
    p.scale(double(width()) / std::max(1, PageSize.width()),
            double(height()) / std::max(1, PageSize.height()));
    p.drawPicture(0, 0, *Picture);
    p.restore();
  }
  // A page that will not print is washed grey with a label whose font follows the view scale but
  // never falls below 8 points; at Scale 0.25, 28 × 0.25 = 7 becomes 8.
  if (!Print) {
    p.fillRect(rect(), QColor(128, 128, 128, 110));
    QFont f = font();
    f.setPointSizeF(std::max(8.0, 28 * Scale));
    p.setFont(f);
    p.setPen(QColor(160, 0, 0));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("不打印"));
  }
  p.setPen(Qt::darkGray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

Tfm_Preview::Tfm_Preview(TPlan& document, QWidget* parent, int barPage)
    : QDialog(parent), doc_(document), barPage_(barPage) {
  setObjectName("fm_Preview");
  setWindowTitle(QStringLiteral("打印预览"));
  resize(1100, 780);

  // The default hooks talk to Qt and the user; any of them may be replaced before the dialog is
  // used. With no printer listed by Qt, printing goes to a PDF file instead.
  PrinterInstalled = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
  RunPrintDialog = [this](QPrinter& printer) {
    QPrintDialog d(&printer, this);
    return d.exec() == QDialog::Accepted;
  };
  // An empty path means the file dialog was cancelled.
  AskPdfPath = [this]() -> std::string {
    const QString f =
        QFileDialog::getSaveFileName(this, QStringLiteral("打印到PDF文件"), QStringLiteral("网络图.pdf"),
                                     QStringLiteral("PDF 文件 (*.pdf)"));
    return f.toStdString();
  };
  Inform = [this](const std::string& text) {
    QMessageBox::information(this, QStringLiteral("提示信息"), QString::fromStdString(text));
  };
  EditPrintSettings = [this](TPlanSettings& s) { return RunPrintSettings(s, this); };
  // Opens the attribute dialog on the print set only: the screen choice and the other editor are
  // disabled and the default button is hidden. The print styles, print fonts and show fonts are
  // copied back only when the dialog is accepted.
  EditPrintAttributes = [this](TPlanSettings& s) {
    Tfm_NAttribute d(s, this);
    d.rbPrint->setChecked(true);
    d.rbShow->setEnabled(false);
    if (QWidget* other = d.NSlinedEd->parentWidget()) other->setEnabled(false);
    d.btnDefault->hide();
    if (d.exec() != QDialog::Accepted) return false;
    s.PrintStyles = d.Settings().PrintStyles;
    s.PrintFonts = d.Settings().PrintFonts;
    s.ShowFonts = d.Settings().ShowFonts;
    return true;
  };

  toolbar = new QToolBar(this);
  cbScaleType = new QComboBox(toolbar);
  cbScaleType->setObjectName("cbScaleType");
  cbScaleType->addItems({QStringLiteral("自动适应"), QStringLiteral("实际比例"), QStringLiteral("前次比例")});
  toolbar->addWidget(cbScaleType);
  cbViewScale = new QComboBox(toolbar);
  cbViewScale->setObjectName("cbViewScale");
  cbViewScale->setEditable(true);
  cbViewScale->setInsertPolicy(QComboBox::NoInsert);
  cbViewScale->addItems({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%"});
  cbViewScale->lineEdit()->setMaxLength(5);
  // Up to four digits and an optional percent sign; ViewScaleEntered strips the sign and clamps
  // the number.
  cbViewScale->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}%?"), cbViewScale));
  toolbar->addWidget(cbViewScale);
  // Binds a toolbar action to one of the dialog's parameterless operations through a
  // member-function pointer.
  auto add = [this](const char* text, void (Tfm_Preview::*op)()) {
    QAction* a = toolbar->addAction(QString::fromUtf8(text));
    connect(a, &QAction::triggered, this, [this, op] { (this->*op)(); });
    return a;
  };
  // The commands used most come first, so that a narrow window still
  // shows them; the rest may fold into the toolbar's extension menu.
  QAction* print = toolbar->addAction(QStringLiteral("打 印"));
  connect(print, &QAction::triggered, this, [this] { PrintClick(); });
  add("打印设置", &Tfm_Preview::PrintSettingsClick);
  add("字体颜色", &Tfm_Preview::AttributesClick);
  QAction* close = toolbar->addAction(QStringLiteral("关闭"));
  connect(close, &QAction::triggered, this, &Tfm_Preview::reject);
  toolbar->addSeparator();
  add("视图预览缩小", &Tfm_Preview::ViewSmaller);
  add("视图预览放大", &Tfm_Preview::ViewLarger);
  toolbar->addSeparator();
  add("图形尺寸扩大", &Tfm_Preview::ZoomIn);
  add("图形尺寸微调放大", &Tfm_Preview::ZoomInFine);
  add("图形尺寸缩小", &Tfm_Preview::ZoomOut);
  add("图形尺寸微调缩小", &Tfm_Preview::ZoomOutFine);
  toolbar->addSeparator();
  add("图形横向撑长", &Tfm_Preview::StretchTime);
  add("图形横向压缩", &Tfm_Preview::CompressTime);
  add("图形纵向撑长", &Tfm_Preview::StretchHeight);
  add("图形纵向压缩", &Tfm_Preview::CompressHeight);

  scroll = new QScrollArea(this);
  scroll->setBackgroundRole(QPalette::Dark);
  pageArea = new QWidget;
  pageArea->installEventFilter(this);
  scroll->setWidget(pageArea);
  status = new QStatusBar(this);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(toolbar);
  v->addWidget(scroll, 1);
  v->addWidget(status);

  pageMenu = new QMenu(this);
  actNoPrint = pageMenu->addAction(QStringLiteral("设为不打印"));
  actPrint = pageMenu->addAction(QStringLiteral("设为打印"));
  actNoPrint->setCheckable(true);
  actPrint->setCheckable(true);
  // Both menu actions work on menuPage_, which eventFilter sets to the right-clicked page just
  // before it opens the menu.
  connect(actNoPrint, &QAction::triggered, this, [this] { SetPagePrint(menuPage_, false); });
  connect(actPrint, &QAction::triggered, this, [this] { SetPagePrint(menuPage_, true); });
  connect(cbScaleType, &QComboBox::activated, this, &Tfm_Preview::ScaleTypeChosen);
  connect(cbViewScale, &QComboBox::activated, this, [this] { ViewScaleEntered(); });
  connect(cbViewScale->lineEdit(), &QLineEdit::returnPressed, this, &Tfm_Preview::ViewScaleEntered);

  // The stretch the preview opens with is the document's; the kept print
  // values start from it when none were kept.
  const TPlanSettings& s = doc_.Settings;
  // A day width of 0 opens as 10; these opening values are what the first two scale choices return
  // to.
  OpenDayWidth = s.DayWidth ? s.DayWidth : 10;
  OpenLineSpacing = s.LineSpacing;
  // A failed copy or unprintable settings leave ready_ false with error_ set and nothing built;
  // RunPrintPreview then shows error_ instead of opening the dialog.
  if (!chart_.Load(doc_, error_, barPage_)) return;
  Layout = MakePageLayout(chart_.Plan().Settings);
  if (const std::string bad = CheckPrintSettings(chart_.Plan().Settings); !bad.empty()) {
    error_ = bad;
    return;
  }
  // The fitting scale is both the first print zoom and AutoZoom, the value the choice "自动适应"
  // returns to.
  PrintZoom = FittingScale(Layout, chart_.ChartSize(), kPrintChartOffset, kPrintChartOffset);
  AutoZoom = PrintZoom;
  ready_ = true;
  ShowViewScale();
  RebuildPages();
}

Tfm_Preview::~Tfm_Preview() = default;

void Tfm_Preview::RebuildPages() {
  // The scroll position is kept across the rebuild; setting it again after ShowPages has resized
  // pageArea lets the scroll bars clamp it to the new range.
  const int sx = scroll->horizontalScrollBar()->value(), sy = scroll->verticalScrollBar()->value();
  Layout = MakePageLayout(chart_.Plan().Settings);
  // The grid is made afresh, so its print flags replace any page exclusions made before the
  // rebuild.
  Grid = MakePageGrid(Layout, chart_.ChartSize(), kPrintChartOffset, kPrintChartOffset, PrintZoom);
  Pictures.assign(std::size_t(Grid.Count()), QPicture());
  const int count = Grid.Count();
  // Pages are numbered row-major among all pages of the grid: in a 2 × 3 grid, page (1, 0) is
  // number 4 of 6.
  for (int i = 0; i < Grid.Rows; ++i)
    for (int j = 0; j < Grid.Cols; ++j)
      chart_.Composer().RecordPage(Pictures[std::size_t(i * Grid.Cols + j)], Layout, Grid, i, j,
                                   i * Grid.Cols + j + 1, count);
  // The page controls hold pointers into Pictures, so they are recreated after every refill of the
  // vector. Each control also gets the dialog's event filter for the right-click menu.
  for (TPreviewPageControl* c : PageControls) delete c;
  PageControls.clear();
  for (int k = 0; k < count; ++k) {
    auto* c = new TPreviewPageControl(pageArea);
    c->Index = k;
    c->Picture = &Pictures[std::size_t(k)];
    c->PageSize = Layout.Page;
    c->installEventFilter(this);
    PageControls.push_back(c);
  }
  ShowPages();
  scroll->horizontalScrollBar()->setValue(sx);
  scroll->verticalScrollBar()->setValue(sy);
}

void Tfm_Preview::ShowPages() {
  // Each control is the page at ViewScale with 20-pixel gaps: a 794 × 1123 page at 0.5 gives 397 ×
  // 562, and page (1, 2) sits at x = 2 × 417 + 20 = 854, y = 1 × 582 + 20 = 602.
  const int cw = int(std::lround(ViewScale * Layout.Page.width()));
  const int ch = int(std::lround(ViewScale * Layout.Page.height()));
  for (TPreviewPageControl* c : PageControls) {
    const int i = c->Index / std::max(1, Grid.Cols), j = c->Index % std::max(1, Grid.Cols);
    c->Scale = ViewScale;
    c->Print = Grid.Print[std::size_t(c->Index)] != 0;
    c->setGeometry(j * (cw + 20) + 20, i * (ch + 20) + 20, cw, ch);
    c->show();
    c->update();
  }
  pageArea->resize((cw + 20) * Grid.Cols + 20, (ch + 20) * Grid.Rows + 20);
}

void Tfm_Preview::SetZoom(double zoom) {
  PrintZoom = zoom;
  RebuildPages();
}

void Tfm_Preview::SetSpacing(int dayWidth, int lineSpacing) {
  TPlanSettings& s = chart_.Plan().Settings;
  // Both values are stored in bytes: the day width is kept to 1..26 and the line spacing to 1..255
  // before the copy is laid out again and its pages are rebuilt.
  s.DayWidth = uint8_t(std::clamp(dayWidth, 1, 26));
  s.LineSpacing = uint8_t(std::clamp(lineSpacing, 1, 255));
  chart_.Rebuild();
  RebuildPages();
}

void Tfm_Preview::ZoomIn() {
  // Zooming in stops once the zoom is above 2, so it can end just past 2: 1.9 × 1.25 = 2.375 is
  // still reached, after which each zoom-in is refused.
  if (PrintZoom > 2) return ShowWarning("不能够再放大图形了！");
  SetZoom(PrintZoom * 1.25);
}
void Tfm_Preview::ZoomInFine() {
  if (PrintZoom > 2) return ShowWarning("不能够再放大图形了！");
  SetZoom(PrintZoom + 0.005);
}
void Tfm_Preview::ZoomOut() {
  // Likewise below 0.25: 0.26 × 0.8 = 0.208 is reached, then zooming out is refused.
  if (PrintZoom < 0.25) return ShowWarning("不能够再缩小图形了！");
  SetZoom(PrintZoom * 0.8);
}
void Tfm_Preview::ZoomOutFine() {
  if (PrintZoom < 0.25) return ShowWarning("不能够再缩小图形了！");
  SetZoom(PrintZoom - 0.005);
}

void Tfm_Preview::StretchTime() {
  const TPlanSettings& s = chart_.Plan().Settings;
  if (s.DayWidth >= 26) return ShowWarning("不能撑长得太大！");
  SetSpacing(s.DayWidth + 1, s.LineSpacing);
}
void Tfm_Preview::CompressTime() {
  const TPlanSettings& s = chart_.Plan().Settings;
  if (s.DayWidth <= 1) return ShowWarning("不能压缩得太小！");
  SetSpacing(s.DayWidth - 1, s.LineSpacing);
}
void Tfm_Preview::StretchHeight() {
  // The line spacing is kept in one byte: it stops short of 255.
  const TPlanSettings& s = chart_.Plan().Settings;
  // At 250 the step to 255 is allowed; at 251 the sum 256 is refused.
  if (s.LineSpacing + 5 > 255) return ShowWarning("不能撑长得太大！");
  SetSpacing(s.DayWidth, s.LineSpacing + 5);
}
void Tfm_Preview::CompressHeight() {
  const TPlanSettings& s = chart_.Plan().Settings;
  // A spacing of 9 or less is refused, so the smallest a compression reaches is 10 − 5 = 5.
  if (s.LineSpacing <= 9) return ShowWarning("不能压缩得太小！");
  SetSpacing(s.DayWidth, s.LineSpacing - 5);
}

void Tfm_Preview::ShowViewScale() {
  cbViewScale->setEditText(QString::number(std::lround(ViewScale * 100)) + "%");
}

void Tfm_Preview::ViewSmaller() {
  // The 1e-9 tolerance absorbs the rounding of repeated 0.1 steps, so the view scale can still
  // reach 0.1 and 5 themselves.
  if (ViewScale - 0.1 < 0.1 - 1e-9) return ShowWarning("不能够再缩小显示比例了！");
  ViewScale -= 0.1;
  ShowViewScale();
  ShowPages();
}
void Tfm_Preview::ViewLarger() {
  if (ViewScale + 0.1 > 5 + 1e-9) return ShowWarning("不能够再放大显示比例了！");
  ViewScale += 0.1;
  ShowViewScale();
  ShowPages();
}

void Tfm_Preview::ViewScaleEntered() {
  QString t = cbViewScale->currentText();
  // Only the text before the first percent sign counts, so "150%" gives 1.5. Text that is not a
  // number keeps the current scale. The result is clamped to 5..500 percent, so a typed "3" gives
  // 0.05, below the 0.1 floor of ViewSmaller.
  t = t.left(t.indexOf('%') < 0 ? t.size() : t.indexOf('%'));
  bool ok = false;
  int v = t.toInt(&ok);
  if (!ok) v = int(std::lround(ViewScale * 100));
  ViewScale = std::clamp(v, 5, 500) / 100.0;
  ShowViewScale();
  ShowPages();
}

void Tfm_Preview::ScaleTypeChosen(int index) {
  TPlanSettings& doc = doc_.Settings;
  // "自动适应" and "实际比例" restore the opening stretch with AutoZoom or 1.0. PrintZoom is set directly
  // because SetSpacing rebuilds the pages anyway.
  if (index == 0 || index == 1) {
    const double zoom = index == 0 ? AutoZoom : 1.0;
    PrintZoom = zoom;
    SetSpacing(OpenDayWidth, OpenLineSpacing);
  } else if (index == 2) {
    // "前次比例" first saves the current zoom as AutoZoom, so a later "自动适应" returns to the zoom in
    // use before this choice. Kept stretch values of 0 fall back to the opening stretch, and a
    // kept scale of 0 or less leaves the zoom as it is.
    AutoZoom = PrintZoom;
    if (doc.PrintScale > 0) PrintZoom = doc.PrintScale;
    SetSpacing(doc.PrintDayWidth ? doc.PrintDayWidth : OpenDayWidth,
               doc.PrintLineSpacing ? doc.PrintLineSpacing : OpenLineSpacing);
  }
}

void Tfm_Preview::PrintSettingsClick() {
  // The dialog edits the document's settings; only the page options are copied to the preview's
  // copy, which keeps its print attributes and stretch.
  if (!EditPrintSettings(doc_.Settings)) return;
  CopyPrintOptions(doc_.Settings, chart_.Plan().Settings);
  if (DocumentChanged) DocumentChanged();
  chart_.Rebuild();
  RebuildPages();
}

void Tfm_Preview::AttributesClick() {
  // The copy swapped in the print attributes when it was loaded, so it must be loaded again to
  // draw with the new ones.
  if (!EditPrintAttributes(doc_.Settings)) return;
  if (DocumentChanged) DocumentChanged();
  // The copy is taken again with the new attributes, keeping the stretch.
  const int dw = chart_.Plan().Settings.DayWidth, ls = chart_.Plan().Settings.LineSpacing;
  std::string error;
  // The stretch is read before Load because the new copy starts from the document's stretch. A
  // failing Load returns before replacing anything, so the old copy stays.
  if (!chart_.Load(doc_, error, barPage_)) return ShowWarning(error);
  SetSpacing(dw, ls);
}

void Tfm_Preview::SetPagePrint(int index, bool print) {
  // menuPage_ is -1 until a page is right-clicked; that index and any past the grid are ignored.
  // The grid flag and the control are set together.
  if (index < 0 || index >= Grid.Count()) return;
  Grid.Print[std::size_t(index)] = print ? 1 : 0;
  PageControls[std::size_t(index)]->Print = print;
  PageControls[std::size_t(index)]->update();
}

bool Tfm_Preview::PrintClick() {
  // At least one page must be flagged. With a printer installed the pages go to it, otherwise to a
  // PDF file.
  if (Grid.PrintedCount() == 0) {
    ShowWarning("没有打印页，请检查打印页设置！");
    return false;
  }
  return PrinterInstalled() ? PrintToPrinter() : PrintToPdf();
}

bool Tfm_Preview::PrintToPrinter() {
  const TPlanSettings& s = chart_.Plan().Settings;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  const QSize mm = PaperSizeMm(s);
  // The page size is given upright and the orientation separately: an A4 landscape paper of 297 ×
  // 210 mm becomes a 210 × 297 page set to Landscape.
  const QSize portrait = mm.width() > mm.height() ? mm.transposed() : mm;
  printer.setPageSize(QPageSize(QSizeF(portrait), QPageSize::Millimeter));
  printer.setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A cancelled print dialog returns false without a message.
  if (!RunPrintDialog(printer)) return false;
  // The pages are drawn at the printer's resolution: the scale goes down
  // to this job alone.
  const double deviceScale = double(std::min(printer.logicalDpiX(), printer.logicalDpiY())) / ScreenPPI();
  if (!chart_.Composer().RenderPages(printer, deviceScale, Layout, Grid)) {
    ShowWarning("请确定您的系统中己经安装打印机，并且工作正常！");
    return false;
  }
  return true;
}

bool Tfm_Preview::PrintToPdf() {
  std::string path = AskPdfPath();
  if (path.empty()) return false;
  // A name without the extension, in any letter case, gets ".pdf" appended: "plan" becomes
  // "plan.pdf", while "plan.PDF" is kept as it is.
  if (!QString::fromStdString(path).endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
  std::string error;
  if (!WritePagesPdf(path, chart_.Composer(), chart_.Plan().Settings, Layout, Grid, error)) {
    ShowWarning("无法写入PDF文件 " + path + "：" + error);
    return false;
  }
  Inform("系统中没有安装打印机，所选的 " + std::to_string(Grid.PrintedCount()) + " 页已打印到PDF文件：" +
         path);
  return true;
}

bool Tfm_Preview::AskClose() {
  // Cancel keeps the dialog open. Yes stores the current day width, line spacing and zoom as the
  // document's kept print values, which "前次比例" reads back. No closes without storing.
  switch (AskYesNoCancel("是否保存当前打印比例(撑长压缩与线层距)，下次打开时可以使用这个比例？")) {
    case Answer::Cancel:
      return false;
    case Answer::Yes: {
      TPlanSettings& doc = doc_.Settings;
      doc.PrintDayWidth = chart_.Plan().Settings.DayWidth;
      doc.PrintLineSpacing = chart_.Plan().Settings.LineSpacing;
      doc.PrintScale = PrintZoom;
      if (DocumentChanged) DocumentChanged();
      return true;
    }
    default:
      return true;
  }
}

void Tfm_Preview::reject() {
  // The "关闭" action and the Escape key both come here; a preview that never became ready closes
  // without the question.
  if (!ready_ || AskClose()) QDialog::reject();
}

bool Tfm_Preview::eventFilter(QObject* watched, QEvent* event) {
  // Watches pageArea and every page control: any press shows the hint in the status bar, and the
  // release clears it. A right press on a page control records its index, checks the menu item
  // that matches its flag and pops up the menu at the cursor.
  if (event->type() == QEvent::MouseButtonPress) {
    status->showMessage(QStringLiteral("点击右键，可以设置打印页。"));
    auto* me = static_cast<QMouseEvent*>(event);
    if (auto* c = qobject_cast<TPreviewPageControl*>(watched); c && me->button() == Qt::RightButton) {
      menuPage_ = c->Index;
      actPrint->setChecked(c->Print);
      actNoPrint->setChecked(!c->Print);
      pageMenu->popup(me->globalPosition().toPoint());
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    status->clearMessage();
  }
  // The event is always passed on to the base class.
  return QDialog::eventFilter(watched, event);
}

void RunPrintPreview(TPlan& plan, QWidget* parent, const std::function<void()>& changed, int barPage) {
  Tfm_Preview preview(plan, parent, barPage);
  // The dialog lives on the stack and runs modally; DocumentChanged is attached only once the
  // preview is ready.
  if (!preview.Ready()) {
    ShowWarning(preview.Error());
    return;
  }
  preview.DocumentChanged = changed;
  preview.exec();
}

}  // namespace varuno
