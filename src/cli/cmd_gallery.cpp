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
#include "chartshapes/calendarline.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/rulers.h"
#include "chartshapes/traverse.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "cli/command.h"
#include "cad/genericshapes.h"

namespace varuno::cli {
namespace {

// Each cell is 250 by 130 model units and the cells are laid out five to a row, so the model sheet
// is 1250 units wide and the zoom-2 image 2500 pixels wide.
constexpr int kCellWidth = 250;
constexpr int kCellHeight = 130;
constexpr int kColumns = 5;
// Pixels per day for the canvas; by the work line's rule of DayWidth pixels per day, a day is 10
// model units wide and the default 10-day work is 100 long.
constexpr int kDayWidth = 10;

// Builds the shapes of one gallery cell; (x, y) is the cell's top-left
// corner in model units.
struct Cell {
  // Drawn under the cell by AddLabel, in a strip near the cell's bottom edge.
  std::string label;
  // Called once per cell with the cell's top-left corner; it adds its shapes to the canvas and
  // returns nothing.
  std::function<void(TMyCAD*, int x, int y)> build;
};

// Creates a shape by its registered class name and casts it to T. A null result means either that
// the name is not registered or that it made a shape of another type, and both cases throw.
template <class T>
T* Make(TMyCAD* cad, const char* className) {
  auto* s = dynamic_cast<T*>(CreateShapeByName(cad, className));
  if (!s) throw std::runtime_error(std::string("shape class not registered: ") + className);
  return s;
}

// A 9-point font with the GB2312 charset, returned by value so that each shape gets its own copy
// to keep.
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
  // Copied into TKyWorkLine::WorkType: 0 ordinary, 1 dummy, 2 milestone, 3, 4 as listed on the
  // work line.
  int type = 0;
  int days = 10;
  std::string param;
  std::string name = "土方开挖";
  // Zero makes a connector of no length, so the plain work shows no vertical parts.
  int rowStart = 0, rowEnd = 0;  // offsets of the node rows from the line's row
  // Copied into VectorStyle, which the arrow-head cells vary from 0 to 2.
  int style = 0;
  int width = 1;
  int namepos = 1;
  bool trap = false;
  bool showCode = false;
  bool solidInserted = true;
  bool compA = false, compB = false;
  // Copied into paramleft and paramright; each holds "#y" entries with the absolute model y of a
  // crossing line.
  std::string bridgesLeft, bridgesRight;
  // When false, AddWork adds no nodes; milestones never get nodes either way.
  bool nodes = true;
};

// Fills every property the drawing reads, calls Recalculate, and then puts a start and an end node
// around the line unless nodes are off or it is a milestone.
TKyWorkLine* AddWork(TMyCAD* cad, int x, int y, const WorkSpec& w) {
  auto* line = Make<TKyWorkLine>(cad, "tkyworkline");
  // An ordinary line starts 4 right of its start node's x. A dummy starts at the node's x itself.
  line->left = x + 4 - (w.type == 1 ? 4 : 0);
  line->vertpos = y;
  line->vertpos1 = y + w.rowStart;
  line->vertpos2 = y + w.rowEnd;
  line->runtime = w.days;
  line->Param = w.param;
  // A dummy never shows a name, whatever the spec holds.
  line->Caption = w.type == 1 ? "" : w.name;
  // The same code on every work; it appears in the duration text only when is_showcode is set.
  line->workcode = "A3";
  line->WorkType = w.type;
  line->VectorStyle = std::uint8_t(w.style);
  // Milestones get offset 0 and every other kind of line gets 7.
  line->SetVectorOffset(w.type == 2 ? 0 : 7);
  line->width = w.width;
  line->namepos = std::uint8_t(w.namepos);
  line->IsNameTrap = w.trap;
  line->is_showcode = w.showCode;
  line->VWorkIsSolid = w.solidInserted;
  line->asComponentA = w.compA;
  line->asComponentB = w.compB;
  // Only used by lines with asComponentB, whose duration text shows 25 instead of runtime.
  line->ComponentRuntime = 25;
  line->paramleft = w.bridgesLeft;
  line->paramright = w.bridgesRight;
  // Only thick ordinary lines are red; the width-3 arrow-head cells come out red and every other
  // work is black.
  line->color = w.type == 0 && w.width > 1 ? clRed : clBlack;
  // Connectors and inserted parts take the main line's colour and width, so a thick line has thick
  // connectors too.
  line->color_vert = line->color_vwork = line->color;
  line->width_vert = line->width_vwork = w.width;
  line->color_timediff = clBlack;
  line->namefont = CodeFont();
  line->codefont = CodeFont();
  line->Visible = true;
  // The end node's x below reads linelength from the line after this Recalculate.
  line->Recalculate();
  if (w.nodes && w.type != 2) {
    // Nodes here show their code on white; codes 1 and 2 mark the start and the end.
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
    // Mirrors the 4-pixel gap at the start. If x is 20 and linelength is 100, left is 24 and endX
    // 128; for a dummy, left is 20 and endX 120, with no gap at either end.
    const int endX = line->left + line->linelength + (w.type == 1 ? 0 : 4);
    // The start node sits on the start row at x and the end node on the end row, so the connectors
    // run between them and the line's own row.
    node(x, line->vertpos1, 1);
    node(endX, line->vertpos2, 2);
  }
  return line;
}

// A standalone node. Equal radii give a circle, and different ones an ellipse, as the 18-by-10
// node in the nodes cell shows. Unlike AddWork's nodes, it sets no background or line colour.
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

// The label box is inset 4 on each side (width kCellWidth - 8) and is 18 high, 22 above the cell's
// bottom. In a 130-high cell it spans y + 108 to y + 126.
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

// A generic annotation shape with its points (model units), added to the
// canvas as the drawing tools add it.
template <class T>
T* AddGeneric(TMyCAD* cad, const char* className, std::initializer_list<TPointF> points) {
  // Unlike Make, this uses CreateShapeClass and adds the shape to the canvas itself, giving it the
  // next shape id. What the points mean depends on the shape class.
  auto* s = dynamic_cast<T*>(CreateShapeClass(cad, className));
  if (!s) throw std::runtime_error(std::string("shape class not registered: ") + className);
  s->Pen.Color = clBlack;
  // Points are appended in the order given, which fixes corners, arc ends or control points for
  // each class.
  for (const TPointF& p : points) s->Points.push_back(p);
  s->ShapeId = cad->NextShapeId();
  cad->AddShape(s);
  return s;
}

// The generic annotation shapes and some of the built-in symbols.
void AppendGenericCells(std::vector<Cell>& cells) {
  // Turns an offset inside the cell into an absolute model point; every lambda below captures it
  // by value.
  auto at = [](int x, int y, double dx, double dy) { return TPointF{x + dx, y + dy}; };
  // Three arrow styles stacked 30 apart at y 40, 70 and 100 of the cell, all with 12-long heads at
  // 20 degrees.
  cells.push_back({"TMyLine ALeft / ARight / ADouble", [at](TMyCAD* cad, int x, int y) {
                     const TArrowStyle styles[] = {TArrowStyle::ALeft, TArrowStyle::ARight, TArrowStyle::ADouble};
                     for (int i = 0; i < 3; ++i) {
                       auto* l = AddGeneric<TMyLine>(cad, "TMyLine", {at(x, y, 20, 40 + 30 * i), at(x, y, 220, 40 + 30 * i)});
                       l->ArrowStyle = styles[i];
                       l->ArrowLength = 12;
                       l->ArrowAngle = 20;
                     }
                   }});
  // Three line kinds over the same 200-unit span at rows 45, 80 and 110; the wave line is red with
  // a left arrow.
  cells.push_back({"TMyRuleLine, TMyWaveLine, TMyWallLine", [at](TMyCAD* cad, int x, int y) {
                     AddGeneric<TMyRuleLine>(cad, "TMyRuleLine", {at(x, y, 20, 45), at(x, y, 220, 45)});
                     auto* w = AddGeneric<TMyWaveLine>(cad, "TMyWaveLine", {at(x, y, 20, 80), at(x, y, 220, 80)});
                     w->ArrowStyle = TArrowStyle::ALeft;
                     w->ArrowLength = 10;
                     w->Pen.Color = clRed;
                     AddGeneric<TMyWallLine>(cad, "TMyWallLine", {at(x, y, 20, 110), at(x, y, 220, 110)});
                   }});
  cells.push_back({"TMyRectangle, TMyEllipse, TMyPolygon", [at](TMyCAD* cad, int x, int y) {
                     // Rectangle and ellipse each get the four corners of a 70-by-80 box. The
                     // polygon's last point repeats its first.
                     auto* r = AddGeneric<TMyRectangle>(cad, "TMyRectangle",
                                                         {at(x, y, 15, 30), at(x, y, 85, 30), at(x, y, 85, 110), at(x, y, 15, 110)});
                     r->Brush.Color = RGBColor(255, 240, 200);
                     auto* e = AddGeneric<TMyEllipse>(cad, "TMyEllipse",
                                                       {at(x, y, 95, 30), at(x, y, 165, 30), at(x, y, 165, 110), at(x, y, 95, 110)});
                     e->Brush.Color = RGBColor(220, 235, 255);
                     auto* p = AddGeneric<TMyPolygon>(cad, "TMyPolygon",
                                                       {at(x, y, 205, 30), at(x, y, 240, 110), at(x, y, 175, 110), at(x, y, 205, 30)});
                     p->Brush.Color = RGBColor(210, 245, 210);
                   }});
  cells.push_back({"TMyText, TMyArc, TMyPolyBezier, TMySector", [at](TMyCAD* cad, int x, int y) {
                     // A text takes one point, the arc and the Bézier four each, and the sector
                     // three.
                     auto* t = AddGeneric<TMyText>(cad, "TMyText", {at(x, y, 15, 28)});
                     t->Info = "塔吊拆除";
                     t->Font.Color = clBlue;
                     AddGeneric<TMyArc>(cad, "TMyArc",
                                        {at(x, y, 15, 55), at(x, y, 85, 120), at(x, y, 85, 55), at(x, y, 15, 55)});
                     AddGeneric<TMyPolyBezier>(cad, "TMyPolyBezier",
                                               {at(x, y, 95, 110), at(x, y, 120, 40), at(x, y, 150, 130), at(x, y, 170, 60)});
                     AddGeneric<TMySector>(cad, "TMySector", {at(x, y, 240, 110), at(x, y, 185, 110), at(x, y, 225, 60)});
                   }});
  // Four built-in symbols 58 units apart, each in a 45-by-75 box.
  cells.push_back({"symbols DL_BYQ1 DL_KG DL_DD Gst_Line", [at](TMyCAD* cad, int x, int y) {
                     const char* names[] = {"DL_BYQ1", "DL_KG", "DL_DD", "Gst_Line"};
                     for (int i = 0; i < 4; ++i) {
                       // The symbol name is set on the canvas before each combine shape is created
                       // and fills its members.
                       cad->CurrentCmbShapeName = names[i];
                       auto* c = AddGeneric<TMyCombineShape>(
                           cad, "TMyCombineShape",
                           {at(x, y, 15 + 58 * i, 40), at(x, y, 60 + 58 * i, 40), at(x, y, 60 + 58 * i, 115),
                            at(x, y, 15 + 58 * i, 115)});
                       c->CreateGroupMembers();
                     }
                     // Cleared after the last symbol, so the canvas is left with no symbol name
                     // chosen.
                     cad->CurrentCmbShapeName.clear();
                   }});
}

// The order of push_back fixes the place in the grid: cell i goes to column i % 5 and row i / 5.
std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  // Puts the work's row 60 below the cell top and its start node 20 right of the cell's left edge,
  // unless dx or dy say otherwise. The spec is copied into the closure.
  auto work = [&](std::string label, WorkSpec w, int dx = 20, int dy = 60) {
    cells.push_back(
        {std::move(label), [w, dx, dy](TMyCAD* cad, int x, int y) { AddWork(cad, x + dx, y + dy, w); }});
  };
  // The plain work: an ordinary 10-day line, no segments, no connectors, a centred name.
  WorkSpec w;
  // A variant of the plain work: `change` sets what differs from it.
  auto variant = [&](std::string label, void (*change)(WorkSpec&), int dx = 20, int dy = 60) {
    WorkSpec v = w;
    change(v);
    work(std::move(label), v, dx, dy);
  };
  // Kinds of work.
  work("WorkType 0 实工作", w);
  // The start row is 35 above and the end row 30 below the line. dy 55 keeps both inside the cell.
  variant(
      "WorkType 0, start and end connectors",
      [](WorkSpec& v) {
        v.rowStart = -35;
        v.rowEnd = 30;
      },
      20, 55);
  variant(
      "WorkType 1 dummy, length 0",
      [](WorkSpec& v) {
        v.type = 1;
        v.days = 0;
        v.rowEnd = 40;
        v.name = "";
      },
      60, 35);
  // With no days, the dummy's only length is an inserted part (kind 2) at offset 0 and 80 long, in
  // the parameter's kind, start, length triples.
  variant("WorkType 1 dummy, stretched 80", [](WorkSpec& v) {
    v.type = 1;
    v.days = 0;
    v.param = "#2#0#80";
    v.rowStart = -30;
  });
  // No nodes are drawn. The label is measured at each zoom, since a milestone's geometry is not
  // zoom-free.
  variant(
      "WorkType 2 milestone",
      [](WorkSpec& v) {
        v.type = 2;
        v.name = "里程碑：主体封顶";
        v.rowStart = 25;
        v.rowEnd = 40;
        v.nodes = false;
      },
      40, 40);
  variant("WorkType 3 auxiliary", [](WorkSpec& v) {
    v.type = 3;
    v.name = "辅助工作";
  });
  variant("WorkType 4 suspended (dashed)", [](WorkSpec& v) {
    v.type = 4;
    v.name = "挂起工作";
  });
  // Free float.
  variant("wave at start #1#0#40", [](WorkSpec& v) { v.param = "#1#0#40"; });
  variant("wave in the middle #1#40#50", [](WorkSpec& v) {
    v.days = 8;
    v.param = "#1#40#50";
  });
  // At 10 units a day, 8 days end at 80, which is exactly where this 60-long wave starts: the wave
  // comes after the whole duration.
  variant("wave at end (WaveAtEnd)", [](WorkSpec& v) {
    v.days = 8;
    v.param = "#1#80#60";
  });
  variant(
      "wave at end, end connector",
      [](WorkSpec& v) {
        v.days = 8;
        v.param = "#1#80#60";
        v.rowEnd = 30;
      },
      20, 50);
  // The inserted part at 100 starts inside the wave from 60 to 140. Parsing splits the wave there
  // and moves what follows right by 30, which gives a wave from 60 to 100, the dashed part from
  // 100 to 130, and the rest of the wave from 130 to 170.
  variant("wave split by inserted part", [](WorkSpec& v) {
    v.days = 6;
    v.param = "#1#60#80#2#100#30";
    v.solidInserted = false;
  });
  // Inserted parts.
  variant("inserted part dashed", [](WorkSpec& v) {
    v.days = 8;
    v.param = "#2#40#40";
    v.solidInserted = false;
  });
  // Same segments as the cell before; only VWorkIsSolid differs.
  variant("inserted part solid (VWorkIsSolid)", [](WorkSpec& v) {
    v.days = 8;
    v.param = "#2#40#40";
    v.solidInserted = true;
  });
  variant("dotted part #3#40#40", [](WorkSpec& v) {
    v.days = 8;
    v.param = "#3#40#40";
  });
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
    // The line's row is at y + 60, so its start connector runs from y + 20 and its end connector
    // to y + 100.
    WorkSpec v = w;
    v.rowStart = -40;
    v.rowEnd = 40;
    cells.push_back({"bridges on both connectors", [v](TMyCAD* cad, int x, int y) {
                       // Bridge texts hold absolute model y values of the crossing lines.
                       WorkSpec b = v;
                       // The bridge strings are made inside build because they need the cell's
                       // absolute y. y + 40 lies on the start connector and y + 80 on the end
                       // connector.
                       b.bridgesLeft = "#" + std::to_string(y + 40);
                       b.bridgesRight = "#" + std::to_string(y + 80);
                       // The lines the bridges let pass, drawn first so that the bridges
                       // lie on top of them.
                       WorkSpec cross;
                       // A 20-day line starting near x - 26 is 200 units long, so it crosses both
                       // connectors of the 10-day work that starts at x + 24. With asComponentA
                       // and no nodes it shows no texts.
                       cross.days = 20;
                       cross.compA = true;
                       cross.nodes = false;
                       for (int row : {40, 80}) {
                         TKyWorkLine* c = AddWork(cad, x - 30, y + row, cross);
                         // Set after Recalculate; the colour is only read when the line is drawn.
                         c->color = clGray;
                       }
                       AddWork(cad, x + 20, y + 60, b);
                     }});
  }
  // Names.
  variant("IsNameTrap: name wrapped", [](WorkSpec& v) {
    v.name = "基础混凝土浇筑及养护工程施工";
    v.trap = true;
  });
  // The same long name without wrapping; dx 70 moves the line right so the name extends past its
  // ends.
  variant(
      "over-wide name (IsOverWidth)", [](WorkSpec& v) { v.name = "基础混凝土浇筑及养护工程施工"; }, 70);
  // Left-aligned name, and the duration followed by " /" and the code "A3".
  variant("namepos 0, is_showcode", [](WorkSpec& v) {
    v.namepos = 0;
    v.showCode = true;
  });
  variant("namepos 2", [](WorkSpec& v) { v.namepos = 2; });
  // Components.
  variant("asComponentA: no texts", [](WorkSpec& v) { v.compA = true; });
  // The duration text shows ComponentRuntime, which AddWork set to 25, in place of the 10 days.
  variant("asComponentB: ComponentRuntime, no arrow", [](WorkSpec& v) { v.compB = true; });
  // Nodes.
  cells.push_back({"nodes: code, no code, two digits", [](TMyCAD* cad, int x, int y) {
                     // The last argument, -1, is passed for every node but the component one.
                     AddNode(cad, x + 40, y + 50, "7", true, false, -1);
                     AddNode(cad, x + 100, y + 50, "7", false, false, -1);
                     AddNode(cad, x + 160, y + 50, "12", true, false, -1);
                   }});
  cells.push_back({"nodes: frozen, component, ellipse", [](TMyCAD* cad, int x, int y) {
                     AddNode(cad, x + 40, y + 50, "3", true, true, -1);
                     AddNode(cad, x + 100, y + 50, "3", true, true, 1);
                     // An 18-by-10 node is drawn as an ellipse, wide enough for two digits.
                     AddNode(cad, x + 170, y + 50, "15", true, false, -1, 18, 10);
                   }});
  // Markers.
  cells.push_back({"TKyVanLine progress line", [](TMyCAD* cad, int x, int y) {
                     auto* v = Make<TKyVanLine>(cad, "tkyvanline");
                     // Four x, y pairs in absolute model units, built from the cell corner.
                     v->param = "#" + std::to_string(x + 30) + "#" + std::to_string(y + 10) + "#" +
                                std::to_string(x + 90) + "#" + std::to_string(y + 45) + "#" +
                                std::to_string(x + 50) + "#" + std::to_string(y + 70) + "#" +
                                std::to_string(x + 160) + "#" + std::to_string(y + 100);
                     v->width = 2;
                     v->Recalculate();
                   }});
  cells.push_back({"TKyFreezeline styles 0, 1, 2", [](TMyCAD* cad, int x, int y) {
                     for (int s = 0; s < 3; ++s) {
                       // Three marker styles 60 units apart from x + 50, each 85 high.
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
                     // The flag starts 5 right of node 9's centre and on its row.
                     auto* f = Make<TKyEndFlag>(cad, "tkyendflag");
                     f->left = x + 65;
                     f->top = y + 70;
                     f->Recalculate();
                   }});
  cells.push_back({"TKyText: centred, wrapped + tail", [](TMyCAD* cad, int x, int y) {
                     // The first text keeps its default caption in a 90-by-30 box. The second gets
                     // a long caption, 3-unit margins and a 40-long tail.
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
         // An L-shaped leader, right from (x+30, y+90) to x+120 and then up to y+15; the corner
         // point is listed twice.
         t->TrackPoints = {{{x + 30, y + 90}, {x + 120, y + 90}, {x + 120, y + 90}, {x + 120, y + 15}}};
         t->Recalculate();
       }});

  // Time rulers: each kind over 22 days from 2024-01-25, two rulers per
  // cell; the second one of the first cell with a spread after day 5.
  auto ruler = [](TMyCAD* cad, TKyRuler* r, int x, int y, const std::string& caption) {
    r->left = x + 5;
    r->top = y;
    r->width = 240;
    r->height = 22;
    r->beforeStartlength = 40;
    r->CaptionIndent1 = 2;
    r->CaptionIndent2 = 2;
    r->Caption = caption;
    r->TickColor = clBlack;
    r->SetStrew("");
    r->SetFirstDay("2024-01-25");
    r->Recalculate();
    (void)cad;
  };
  cells.push_back({"TKyProjectRuler; spread #5#2", [ruler](TMyCAD* cad, int x, int y) {
                     ruler(cad, Make<TKyProjectRuler>(cad, "tkyprojectruler"), x, y + 20, "工程");
                     auto* r = Make<TKyProjectRuler>(cad, "tkyprojectruler");
                     ruler(cad, r, x, y + 60, "进度");
                     // Only the second ruler gets a spread and a start value of -3, set after its
                     // Recalculate.
                     r->SetStrew("#5#2");
                     r->SetStartValue(-3);
                   }});
  cells.push_back({"TKyMonthRuler / OnlyMonth", [ruler](TMyCAD* cad, int x, int y) {
                     auto* m = Make<TKyMonthRuler>(cad, "TKyMonthRuler");
                     ruler(cad, m, x, y + 20, "月历");
                     m->Step = 1;
                     auto* o = Make<TKyMonthRuler>(cad, "TKyMonthRuler");
                     ruler(cad, o, x, y + 60, "月");
                     // The second month ruler differs in OnlyMonth and Tag 1.
                     o->OnlyMonth = true;
                     o->Tag = 1;
                     o->Step = 1;
                   }});
  cells.push_back({"TKyDayRuler step 1 (rest days) / 3", [ruler](TMyCAD* cad, int x, int y) {
                     auto* d = Make<TKyDayRuler>(cad, "TKyDayRuler");
                     ruler(cad, d, x, y + 20, "日历");
                     d->Step = 1;
                     // The same rest days are given to the day and week rulers, so both cells mark
                     // the same days.
                     d->RestDays = {1, 2, 8, 9, 15, 16};
                     auto* e = Make<TKyDayRuler>(cad, "TKyDayRuler");
                     ruler(cad, e, x, y + 60, "日历");
                     e->Step = 3;
                   }});
  cells.push_back({"TKyWeekRuler / TKyYearRuler", [ruler](TMyCAD* cad, int x, int y) {
                     auto* w = Make<TKyWeekRuler>(cad, "TKyweekRuler");
                     ruler(cad, w, x, y + 20, "星期");
                     w->Step = 1;
                     w->RestDays = {1, 2, 8, 9, 15, 16};
                     auto* yr = Make<TKyYearRuler>(cad, "TKyYearRuler");
                     ruler(cad, yr, x, y + 60, "年");
                     // The year ruler gets a later first day than the common one.
                     yr->SetFirstDay("2024-12-20");
                   }});
  cells.push_back({"TKyProjectWeekRuler / MonthRuler", [ruler](TMyCAD* cad, int x, int y) {
                     auto* w = Make<TKyProjectWeekRuler>(cad, "TKyprojectweekRuler");
                     ruler(cad, w, x, y + 20, "工程周");
                     w->Step = 1;
                     auto* m = Make<TKyProjectMonthRuler>(cad, "TKyprojectMonthRuler");
                     ruler(cad, m, x, y + 60, "工程月");
                     m->Step = 1;
                     // The project month ruler is recalculated once more after its width and lead
                     // change to 240 and 30.
                     m->width = 240;
                     m->beforeStartlength = 30;
                     m->Recalculate();
                     // Sets the canvas scale to the same kDayWidth that RunGallery set before
                     // building any cell.
                     cad->DayWidth = kDayWidth;
                   }});
  // Calendar lines.
  cells.push_back({"TKyCalenderLine days, step 3", [](TMyCAD* cad, int x, int y) {
                     auto* c = Make<TKyCalenderLine>(cad, "TKyCalenderLine");
                     c->left = x + 10;
                     c->top = y + 20;
                     c->Width = 230;
                     c->Height = 90;
                     c->SetStrew("");
                     // A 230-by-90 calendar line with an empty spread and IsStlineVisible on.
                     c->IsStlineVisible = true;
                   }});
  cells.push_back({"TKyCalenderLine month ends + rest days", [](TMyCAD* cad, int x, int y) {
                     auto* c = Make<TKyCalenderLine>(cad, "TKyCalenderLine");
                     c->left = x + 10;
                     c->top = y + 20;
                     c->Width = 230;
                     c->Height = 90;
                     c->SetStrew("");
                     c->SetFirstDay("2024-01-25");
                     // DisPlayMode 1 with step 1 and the shared rest days, from the common first
                     // day.
                     c->DisPlayMode = 1;
                     c->Step = 1;
                     c->RestDays = {1, 2, 8, 9, 15, 16};
                   }});
  cells.push_back({"TKyFloorGrid, row 2 marked", [](TMyCAD* cad, int x, int y) {
                     auto* g = Make<TKyFloorGrid>(cad, "TKyFloorGrid");
                     g->left = x + 10;
                     g->top = y + 20;
                     g->width = 70;
                     g->titleHeight = 20;
                     g->UnitHeight = 18;
                     // Five units of 18 below a 20-high title. Labels has one entry more than
                     // UnitCount, and one entry is empty; row 2 is selected.
                     g->UnitCount = 5;
                     g->TraverseCompartLinelength = 150;
                     g->Labels = {"工程量", "120m2", "30", "45m3", "", "5"};
                     g->RaiseLastDigit = true;
                     g->RowSelected = 2;
                     g->Alignment = 0;
                   }});
  // Resource curves.
  auto curve = [](TMyCAD* cad, int x, int y) {
    // The plot starts at x + 60, while its compartment line starts at x + 5 and is 235 long. The
    // line parameter string is the same for both curve cells.
    auto* c = Make<TKyCurve>(cad, "TKycurve");
    c->left = x + 60;
    c->top = y + 18;
    c->Width = 180;
    c->Height = 100;
    c->SetStrew("");
    c->CurveCompartLineLeft = x + 5;
    c->CurveCompartLinelength = 235;
    c->cadoffsetx = 0;
    c->Caption = "";
    c->SetLinePara("#1#4#2#5#9#5#10#12#3#13#18#1");
    return c;
  };
  cells.push_back({"TKyCurve distribution + cumulative", [curve](TMyCAD* cad, int x, int y) {
                     auto* c = curve(cad, x, y);
                     // Only the curves are shown; the columns are switched off.
                     c->SquareShow = false;
                   }});
  cells.push_back({"TKyCurve histogram, step 3", [curve](TMyCAD* cad, int x, int y) {
                     auto* c = curve(cad, x, y);
                     // Only the columns are shown, hatched; both curves are switched off.
                     c->DisCurveShow = false;
                     c->ProgCurveShow = false;
                     c->SquareFillType = TBrushStyle::bsBDiagonal;
                   }});
  // Legend cells and the container.
  cells.push_back({"TCellEntry text / samples", [](TMyCAD* cad, int x, int y) {
                     // Each cell entry is recalculated inside the lambda. The callers that change
                     // WorkWidth, WorkColor or TraverseFillType afterwards recalculate again, so
                     // the change is reflected.
                     auto cell = [&](int cx, int cy, int w, int h, TContentType t, const std::string& text) {
                       auto* c = Make<TCellEntry>(cad, "TCellEntry");
                       c->left = cx;
                       c->top = cy;
                       c->Width = w;
                       c->Height = h;
                       c->BorderVisible = true;
                       c->ContentType = t;
                       c->ContentStr = text;
                       c->kyfont.Size = 9;
                       c->Recalculate();
                       return c;
                     };
                     // A text cell 115 wide, whose long text wraps to the cell width.
                     cell(x + 5, y + 18, 115, 50, TContentType::CTStr,
                          "一段较长的说明文字会按格宽自动换行显示");
                     auto* k = cell(x + 125, y + 18, 115, 25, TContentType::CtKeyWork, "");
                     k->WorkWidth = 2;
                     k->Recalculate();
                     auto* v = cell(x + 125, y + 43, 115, 25, TContentType::CtVWork, "");
                     v->WorkColor = clBlack;
                     v->WorkWidth = 1;
                     v->Recalculate();
                     auto* f = cell(x + 5, y + 70, 115, 25, TContentType::CtTimeDiff, "");
                     f->WorkColor = clBlack;
                     f->WorkWidth = 1;
                     f->Recalculate();
                     auto* b = cell(x + 125, y + 70, 115, 25, TContentType::CtGeneralTraverse, "");
                     b->TraverseFillType = TBrushStyle::bsBDiagonal;
                     b->Recalculate();
                   }});
  cells.push_back({"TImgCellEntry left / top", [](TMyCAD* cad, int x, int y) {
                     auto* a = Make<TImgCellEntry>(cad, "TImgCellEntry");
                     a->left = x + 5;
                     a->top = y + 18;
                     a->Width = 235;
                     a->Height = 30;
                     a->ContentType = TContentType::CtKeyWork;
                     a->ContentStr = "关键工作";
                     a->kyfont.Size = 9;
                     a->Recalculate();
                     auto* b = Make<TImgCellEntry>(cad, "TImgCellEntry");
                     b->left = x + 5;
                     b->top = y + 55;
                     b->Width = 235;
                     b->Height = 60;
                     // The second entry aligns its text to the top, beside a 60-high sample; the
                     // first keeps the default alignment.
                     b->TextAlign = TTextAlign::TTTopJustify;
                     b->ContentType = TContentType::CtTimeDiff;
                     b->WorkColor = clBlack;
                     b->WorkWidth = 1;
                     b->ContentStr = "自由时差";
                     b->kyfont.Size = 9;
                     b->Recalculate();
                   }});
  cells.push_back({"TKyChartDesc 2x3 grid, DAleft", [](TMyCAD* cad, int x, int y) {
                     auto* d = Make<TKyChartDesc>(cad, "TKyChartDesc");
                     d->left = x + 5;
                     d->top = y + 18;
                     d->Width = 235;
                     d->kyfont.Size = 9;
                     // DescMemo is only set up when the chart description has one.
                     if (d->DescMemo) {
                       d->DescMemo->ContentStr = "说明：时间单位为天";
                       d->DescMemo->HAlignment = THAlignment::taLeftJustify;
                       d->DescMemo->Leftspace = 4;
                     }
                     // Entries are placed by StCol and StRow rather than by left and top, and they
                     // are added to the description's Cells.
                     auto cell = [&](int col, int row, int w, int h, TCellStyle st, const std::string& text) {
                       auto* c = Make<TCellEntry>(cad, "TCellEntry");
                       c->StCol = col;
                       c->StRow = row;
                       c->Width = w;
                       c->Height = h;
                       c->CellStyle = st;
                       c->ContentStr = text;
                       d->Cells.push_back(c);
                     };
                     // The CsHideRow entries in row 4 carry only a width of 70 for columns 1 and
                     // 2. The CsHideCol entries in column 3 carry only a height of 30 for rows 1
                     // to 3.
                     for (int col = 1; col <= 2; ++col) cell(col, 4, 70, 0, TCellStyle::CsHideRow, "");
                     for (int row = 1; row <= 3; ++row) cell(3, row, 0, 30, TCellStyle::CsHideCol, "");
                     cell(1, 1, 70, 30, TCellStyle::csNone, "工程名称");
                     cell(2, 1, 70, 30, TCellStyle::csNone, "住宅楼");
                     cell(1, 2, 70, 30, TCellStyle::csNone, "总工期");
                     cell(2, 2, 70, 30, TCellStyle::csNone, "120天");
                     // A 140-wide entry in row 3, which is twice the 70 of one column.
                     cell(1, 3, 140, 30, TCellStyle::csNone, "2024-03-01");
                     d->Recalculate();
                   }});
  // The bar chart's bars: normal (backward diagonal), critical (solid), a
  // thin bar drawn as a line, own colours and the seven patterns.
  cells.push_back({"TKyTraverseLine: normal, critical, thin", [](TMyCAD* cad, int x, int y) {
                     // Every bar starts at x + 20; the arguments set its top, length, height,
                     // border and fill colour, and pattern.
                     auto bar = [&](int top, int len, int h, TColor border, TColor fill, TBrushStyle style) {
                       auto* b = Make<TKyTraverseLine>(cad, "TKyTraverseLine");
                       b->left = x + 20;
                       b->top = y + top;
                       b->width = len;
                       b->Height = h;
                       b->borderColor = border;
                       b->borderWidth = 1;
                       b->FillColor = fill;
                       b->FillType = style;
                       b->Recalculate();
                     };
                     bar(12, 150, 14, clBlue, clBlue, TBrushStyle::bsBDiagonal);
                     bar(42, 190, 14, clRed, clRed, TBrushStyle::bsSolid);
                     // A 4-high bar, the thin case.
                     bar(75, 120, 4, clBlue, clBlue, TBrushStyle::bsSolid);
                     bar(92, 170, 12, 0x008000, 0x00C0FF, TBrushStyle::bsSolid);
                   }});
  cells.push_back({"TKyTraverseLine patterns 1-7", [](TMyCAD* cad, int x, int y) {
                     const TBrushStyle styles[] = {TBrushStyle::bsSolid,    TBrushStyle::bsHorizontal,
                                                   TBrushStyle::bsVertical, TBrushStyle::bsFDiagonal,
                                                   TBrushStyle::bsBDiagonal, TBrushStyle::bsCross,
                                                   TBrushStyle::bsDiagCross};
                     for (int i = 0; i < 7; ++i) {
                       auto* b = Make<TKyTraverseLine>(cad, "TKyTraverseLine");
                       // Two bars per row, 110 apart, 26 between rows. For example, i = 5 gives
                       // column 1 at x + 125 and row 2 at y + 60.
                       b->left = x + 15 + (i % 2) * 110;
                       b->top = y + 8 + (i / 2) * 26;
                       b->width = 95;
                       b->Height = 16;
                       b->borderColor = clBlack;
                       b->borderWidth = 1;
                       b->FillColor = clBlue;
                       b->FillType = styles[i];
                       b->Recalculate();
                     }
                   }});
  // The done part of a work inside its bar: none, 40 %, all, over a
  // critical (solid) bar and over a thin bar.
  cells.push_back({"TKyTraverseLine progress: -1, 40, 100, 60, thin 50", [](TMyCAD* cad, int x, int y) {
                     // Each bar is 190 long; Rate -1, 40, 100, 60 and 50 for the five bars.
                     auto bar = [&](int top, double rate, int h, TColor c, TBrushStyle style) {
                       auto* b = Make<TKyTraverseLine>(cad, "TKyTraverseLine");
                       b->left = x + 20;
                       b->top = y + top;
                       b->width = 190;
                       b->Height = h;
                       b->borderColor = c;
                       b->borderWidth = 1;
                       b->FillColor = c;
                       b->FillType = style;
                       b->Rate = rate;
                       b->Recalculate();
                     };
                     bar(8, -1, 14, clBlack, TBrushStyle::bsBDiagonal);
                     bar(30, 40, 14, clBlack, TBrushStyle::bsBDiagonal);
                     bar(52, 100, 14, clBlack, TBrushStyle::bsBDiagonal);
                     bar(74, 60, 14, clRed, TBrushStyle::bsSolid);
                     bar(98, 50, 4, clBlue, TBrushStyle::bsSolid);
                   }});
  cells.push_back({"TkyTraverselinkline: room / close / above", [](TMyCAD* cad, int x, int y) {
                     // Bars 10 high, so a bar's middle is its top + 5.
                     auto bar = [&](int left, int top, int len) {
                       auto* b = Make<TKyTraverseLine>(cad, "TKyTraverseLine");
                       b->left = x + left;
                       b->top = y + top;
                       b->width = len;
                       b->Height = 10;
                       b->borderColor = clBlue;
                       b->borderWidth = 1;
                       b->FillColor = clBlue;
                       b->FillType = TBrushStyle::bsBDiagonal;
                       b->Recalculate();
                       return b;
                     };
                     // A link runs from the middle of a's right end to the middle of b's left end.
                     // For the first bar, at x + 10 and y + 60 and 10 long, it starts at (x+20,
                     // y+65).
                     auto link = [&](TKyTraverseLine* a, TKyTraverseLine* b, TColor c) {
                       auto* l = Make<TkyTraverselinkline>(cad, "TKyTraverseLinkLine");
                       l->x1 = a->left + a->width;
                       l->y1 = a->top + a->Height / 2;
                       l->x2 = b->left;
                       l->y2 = b->top + b->Height / 2;
                       l->LineColor = c;
                       l->VectorFillColor = clWhite;
                       l->Recalculate();
                     };
                     TKyTraverseLine* a = bar(10, 60, 10);
                     link(a, bar(130, 40, 60), clBlue);
                     link(a, bar(95, 75, 80), clRed);
                     // The third link goes from a 100-long bar low in the cell up to a bar further
                     // right and higher.
                     TKyTraverseLine* c = bar(200, 22, 40);
                     link(bar(10, 100, 70), c, 0x008000);
                   }});
  cells.push_back({"TkyChartNoteBox", [](TMyCAD* cad, int x, int y) {
                     auto* n = Make<TkyChartNoteBox>(cad, "tkychartnotebox");
                     n->left = x + 5;
                     n->top = y + 18;
                     n->width = 235;
                     n->height = 105;
                     n->TitleColumnWidth = 60;
                     // The note box uses 7-point fonts for its body, its title column and its
                     // memo.
                     n->kyfont.Size = 7;
                     n->TitleColumnFont.Size = 7;
                     n->DescMemoFont.Size = 7;
                     n->topspace = 3;
                     n->leftspace = 3;
                     n->Recalculate();
                   }});
  // The generic shapes and symbols fill the last cells of the grid.
  AppendGenericCells(cells);
  return cells;
}

// The same shapes are rendered at any zoom into an image of the model size times the zoom. SetZoom
// comes first, so that the drawing and the label measurement use the new zoom.
QImage RenderAt(TMyCAD* cad, double zoom, QSize model) {
  cad->SetZoom(zoom);
  QImage image(int(model.width() * zoom), int(model.height() * zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawSurface surface(&p);
  surface.BackgroundColor = clWhite;
  // Draws with a clip rectangle of the whole image.
  cad->DrawShapes(surface, QRect(QPoint(0, 0), image.size()));
  // Cell frames, light, so that each variant stands on its own.
  p.setPen(QColor(225, 225, 225));
  // The <= bounds also draw the outer edges. At zoom 2, a cell edge at model x 250 falls on pixel
  // 500.
  for (int x = 0; x <= model.width(); x += kCellWidth)
    p.drawLine(int(x * zoom), 0, int(x * zoom), image.height());
  for (int y = 0; y <= model.height(); y += kCellHeight)
    p.drawLine(0, int(y * zoom), image.width(), int(y * zoom));
  return image;
}

// Takes only "-o FILE"; any other argument is a usage error, and a repeated -o keeps the last
// file.
int RunGallery(const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      out = args[++i];
    else
      return Fail("usage: varuno-cli gallery -o FILE.png");
  }
  if (out.empty()) return Fail("usage: varuno-cli gallery -o FILE.png");

  // Without an X or Wayland display, and with no platform chosen, Qt is told to use its offscreen
  // platform so that it can run headless.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, because QApplication keeps the argc and argv it is given for as long as it exists.
  static int argc = 1;
  static char name[] = "varuno-cli";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // Registration comes before any cell is built; otherwise Make would throw on the first class
  // name.
  InstallFontSubstitutions();
  RegisterChartShapes();

  TMyCAD cad;
  // Set before the cells are built, since work lines take their horizontal scale from the canvas.
  cad.DayWidth = kDayWidth;
  const std::vector<Cell> cells = Cells();
  // Rounds up, so a partly filled last row still gets room; 52 cells, for example, need 11 rows.
  const int rows = int((cells.size() + kColumns - 1) / kColumns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int x = int(i % kColumns) * kCellWidth, y = int(i / kColumns) * kCellHeight;
    cells[i].build(&cad, x, y);
    AddLabel(&cad, x, y, cells[i].label);
  }
  const QSize model(kColumns * kCellWidth, rows * kCellHeight);
  // One set of shapes is rendered twice; the canvas is left at zoom 2.
  const QImage z1 = RenderAt(&cad, 1, model);
  const QImage z2 = RenderAt(&cad, 2, model);

  // A 30-pixel band above each image holds its title, whose baseline is 22 pixels down.
  const int header = 30;
  // The zoom-2 image sets the width; the zoom-1 image takes its left half. The height is both
  // images plus two bands.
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
  // Painting ends before the sheet is saved.
  p.end();
  if (!sheet.save(QString::fromStdString(out), "PNG")) return Fail("cannot write " + out);
  std::printf("%s: %zu variants, %dx%d pixels\n", out.c_str(), cells.size(), sheet.width(), sheet.height());
  return 0;
}

// A namespace-scope object built at static initialisation with the command's name, its help line
// and RunGallery.
CliCommandRegistrar registrar(
    {"gallery", "gallery -o FILE.png   draw every plan chart shape in its variants at zoom 1 and 2",
     RunGallery});

}  // namespace
}  // namespace varuno::cli
