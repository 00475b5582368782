// varuno-cli gallery -o FILE.png: every plan chart shape in its variants,
// drawn at zoom 1 and at zoom 2 with a label under each, so that the shapes
// can be looked at side by side.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "cli/command.h"

namespace varuno::cli {
namespace {

constexpr int kCellWidth = 250;
constexpr int kCellHeight = 130;
constexpr int kColumns = 5;
constexpr int kDayWidth = 10;

// Builds the shapes of one gallery cell; (x, y) is the cell's top-left
// corner in model units.
struct Cell {
  std::string label;
  std::function<void(TMyCAD*, int x, int y)> build;
};

template <class T>
T* Make(TMyCAD* cad, const char* className) {
  auto* s = dynamic_cast<T*>(CreateShapeByName(cad, className));
  if (!s) throw std::runtime_error(std::string("shape class not registered: ") + className);
  return s;
}

TFont CodeFont() {
  TFont f;
  f.Name = "宋体";
  f.Charset = GB2312_CHARSET;
  f.Size = 9;
  return f;
}

// A work line between two nodes, as the chart builder lays one out: the line
// starts 4 pixels right of its start node and stops 4 short of the end node;
// the arrow tip keeps the node's radius minus 3 away from the end.
struct WorkSpec {
  int type = 0;
  int days = 10;
  std::string param;
  std::string name = "土方开挖";
  int rowStart = 0, rowEnd = 0;  // offsets of the node rows from the line's row
  int style = 0;
  int width = 1;
  int namepos = 1;
  bool trap = false;
  bool showCode = false;
  bool solidInserted = true;
  bool compA = false, compB = false;
  std::string bridgesLeft, bridgesRight;
  bool nodes = true;
};

TKyWorkLine* AddWork(TMyCAD* cad, int x, int y, const WorkSpec& w) {
  auto* line = Make<TKyWorkLine>(cad, "tkyworkline");
  line->left = x + 4 - (w.type == 1 ? 4 : 0);
  line->vertpos = y;
  line->vertpos1 = y + w.rowStart;
  line->vertpos2 = y + w.rowEnd;
  line->runtime = w.days;
  line->Param = w.param;
  line->Caption = w.type == 1 ? "" : w.name;
  line->workcode = "A3";
  line->WorkType = w.type;
  line->VectorStyle = std::uint8_t(w.style);
  line->SetVectorOffset(w.type == 2 ? 0 : 7);
  line->width = w.width;
  line->namepos = std::uint8_t(w.namepos);
  line->IsNameTrap = w.trap;
  line->is_showcode = w.showCode;
  line->VWorkIsSolid = w.solidInserted;
  line->asComponentA = w.compA;
  line->asComponentB = w.compB;
  line->ComponentRuntime = 25;
  line->paramleft = w.bridgesLeft;
  line->paramright = w.bridgesRight;
  line->color = w.type == 0 && w.width > 1 ? clRed : clBlack;
  line->color_vert = line->color_vwork = line->color;
  line->width_vert = line->width_vwork = w.width;
  line->color_timediff = clBlack;
  line->namefont = CodeFont();
  line->codefont = CodeFont();
  line->Visible = true;
  line->Recalculate();
  if (w.nodes && w.type != 2) {
    auto node = [&](int nx, int ny, int code) {
      auto* n = Make<TNodeArc>(cad, "tnodearc");
      n->Xpos = nx;
      n->Ypos = ny;
      n->code = std::to_string(code);
      n->IsShowCode = true;
      n->BkColor = clWhite;
      n->Color = clBlack;
      n->kyfont = CodeFont();
      n->Recalculate();
    };
    const int endX = line->left + line->linelength + (w.type == 1 ? 0 : 4);
    node(x, line->vertpos1, 1);
    node(endX, line->vertpos2, 2);
  }
  return line;
}

TNodeArc* AddNode(TMyCAD* cad, int x, int y, const std::string& code, bool show, bool freeze, int component,
                  int xrad = 10, int yrad = 10) {
  auto* n = Make<TNodeArc>(cad, "tnodearc");
  n->Xpos = x;
  n->Ypos = y;
  n->xrad = xrad;
  n->yrad = yrad;
  n->code = code;
  n->IsShowCode = show;
  n->is_freeze = freeze;
  n->IsComponent = component;
  n->kyfont = CodeFont();
  n->Recalculate();
  return n;
}

void AddLabel(TMyCAD* cad, int x, int y, const std::string& text) {
  auto* t = Make<TKyText>(cad, "tkytext");
  t->left = x + 4;
  t->top = y + kCellHeight - 22;
  t->width = kCellWidth - 8;
  t->height = 18;
  t->alignment = 0;
  t->BorderVisible = false;
  t->Caption = text;
  t->kyfont.Name = "黑体";
  t->kyfont.Size = 8;
  t->kyfont.Color = RGBColor(90, 90, 90);
  t->Recalculate();
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  auto work = [&](std::string label, WorkSpec w, int dx = 20, int dy = 60) {
    cells.push_back(
        {std::move(label), [w, dx, dy](TMyCAD* cad, int x, int y) { AddWork(cad, x + dx, y + dy, w); }});
  };
  WorkSpec w;
  // Kinds of work.
  work("WorkType 0 实工作", w);
  {
    WorkSpec v = w;
    v.rowStart = -35;
    v.rowEnd = 30;
    work("WorkType 0, start and end connectors", v, 20, 55);
  }
  {
    WorkSpec v = w;
    v.type = 1;
    v.days = 0;
    v.rowEnd = 40;
    v.name = "";
    work("WorkType 1 dummy, length 0", v, 60, 35);
  }
  {
    WorkSpec v = w;
    v.type = 1;
    v.days = 0;
    v.param = "#2#0#80";
    v.rowStart = -30;
    work("WorkType 1 dummy, stretched 80", v);
  }
  {
    WorkSpec v = w;
    v.type = 2;
    v.name = "里程碑：主体封顶";
    v.rowStart = 25;
    v.rowEnd = 40;
    v.nodes = false;
    work("WorkType 2 milestone", v, 40, 40);
  }
  {
    WorkSpec v = w;
    v.type = 3;
    v.name = "辅助工作";
    work("WorkType 3 auxiliary", v);
  }
  {
    WorkSpec v = w;
    v.type = 4;
    v.name = "挂起工作";
    work("WorkType 4 suspended (dashed)", v);
  }
  // Free float.
  {
    WorkSpec v = w;
    v.param = "#1#0#40";
    work("wave at start #1#0#40", v);
  }
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#1#40#50";
    work("wave in the middle #1#40#50", v);
  }
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#1#80#60";
    work("wave at end (WaveAtEnd)", v);
  }
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#1#80#60";
    v.rowEnd = 30;
    work("wave at end, end connector", v, 20, 50);
  }
  {
    WorkSpec v = w;
    v.days = 6;
    v.param = "#1#60#80#2#100#30";
    v.solidInserted = false;
    work("wave split by inserted part", v);
  }
  // Inserted parts.
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#2#40#40";
    v.solidInserted = false;
    work("inserted part dashed", v);
  }
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#2#40#40";
    v.solidInserted = true;
    work("inserted part solid (VWorkIsSolid)", v);
  }
  {
    WorkSpec v = w;
    v.days = 8;
    v.param = "#3#40#40";
    work("dotted part #3#40#40", v);
  }
  // Arrow heads, thick lines show the overdraw under the head.
  for (int style = 0; style < 3; ++style) {
    WorkSpec v = w;
    v.style = style;
    v.width = 3;
    v.rowEnd = style == 1 ? 30 : 0;
    work("VectorStyle " + std::to_string(style) + (style == 1 ? ", vertical head" : "") + ", width 3", v, 20,
         style == 1 ? 50 : 60);
  }
  // Bridges.
  {
    WorkSpec v = w;
    v.rowStart = -40;
    v.rowEnd = 40;
    cells.push_back({"bridges on both connectors", [v](TMyCAD* cad, int x, int y) {
                       // Bridge texts hold absolute model y values of the crossing lines.
                       WorkSpec b = v;
                       b.bridgesLeft = "#" + std::to_string(y + 40);
                       b.bridgesRight = "#" + std::to_string(y + 80);
                       // The lines the bridges let pass, drawn first so that the bridges
                       // lie on top of them.
                       WorkSpec cross;
                       cross.days = 20;
                       cross.compA = true;
                       cross.nodes = false;
                       for (int row : {40, 80}) {
                         TKyWorkLine* c = AddWork(cad, x - 30, y + row, cross);
                         c->color = clGray;
                       }
                       AddWork(cad, x + 20, y + 60, b);
                     }});
  }
  // Names.
  {
    WorkSpec v = w;
    v.name = "基础混凝土浇筑及养护工程施工";
    v.trap = true;
    work("IsNameTrap: name wrapped", v);
  }
  {
    WorkSpec v = w;
    v.name = "基础混凝土浇筑及养护工程施工";
    work("over-wide name (IsOverWidth)", v, 70);
  }
  {
    WorkSpec v = w;
    v.namepos = 0;
    v.showCode = true;
    work("namepos 0, is_showcode", v);
  }
  {
    WorkSpec v = w;
    v.namepos = 2;
    work("namepos 2", v);
  }
  // Components.
  {
    WorkSpec v = w;
    v.compA = true;
    work("asComponentA: no texts", v);
  }
  {
    WorkSpec v = w;
    v.compB = true;
    work("asComponentB: ComponentRuntime, no arrow", v);
  }
  // Nodes.
  cells.push_back({"nodes: code, no code, two digits", [](TMyCAD* cad, int x, int y) {
                     AddNode(cad, x + 40, y + 50, "7", true, false, -1);
                     AddNode(cad, x + 100, y + 50, "7", false, false, -1);
                     AddNode(cad, x + 160, y + 50, "12", true, false, -1);
                   }});
  cells.push_back({"nodes: frozen, component, ellipse", [](TMyCAD* cad, int x, int y) {
                     AddNode(cad, x + 40, y + 50, "3", true, true, -1);
                     AddNode(cad, x + 100, y + 50, "3", true, true, 1);
                     AddNode(cad, x + 170, y + 50, "15", true, false, -1, 18, 10);
                   }});
  // Markers.
  cells.push_back({"TKyVanLine progress line", [](TMyCAD* cad, int x, int y) {
                     auto* v = Make<TKyVanLine>(cad, "tkyvanline");
                     v->param = "#" + std::to_string(x + 30) + "#" + std::to_string(y + 10) + "#" +
                                std::to_string(x + 90) + "#" + std::to_string(y + 45) + "#" +
                                std::to_string(x + 50) + "#" + std::to_string(y + 70) + "#" +
                                std::to_string(x + 160) + "#" + std::to_string(y + 100);
                     v->width = 2;
                     v->Recalculate();
                   }});
  cells.push_back({"TKyFreezeline styles 0, 1, 2", [](TMyCAD* cad, int x, int y) {
                     for (int s = 0; s < 3; ++s) {
                       auto* f = Make<TKyFreezeline>(cad, "tkyfreezeline");
                       f->left = x + 50 + 60 * s;
                       f->top = y + 10;
                       f->Height = 85;
                       f->VectorStyle = std::uint8_t(s);
                       f->Recalculate();
                     }
                   }});
  cells.push_back({"TKyEndFlag", [](TMyCAD* cad, int x, int y) {
                     AddNode(cad, x + 60, y + 70, "9", true, false, -1);
                     auto* f = Make<TKyEndFlag>(cad, "tkyendflag");
                     f->left = x + 65;
                     f->top = y + 70;
                     f->Recalculate();
                   }});
  cells.push_back({"TKyText: centred, wrapped + tail", [](TMyCAD* cad, int x, int y) {
                     auto* a = Make<TKyText>(cad, "tkytext");
                     a->left = x + 10;
                     a->top = y + 10;
                     a->width = 90;
                     a->height = 30;
                     a->Recalculate();
                     auto* b = Make<TKyText>(cad, "tkytext");
                     b->left = x + 115;
                     b->top = y + 10;
                     b->width = 80;
                     b->height = 60;
                     b->leftspace = b->topspace = b->rightspace = 3;
                     b->tailLength = 40;
                     b->Caption = "分区说明：一号楼地下室及基础部分的施工安排";
                     b->Recalculate();
                   }});
  cells.push_back({"TKyHintChart", [](TMyCAD* cad, int x, int y) {
                     auto* h = Make<TKyHintChart>(cad, "TKyhintchart");
                     h->left = x + 5;
                     h->top = y + 20;
                     h->Width = 240;
                     h->Height = 50;
                     h->kyfont.Size = 9;
                     h->Recalculate();
                   }});
  cells.push_back(
      {"TKyTrackLine leader", [](TMyCAD* cad, int x, int y) {
         auto* t = Make<TKyTrackLine>(cad, "TkyTrackline");
         t->TrackPoints = {{{x + 30, y + 90}, {x + 120, y + 90}, {x + 120, y + 90}, {x + 120, y + 15}}};
         t->Recalculate();
       }});
  return cells;
}

QImage RenderAt(TMyCAD* cad, double zoom, QSize model) {
  cad->SetZoom(zoom);
  QImage image(int(model.width() * zoom), int(model.height() * zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawSurface surface(&p);
  surface.BackgroundColor = clWhite;
  cad->DrawShapes(surface, QRect(QPoint(0, 0), image.size()));
  // Cell frames, light, so that each variant stands on its own.
  p.setPen(QColor(225, 225, 225));
  for (int x = 0; x <= model.width(); x += kCellWidth)
    p.drawLine(int(x * zoom), 0, int(x * zoom), image.height());
  for (int y = 0; y <= model.height(); y += kCellHeight)
    p.drawLine(0, int(y * zoom), image.width(), int(y * zoom));
  return image;
}

int RunGallery(const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      out = args[++i];
    else
      return Fail("usage: varuno-cli gallery -o FILE.png");
  }
  if (out.empty()) return Fail("usage: varuno-cli gallery -o FILE.png");

  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "varuno-cli";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  RegisterChartShapes();

  TMyCAD cad;
  cad.DayWidth = kDayWidth;
  const std::vector<Cell> cells = Cells();
  const int rows = int((cells.size() + kColumns - 1) / kColumns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int x = int(i % kColumns) * kCellWidth, y = int(i / kColumns) * kCellHeight;
    cells[i].build(&cad, x, y);
    AddLabel(&cad, x, y, cells[i].label);
  }
  const QSize model(kColumns * kCellWidth, rows * kCellHeight);
  const QImage z1 = RenderAt(&cad, 1, model);
  const QImage z2 = RenderAt(&cad, 2, model);

  const int header = 30;
  QImage sheet(z2.width(), header + z1.height() + header + z2.height(), QImage::Format_RGB32);
  sheet.fill(QColor(245, 245, 245));
  QPainter p(&sheet);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(18);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QPoint(8, 22), QStringLiteral("zoom 1"));
  p.drawImage(QPoint(0, header), z1);
  p.drawText(QPoint(8, header + z1.height() + 22), QStringLiteral("zoom 2"));
  p.drawImage(QPoint(0, 2 * header + z1.height()), z2);
  p.end();
  if (!sheet.save(QString::fromStdString(out), "PNG")) return Fail("cannot write " + out);
  std::printf("%s: %zu variants, %dx%d pixels\n", out.c_str(), cells.size(), sheet.width(), sheet.height());
  return 0;
}

CliCommandRegistrar registrar(
    {"gallery", "gallery -o FILE.png   draw every plan chart shape in its variants at zoom 1 and 2",
     RunGallery});

}  // namespace
}  // namespace varuno::cli
