// The empty-row, section, float, view, resource, import and export states:
// rows move by exactly one or not at all, sections refuse a taken row, a
// work moves inside its float, demand runs add up where they overlap and a
// resource drag opens the demand dialog only over a day or more, and works
// travel between plans by export and import with fresh numbers, while a
// damaged, newer, protected or looping file changes nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>

#include "cad/drawsurface.h"
#include "chartshapes/curve.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/floatstate.h"
#include "editing/resstate.h"
#include "editing/rowstates.h"
#include "editing/transfer.h"
#include "model/demandruns.h"

namespace varuno {
namespace {

using test::Document;

// The scripted answers of the dialogs these states open.
struct StateDialogs : test::ScriptedDialogs {
  int timeDiffStart = -1;  // -1: cancel
  std::vector<TTimeDiffRequest> timeDiffs;
  std::vector<std::pair<std::vector<TWorkNeighbour>, std::vector<TWorkNeighbour>>> examined;
  std::string exportPath, importPath;
  std::vector<std::vector<std::string>> exportOffers;
  std::string password;  // what the user types
  int passwordAsked = 0;
  struct Mount {
    std::string name;
    int from, to;
  };
  std::vector<Mount> mounts;
  std::string mountRuns;  // stored into every chart line when set

  bool TimeDiff(const TTimeDiffRequest& r, int* newStart) override {
    timeDiffs.push_back(r);
    if (timeDiffStart < 0) return false;
    *newStart = timeDiffStart;
    return true;
  }
  void ExamineWork(const TWorkDialogRequest&, const std::vector<TWorkNeighbour>& pre,
                   const std::vector<TWorkNeighbour>& next) override {
    examined.emplace_back(pre, next);
  }
  bool ExportFile(const std::vector<std::string>& names, std::string* file) override {
    exportOffers.push_back(names);
    *file = exportPath;
    return !exportPath.empty();
  }
  bool ImportFile(std::string* file) override {
    *file = importPath;
    return !importPath.empty();
  }
  bool ImportPassword(const std::string& stored) override {
    ++passwordAsked;
    return password == stored;
  }
  bool ResMount(TPlan& plan, const std::string& name, int from, int to) override {
    mounts.push_back({name, from, to});
    if (mountRuns.empty()) return false;
    for (auto& c : plan.ResCharts) c->LinePara = mountRuns;
    return true;
  }
};

class StatesTest : public ::testing::Test {
 protected:
  StatesTest() { doc.editor.SetDialogs(&dialogs); }
  uint16_t Add(uint16_t s, uint16_t e, int sDay, int eDay, int row) {
    TAddRequest r;
    r.StartNode = s;
    r.EndNode = e;
    r.StartDay = sDay;
    r.EndDay = eDay;
    r.RowY = doc.RowY(row);
    return AddWork(doc.editor, r);
  }
  Twork& W(uint16_t id) { return *doc.plan.FindWork(id); }
  int Undos() { return doc.plan.StackCount(TPlan::Stack::Undo); }
  // 1 --A(4)--> 2 --B(3)--> 3 on row 1, and 1 --C(9)--> 3 on row 3: B has
  // two days of free float.
  void Diamond() {
    ASSERT_EQ(Add(0, 0, 0, 4, 1), 1);
    ASSERT_EQ(Add(W(1).EndNode, 0, 4, 7, 1), 2);
    dialogs.Then([](Twork& w) { w.RunTime = 9; });  // typed in the work dialog
    ASSERT_EQ(Add(W(1).StartNode, W(2).EndNode, 0, 9, 3), 3);
    ASSERT_EQ(W(3).RunTime, 9);
    ASSERT_EQ(W(2).FF, 2);
  }
  std::map<uint16_t, std::array<int, 3>> Rows() {
    std::map<uint16_t, std::array<int, 3>> rows;
    for (const auto& w : doc.plan.Works) rows[w->WorkID] = {w->VertPos, w->VertPos1, w->VertPos2};
    return rows;
  }
  std::string Temp(const std::string& name) {
    return dir.filePath(QString::fromStdString(name)).toStdString();
  }

  Document doc;
  StateDialogs dialogs;
  QTemporaryDir dir;
};

// --- empty rows and sections -------------------------------------------------------

TEST_F(StatesTest, AnEmptyRowInsertedAndRemovedMovesEveryRowByOneOrNotAtAll) {
  Diamond();
  const int ls = doc.plan.Settings.LineSpacing;
  const auto before = Rows();
  // Between rows 1 and 3: row 1 stays, row 3 moves to 4.
  const int y = doc.RowY(2);
  ASSERT_TRUE(DblClickSpace(doc.editor, 100, y, false));
  for (const auto& [id, rows] : Rows())
    for (int k = 0; k < 3; ++k) {
      const int was = before.at(id)[k];
      EXPECT_EQ(rows[k], was * ls + doc.chart.ChartTop > y ? was + 1 : was) << id;
    }
  for (const auto& n : doc.plan.Nodes) EXPECT_TRUE(n->VertPos == 1 || n->VertPos == 4 || n->VertPos == 3);
  EXPECT_EQ(Undos(), 4);
  // Shift + double click on the new empty row takes it out again.
  ASSERT_TRUE(DblClickSpace(doc.editor, 100, doc.RowY(2), true));
  EXPECT_EQ(Rows(), before);
  // A row that holds a work is never removed.
  EXPECT_FALSE(DblClickSpace(doc.editor, 100, doc.RowY(1), true));
  EXPECT_FALSE(DblClickSpace(doc.editor, 100, doc.RowY(3), true));
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Undos(), 5);
  // Undo brings the inserted row back.
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_EQ(W(3).VertPos, 4);
}

TEST_F(StatesTest, BelowTheLastRowTheExtraRowsGrowAndShrinkButNeverBelowZero) {
  Diamond();
  doc.plan.Settings.ExtraRows = 1;
  const auto before = Rows();
  const int below = doc.RowY(3) + doc.plan.Settings.LineSpacing / 2;
  ASSERT_TRUE(DblClickSpace(doc.editor, 100, below, false));
  EXPECT_EQ(doc.plan.Settings.ExtraRows, 2);
  EXPECT_EQ(Rows(), before);
  ASSERT_TRUE(DblClickSpace(doc.editor, 100, below, true));
  ASSERT_TRUE(DblClickSpace(doc.editor, 100, below, true));
  EXPECT_EQ(doc.plan.Settings.ExtraRows, 0);
  EXPECT_FALSE(DblClickSpace(doc.editor, 100, below, true));
  EXPECT_EQ(doc.plan.Settings.ExtraRows, 0);
  // Undo gives the extra row back with the step.
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_EQ(doc.plan.Settings.ExtraRows, 1);
}

TEST_F(StatesTest, ASectionOnARowWithWorksMovesThemDownAndATakenRowIsRefused) {
  Diamond();
  ASSERT_TRUE(AddSectionDiv(doc.editor, doc.RowY(3)));
  ASSERT_EQ(doc.plan.Sections.size(), 1u);
  const TSectionDiv& s = *doc.plan.Sections[0];
  EXPECT_EQ(s.VertPos, 3);
  EXPECT_EQ(s.SectionName, "分区说明0");
  EXPECT_EQ(s.SectionHeight, 100);
  EXPECT_EQ(W(3).VertPos, 4);  // made room
  EXPECT_EQ(W(1).VertPos, 1);
  const int undos = Undos();
  EXPECT_FALSE(AddSectionDiv(doc.editor, doc.RowY(3)));
  ASSERT_FALSE(doc.prompter->shown.empty());
  EXPECT_EQ(doc.prompter->shown.back(), std::string(kSectionTakenMessage) + "3");
  EXPECT_EQ(doc.plan.Sections.size(), 1u);
  EXPECT_EQ(Undos(), undos);
  // Undo takes the section away with its room.
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_TRUE(doc.plan.Sections.empty());
  EXPECT_EQ(W(3).VertPos, 3);
}

// --- float and view -------------------------------------------------------------------

TEST_F(StatesTest, AWorkMovesInsideItsFloatAndItsResourceDemandStaysOnItsDays) {
  Diamond();
  auto chart = std::make_unique<Treschart>();
  chart->ResCode = "01";
  chart->ResName = "钢筋工";
  chart->LinePara = "#1#4#0#5#7#3#8#9#0";  // B's days as drawn now
  doc.plan.ResCharts.push_back(std::move(chart));
  dialogs.timeDiffStart = 6;
  const int undos = Undos();
  ASSERT_TRUE(DblClickTimeDiff(doc.editor, 2));
  ASSERT_EQ(dialogs.timeDiffs.size(), 1u);
  EXPECT_EQ(dialogs.timeDiffs[0].CalStart, 4);
  EXPECT_EQ(W(2).CalStart, 6);
  EXPECT_EQ(W(2).CalEnd, 9);
  EXPECT_EQ(W(2).UsedFloat, 2);  // of its 2 days of free float
  EXPECT_EQ(W(2).FF, 2);
  EXPECT_EQ(doc.plan.FindNode(W(2).EndNode)->NodeTime, 9);  // nothing after it moved
  EXPECT_EQ(Undos(), undos + 1);
  // Demand is kept per day by the chart line, not per work: it stays.
  EXPECT_EQ(doc.plan.ResCharts[0]->LinePara, "#1#4#0#5#7#3#8#9#0");
  // The same day, a cancelled dialog and a dummy work change nothing.
  dialogs.timeDiffStart = 6;
  EXPECT_FALSE(DblClickTimeDiff(doc.editor, 2));
  dialogs.timeDiffStart = -1;
  EXPECT_FALSE(DblClickTimeDiff(doc.editor, 2));
  W(1).WorkType = kDummyWork;
  EXPECT_FALSE(MoveWorkInFloat(doc.editor, 1, 1));
  EXPECT_EQ(Undos(), undos + 1);
  // Undo puts it back.
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_EQ(W(2).CalStart, 4);
}

TEST_F(StatesTest, AFirstWorkMovedLaterTakesItsOwnStartNodeAlong) {
  ASSERT_EQ(Add(0, 0, 0, 5, 1), 1);
  ASSERT_EQ(Add(W(1).EndNode, 0, 5, 8, 1), 2);
  ASSERT_EQ(Add(0, W(2).EndNode, 0, 3, 3), 3);  // alone at its own start node, 5 days of float
  ASSERT_TRUE(MoveWorkInFloat(doc.editor, 3, 2));
  EXPECT_EQ(W(3).CalStart, 2);
  EXPECT_EQ(doc.plan.FindNode(W(3).StartNode)->NodeTime, 2);
  EXPECT_EQ(doc.plan.FindNode(W(1).StartNode)->NodeTime, 0);
}

TEST_F(StatesTest, TheViewDialogListsTheNeighboursAndChangesNothing) {
  Diamond();
  const std::string bytes = doc.Bytes();
  const int undos = Undos();
  DblClickExamine(doc.editor, 2);
  ASSERT_EQ(dialogs.examined.size(), 1u);
  const auto& [pre, next] = dialogs.examined[0];
  ASSERT_EQ(pre.size(), 1u);
  EXPECT_EQ(pre[0].WorkID, 1);
  EXPECT_EQ(pre[0].RunTime, 4);
  EXPECT_TRUE(next.empty());
  EXPECT_EQ(doc.Bytes(), bytes);
  EXPECT_EQ(Undos(), undos);
}

// --- resources ----------------------------------------------------------------------------

TEST(DemandRuns, OverlappingRunsAddUpOnTheirSharedDays) {
  struct Case {
    const char* runs;
    int days;
    std::vector<double> daily;
  };
  const Case cases[] = {
      {"#1#3#2#2#4#1", 5, {2, 3, 3, 1, 0}},
      {"#1#5#1#1#5#1#3#3#4", 5, {2, 2, 6, 2, 2}},
      {"#4#9#2", 5, {0, 0, 0, 2, 2}},      // cut at the project end
      {"#0#2#1.5#2#1", 3, {1.5, 1.5, 0}},  // day 0 is outside; a cut-off run is ignored
      {"", 2, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> daily;
    ASSERT_TRUE(ReadDailyDemand(c.runs, c.days, daily)) << c.runs;
    EXPECT_EQ(daily, c.daily) << c.runs;
  }
  std::vector<double> daily;
  EXPECT_FALSE(ReadDailyDemand("#1#x#2", 3, daily));
  EXPECT_EQ(daily, std::vector<double>(3, 0.0));
}

TEST(DemandRuns, TheCurveDrawsTheSameSumsAndItsCumulativeLineEndsAtTheTotal) {
  TMyCAD canvas;
  canvas.resize(800, 300);
  TKyCurve curve(&canvas);
  curve.left = 0;
  curve.top = 0;
  curve.Width = 700;
  curve.Height = 150;
  curve.SetLinePara("#1#10#2#4#6#3#8#12#1");
  const std::map<int, double> want = {{1, 2}, {2, 2}, {3, 2}, {4, 5},  {5, 5},  {6, 5},
                                      {7, 2}, {8, 3}, {9, 3}, {10, 3}, {11, 1}, {12, 1}};
  QImage image(800, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  TDrawSurface surface;
  surface.Attach(&painter);
  curve.Draw(surface);
  surface.Detach();
  EXPECT_EQ(curve.DailyAmounts(), want);
  double total = 0;
  for (const auto& [d, v] : want) total += v;
  EXPECT_DOUBLE_EQ(curve.ProgMaxvalue, total);
  ASSERT_FALSE(curve.ProgPoints().empty());
  // The last point of the cumulative line stands at the top of its scale.
  EXPECT_NEAR(curve.ProgPoints().back().y(), curve.LevelY(total, total), 0.5);
}

TEST_F(StatesTest, AResourceDragOfADayOrMoreOpensTheDemandDialogAsOneUndoStep) {
  Diamond();
  auto chart = std::make_unique<Treschart>();
  chart->ResCode = "01";
  chart->ResName = "钢筋工";
  doc.plan.ResCharts.push_back(std::move(chart));
  const int dw = doc.plan.Settings.DayWidth;
  const int x0 = doc.chart.DayToX(2);
  int a = 0, b = 0;
  EXPECT_FALSE(ResDragDays(doc.editor, x0, x0 + dw - 1, &a, &b));
  EXPECT_FALSE(UpRes(doc.editor, "钢筋工", x0, x0 + dw - 1));
  EXPECT_TRUE(dialogs.mounts.empty());
  // Dragged right to left over days 3 to 6.
  dialogs.mountRuns = "#1#2#0#3#6#4#7#9#0";
  const int undos = Undos();
  ASSERT_TRUE(UpRes(doc.editor, "钢筋工", doc.chart.DayToX(6), doc.chart.DayToX(3)));
  ASSERT_EQ(dialogs.mounts.size(), 1u);
  EXPECT_EQ(dialogs.mounts[0].name, "钢筋工");
  EXPECT_EQ(dialogs.mounts[0].from, 3);
  EXPECT_EQ(dialogs.mounts[0].to, 6);
  EXPECT_EQ(doc.plan.ResCharts[0]->LinePara, "#1#2#0#3#6#4#7#9#0");
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_EQ(doc.plan.ResCharts[0]->LinePara, "");
  // A cancelled dialog takes no step.
  dialogs.mountRuns.clear();
  EXPECT_FALSE(UpRes(doc.editor, "钢筋工", doc.chart.DayToX(1), doc.chart.DayToX(4)));
  EXPECT_EQ(doc.plan.StackCount(TPlan::Stack::Undo), undos);
}

// --- export and import --------------------------------------------------------------------

// What makes a work the same work in another plan: its name, duration,
// days and the names of the works before and after it.
struct Shape {
  std::string name;
  int runTime, start, end;
  std::set<std::string> before, after;
  friend bool operator==(const Shape&, const Shape&) = default;
};
std::map<std::string, Shape> Shapes(const TPlan& plan) {
  std::map<std::string, Shape> out;
  for (const auto& w : plan.Works) {
    Shape s{w->WorkName, w->RunTime, w->CalStart, w->CalEnd, {}, {}};
    for (const auto& o : plan.Works) {
      if (o->EndNode == w->StartNode) s.before.insert(o->WorkName);
      if (o->StartNode == w->EndNode) s.after.insert(o->WorkName);
    }
    out[w->WorkName] = s;
  }
  return out;
}

TEST_F(StatesTest, ExportThenImportIntoAnEmptyPlanGivesTheSameWorks) {
  Diamond();
  ASSERT_EQ(Add(W(2).EndNode, 0, 9, 12, 1), 4);
  const std::string path = Temp("all.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, ExportList(doc.plan, {1, 2, 3, 4}), path));
  Document empty;
  StateDialogs d2;
  empty.editor.SetDialogs(&d2);
  ASSERT_TRUE(ImportPlanFile(empty.editor, path, {0, 0, empty.RowY(1)}));
  EXPECT_EQ(Shapes(empty.plan), Shapes(doc.plan));
  EXPECT_EQ(empty.plan.StackCount(TPlan::Stack::Undo), 1);
}

TEST_F(StatesTest, ExportingPartOfAPlanLeavesOneStartNodeAndKeepsTheStartDays) {
  Diamond();
  ASSERT_EQ(Add(W(2).EndNode, 0, 9, 12, 1), 4);
  const std::string bytes = doc.Bytes();
  const std::string path = Temp("part.spex");
  // A starts the plan; D starts at day 9 at a node nothing listed ends at.
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 4}, path));
  EXPECT_EQ(doc.Bytes(), bytes);  // the plan itself is untouched
  TPlan part;
  ASSERT_TRUE(part.LoadFromFile(path, fmPlan));
  ASSERT_EQ(part.Works.size(), 2u);
  std::set<uint16_t> ends;
  for (const auto& w : part.Works) ends.insert(w->EndNode);
  int firstNodes = 0;
  for (const auto& n : part.Nodes) firstNodes += !ends.count(n->NodeID);
  EXPECT_EQ(firstNodes, 1);
  EXPECT_EQ(part.Nodes.size(), 3u);
  Document other;
  ASSERT_TRUE(ImportPlanFile(other.editor, path, {0, 0, other.RowY(1)}));
  std::map<std::string, int> start;
  for (const auto& w : other.plan.Works) start[w->WorkName] = w->CalStart;
  EXPECT_EQ(start[W(1).WorkName], 0);
  EXPECT_EQ(start[W(4).WorkName], 9);
}

TEST_F(StatesTest, ImportingIntoAPlanWithTheSameIdsRenumbersAndOverwritesNothing) {
  Diamond();
  const std::string path = Temp("same.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2, 3}, path));
  const auto before = Shapes(doc.plan);
  std::map<uint16_t, std::string> names;
  for (const auto& w : doc.plan.Works) names[w->WorkID] = w->WorkName;
  ASSERT_TRUE(ImportPlanFile(doc.editor, path, {0, 0, doc.RowY(5)}));
  ASSERT_EQ(doc.plan.Works.size(), 6u);
  std::set<uint16_t> workIds, nodeIds;
  for (const auto& w : doc.plan.Works) {
    EXPECT_TRUE(workIds.insert(w->WorkID).second);
    EXPECT_EQ(w->WorkCode, w->WorkID);
  }
  for (const auto& n : doc.plan.Nodes) EXPECT_TRUE(nodeIds.insert(n->NodeID).second);
  EXPECT_EQ(nodeIds.size(), 6u);
  // The plan's own works are as they were.
  for (const auto& [id, name] : names) {
    ASSERT_NE(doc.plan.FindWork(id), nullptr);
    EXPECT_EQ(doc.plan.FindWork(id)->WorkName, name);
  }
  // The imported copies hang together as before, from the clicked row down.
  for (uint16_t id = 4; id <= 6; ++id) {
    EXPECT_GE(W(id).VertPos, 5);
    const Twork& orig = W(uint16_t(id - 3));
    EXPECT_EQ(W(id).RunTime, orig.RunTime);
  }
  EXPECT_EQ(W(5).StartNode, W(4).EndNode);
  EXPECT_EQ(W(6).StartNode, W(4).StartNode);
  EXPECT_EQ(W(6).EndNode, W(5).EndNode);
  // One step: undo leaves the plan as it was.
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_EQ(Shapes(doc.plan), before);
}

TEST_F(StatesTest, ImportingOntoAWorkPutsTheImportedNetworkInItsPlace) {
  Diamond();
  const std::string path = Temp("two.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2}, path));  // A then B: 7 days
  const uint16_t s = W(3).StartNode, e = W(3).EndNode;
  ASSERT_TRUE(ImportPlanFile(doc.editor, path, {3, 0, doc.RowY(3)}));
  EXPECT_EQ(doc.plan.FindWork(3), nullptr);
  ASSERT_EQ(doc.plan.Works.size(), 4u);
  // The copies of A and B run from C's start node to its end node.
  const Twork* a = nullptr;
  const Twork* b = nullptr;
  for (const auto& w : doc.plan.Works)
    if (w->WorkID > 3) (w->StartNode == s ? a : b) = w.get();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->StartNode, s);
  EXPECT_EQ(b->EndNode, e);
  EXPECT_EQ(a->EndNode, b->StartNode);
}

TEST_F(StatesTest, ANetworkLongerThanTheReplacedWorkPushesWhatFollows) {
  Diamond();
  const std::string path = Temp("long.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2}, path));  // 7 days in place of A's 4
  const uint16_t e = W(1).EndNode;
  ASSERT_TRUE(ImportPlanFile(doc.editor, path, {1, 0, doc.RowY(1)}));
  EXPECT_EQ(doc.plan.FindWork(1), nullptr);
  EXPECT_EQ(W(2).StartNode, e);
  EXPECT_EQ(W(2).CalStart, 7);
  for (const auto& w : doc.plan.Works) EXPECT_LE(w->CalEnd, w->EndNodeTime) << w->WorkID;
}

TEST_F(StatesTest, ImportingAfterANodeLetsItsSuccessorsFollowTheImportedNetwork) {
  Diamond();
  const std::string path = Temp("one.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2}, path));
  const uint16_t n = W(2).StartNode;  // between A and B
  ASSERT_TRUE(ImportPlanFile(doc.editor, path, {0, n, doc.RowY(5)}))
      << (doc.prompter->shown.empty() ? "" : doc.prompter->shown.back());
  ASSERT_EQ(doc.plan.Works.size(), 5u);
  // A, then the copies, then B.
  const Twork& a2 = W(4);
  const Twork& b2 = W(5);
  EXPECT_EQ(a2.StartNode, n);
  EXPECT_EQ(a2.EndNode, b2.StartNode);
  EXPECT_EQ(W(2).StartNode, b2.EndNode);
  EXPECT_GE(W(2).CalStart, b2.CalEnd);
}

TEST_F(StatesTest, BadImportFilesAreRefusedWithTheirMessageAndChangeNothing) {
  Diamond();
  const std::string good = Temp("good.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2, 3}, good));
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto write = [&](const std::string& name, const std::string& data) {
    const std::string p = Temp(name);
    std::ofstream(p, std::ios::binary) << data;
    return p;
  };
  std::string newer = bytes;
  newer[15] = '6';
  // Works 1 -> 2 -> 1: a loop.
  TPlan loop;
  loop.Header.StartDate = "2026-01-01";
  for (uint16_t id : {1, 2}) {
    TNodeRec* node = loop.AddNode();
    node->NodeID = id;
    node->NodeTime = id == 1 ? 0 : 5;
    node->VertPos = 1;
  }
  for (auto [id, s, e] : {std::array<uint16_t, 3>{1, 1, 2}, std::array<uint16_t, 3>{2, 2, 1}}) {
    Twork* w = loop.AddWork();
    w->WorkID = id;
    w->StartNode = s;
    w->EndNode = e;
    w->RunTime = 5;
    w->VertPos = 1;
  }
  const std::string loopPath = Temp("loop.spex");
  ASSERT_TRUE(loop.SaveToFile(loopPath, fmPlan));
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {write("cut.spex", bytes.substr(0, bytes.size() / 2)), kImportReadFailed},
      {write("junk.spex", std::string(300, '\x7f')), kImportReadFailed},
      {Temp("missing.spex"), kImportReadFailed},
      {write("newer.spex", newer), "导入文件版本比软件版本更新，不能使用！"},
      {loopPath, kImportLoopMessage},
  };
  const std::string plan = doc.Bytes();
  const int undos = Undos();
  for (const Case& c : cases) {
    doc.prompter->shown.clear();
    EXPECT_FALSE(ImportPlanFile(doc.editor, c.path, {0, 0, doc.RowY(5)})) << c.path;
    ASSERT_EQ(doc.prompter->shown.size(), 1u) << c.path;
    EXPECT_EQ(doc.prompter->shown[0], c.message);
    EXPECT_EQ(doc.Bytes(), plan) << c.path;
    EXPECT_EQ(Undos(), undos);
  }
}

TEST_F(StatesTest, AProtectedFileIsImportedOnlyWithItsPassword) {
  Diamond();
  doc.plan.Header.Password = "abc";
  const std::string path = Temp("locked.spex");
  ASSERT_TRUE(ExportWorks(doc.plan, {1, 2}, path));
  doc.plan.Header.Password.clear();
  const std::string plan = doc.Bytes();
  dialogs.password = "wrong";
  EXPECT_FALSE(ImportPlanFile(doc.editor, path, {0, 0, doc.RowY(5)}));
  EXPECT_EQ(dialogs.passwordAsked, 1);
  EXPECT_EQ(doc.Bytes(), plan);
  dialogs.password = "abc";
  EXPECT_TRUE(ImportPlanFile(doc.editor, path, {0, 0, doc.RowY(5)}));
  EXPECT_EQ(doc.plan.Works.size(), 5u);
  EXPECT_TRUE(doc.plan.Header.Password.empty());  // the plan's own header is kept
}

TEST_F(StatesTest, TheExportListTakesWholeComponentsOnce) {
  Diamond();
  // A and B form a component.
  W(1).AsComponentB = 1;
  W(2).AsComponentA = 1;
  LinkPlan(doc.plan);
  EXPECT_EQ(ExportList(doc.plan, {2}), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(ExportList(doc.plan, {3, 1, 2, 99}), (std::vector<uint16_t>{1, 2, 3}));
}

}  // namespace
}  // namespace varuno
