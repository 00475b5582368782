// The editing door's short cuts give the plan the plain door gives: a work
// given a row of its own in the records alone (InsertRowFor) ends as the
// chart's AddLine leaves it, and a door that skips its computation when the
// change left the plan computed saves the same bytes as a door that always
// computes, change after change, on generated plans.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <QImage>
#include <QPainter>

#include "cad/drawsurface.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/deletework.h"
#include "editing/exchange.h"
#include "editing/modifywork.h"
#include "editing/rows.h"
#include "model/components.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using test::Document;
using Rng = std::mt19937;

int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

void Generate(Document& d, int works, uint32_t seed) {
  GeneratePlan(d.plan, works, seed);
  d.plan.Header.StartDate = "2026-01-01";
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
}

// The first chain of two real works on one row, grouped into a component.
void GroupOneChain(TPlan& plan) {
  LinkPlan(plan);
  for (const auto& w : plan.Works) {
    if (w->WorkType != kRealWork || w->NextWorks.size() != 1) continue;
    Twork* next = w->NextWorks.front();
    if (next->WorkType != kRealWork || next->VertPos != w->VertPos || next->PreWorks.size() != 1) continue;
    w->AsComponentB = 1;
    next->AsComponentA = 1;
    return;
  }
}

TEST(RowInsertion, TheRecordsEndAsTheChartsAddLineLeavesThem) {
  for (uint32_t seed : {3u, 11u}) {
    Document byChart, byRecords;
    Generate(byChart, 90, seed);
    Generate(byRecords, 90, seed);
    GroupOneChain(byChart.plan);
    GroupOneChain(byRecords.plan);
    ASSERT_EQ(byChart.Bytes(), byRecords.Bytes());
    // Every fifth work in turn, the rows moving under the next ones.
    for (std::size_t i = 0; i < byChart.plan.Works.size(); i += 5) {
      const uint16_t id = byChart.plan.Works[i]->WorkID;
      LinkPlan(byChart.plan);
      LinkPlan(byRecords.plan);
      ASSERT_TRUE(byChart.chart.AddLine(id));
      ASSERT_TRUE(InsertRowFor(byRecords.plan, id));
      ASSERT_EQ(byChart.Bytes(), byRecords.Bytes()) << "seed " << seed << " work " << id;
    }
  }
  Document d;
  EXPECT_FALSE(InsertRowFor(d.plan, 1));
}

// One change on a document, chosen from the random numbers alone so that
// two documents holding the same plan make the same change.
using Change = std::function<bool(Document&, Rng&)>;

uint16_t WorkAt(Document& d, Rng& rng) {
  return d.plan.Works.empty() ? 0 : d.plan.Works[Pick(rng, 0, int(d.plan.Works.size()) - 1)]->WorkID;
}
uint16_t NodeAt(Document& d, Rng& rng) {
  return d.plan.Nodes.empty() ? 0 : d.plan.Nodes[Pick(rng, 0, int(d.plan.Nodes.size()) - 1)]->NodeID;
}

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      [](Document& d, Rng& rng) {
        TAddRequest r;
        const uint16_t s = NodeAt(d, rng);
        const TNodeRec* n = d.plan.FindNode(s);
        r.StartNode = s;
        r.StartDay = n ? n->NodeTime : 0;
        r.EndDay = r.StartDay + Pick(rng, 1, 12);
        r.RowY = d.RowY(Pick(rng, 1, 12));
        return AddWork(d.editor, r) != 0;
      },
      [](Document& d, Rng& rng) {
        const int days = Pick(rng, 0, 1) ? Pick(rng, 1, 6) : -Pick(rng, 1, 3);
        return StretchWork(d.editor, WorkAt(d, rng), days, true);
      },
      [](Document& d, Rng& rng) { return MoveWorkToRow(d.editor, WorkAt(d, rng), d.RowY(Pick(rng, 1, 14))); },
      [](Document& d, Rng& rng) {
        const uint16_t id = WorkAt(d, rng);
        return d.plan.Works.size() > 2 && DeleteWorks(d.editor, {id}, Pick(rng, 0, 1) == 1);
      },
      [](Document& d, Rng& rng) {
        const int runTime = Pick(rng, 1, 20);
        d.dialogs.Then([runTime](Twork& w) {
          if (w.WorkType == kRealWork) w.RunTime = static_cast<uint16_t>(runTime);
        });
        const bool changed = DblClickModify(d.editor, WorkAt(d, rng));
        d.dialogs.answers.clear();
        return changed;
      },
      [](Document& d, Rng& rng) {
        const uint16_t w = WorkAt(d, rng), n = NodeAt(d, rng);
        return AdjustWorkEnd(d.editor, w, Pick(rng, 1, 2), n);
      },
      [](Document& d, Rng& rng) {
        const uint16_t a = WorkAt(d, rng), b = WorkAt(d, rng);
        return ExchangeWorks(d.editor, a, b);
      },
      [](Document& d, Rng& rng) {
        const uint16_t a = NodeAt(d, rng), b = NodeAt(d, rng);
        return MergeNodes(d.editor, a, b);
      },
      [](Document& d, Rng& rng) {
        const uint16_t a = NodeAt(d, rng), b = NodeAt(d, rng);
        return AdjustNodes(d.editor, a, b);
      },
  };
  return changes;
}

TEST(DoorShortCut, SavesTheBytesOfADoorThatAlwaysComputes) {
  for (uint32_t seed : {1u, 2u, 5u}) {
    Document quick, plain;
    plain.editor.ComputeEveryChange = true;
    Generate(quick, 30 + int(seed) * 7, seed);
    Generate(plain, 30 + int(seed) * 7, seed);
    Rng pick(seed), forQuick(seed * 31 + 1), forPlain(seed * 31 + 1);
    for (int step = 0; step < 60; ++step) {
      const Change& change = Changes()[Pick(pick, 0, int(Changes().size()) - 1)];
      const bool a = change(quick, forQuick);
      const bool b = change(plain, forPlain);
      ASSERT_EQ(a, b) << "seed " << seed << " step " << step;
      ASSERT_TRUE(quick.Bytes() == plain.Bytes()) << "seed " << seed << " step " << step;
    }
    // Undo goes back through the same plans.
    while (plain.editor.Undo()) {
      ASSERT_TRUE(quick.editor.Undo());
      ASSERT_TRUE(quick.Bytes() == plain.Bytes()) << "seed " << seed;
    }
  }
}

// Rows moved so that the nodes of every day keep the order of their rows:
// the computation would order the list as it stands.
TEST(RowMoveKeepsNodeOrder, OnlyTheOrderOfRowsWithinADayCounts) {
  struct Case {
    const char* what;
    std::vector<int> days, before, after;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"all rows one lower", {0, 0, 5}, {1, 2, 2}, {2, 3, 3}, true},
      {"rows from 2 down one lower", {0, 0, 0}, {1, 2, 3}, {1, 3, 4}, true},
      {"a tie on one day parted", {0, 0, 5}, {2, 2, 1}, {2, 3, 1}, false},
      {"two rows of one day now tied", {3, 3}, {1, 2}, {2, 2}, false},
      {"two rows of one day swapped", {3, 3}, {1, 2}, {3, 2}, false},
      {"a tie across days parted", {0, 1}, {2, 2}, {2, 3}, true},
      {"rows of other days crossed", {0, 1}, {1, 2}, {3, 2}, true},
      {"nothing moved", {0, 0, 0}, {4, 1, 4}, {4, 1, 4}, true},
  };
  for (const Case& c : cases) {
    TPlan plan;
    std::vector<uint16_t> before;
    for (std::size_t i = 0; i < c.days.size(); ++i) {
      TNodeRec* n = plan.AddNode();
      n->NodeTime = static_cast<uint16_t>(c.days[i]);
      n->VertPos = static_cast<uint16_t>(c.after[i]);
      before.push_back(static_cast<uint16_t>(c.before[i]));
    }
    EXPECT_EQ(RowMoveKeepsNodeOrder(plan, before), c.kept) << c.what;
  }
  TPlan plan;
  plan.AddNode();
  EXPECT_FALSE(RowMoveKeepsNodeOrder(plan, {})) << "a list of rows for other nodes";
}

// Every chain of two works on one row of generated plans: the first work's
// end moved onto the second's end lies over the second, so rows move inside
// the change. The door that keeps the change's computation (when the rows
// of each day keep their order) saves what the door that always computes
// saves, and the undo gives back the start.
TEST(DoorShortCut, AWorkEndMovedOntoATakenRowGivesThePlainDoorsPlan) {
  for (uint32_t seed : {4u, 9u}) {
    Document quick, plain;
    plain.editor.ComputeEveryChange = true;
    Generate(quick, 120, seed);
    Generate(plain, 120, seed);
    const std::string start = quick.Bytes();
    int tried = 0;
    for (std::size_t i = 0; i < quick.plan.Works.size() && tried < 12; ++i) {
      LinkPlan(quick.plan);
      const Twork& w = *quick.plan.Works[i];
      if (w.WorkType != kRealWork || InComponent(w) || w.NextWorks.size() != 1) continue;
      const Twork* next = w.NextWorks.front();
      if (next->VertPos != w.VertPos || InComponent(*next)) continue;
      const uint16_t id = w.WorkID, nextId = next->WorkID, target = next->EndNode;
      const int row = w.VertPos;
      ++tried;
      ASSERT_EQ(AdjustWorkEnd(quick.editor, id, 2, target), AdjustWorkEnd(plain.editor, id, 2, target));
      ASSERT_TRUE(quick.Bytes() == plain.Bytes()) << "seed " << seed << " work " << id;
      // The moved work keeps its row; the work it lay over went lower.
      EXPECT_EQ(quick.plan.FindWork(id)->VertPos, row) << "seed " << seed << " work " << id;
      EXPECT_GT(quick.plan.FindWork(nextId)->VertPos, row) << "seed " << seed << " work " << id;
      ASSERT_TRUE(quick.editor.Undo());
      ASSERT_TRUE(plain.editor.Undo());
      ASSERT_TRUE(quick.Bytes() == start) << "seed " << seed << " work " << id;
      ASSERT_TRUE(plain.Bytes() == start) << "seed " << seed << " work " << id;
    }
    EXPECT_GT(tried, 3) << "seed " << seed;
  }
}

// Undo and redo lay the chart out from the restored plan with the shapes
// the chart has: the picture is the one a chart built afresh draws.
TEST(DoorUndo, TheChartAfterUndoAndRedoDrawsAsAFreshChart) {
  auto picture = [](Document& d) {
    QImage image(1400, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p);
    d.canvas.DrawShapes(surface, QRect(0, 0, 1400, 900));
    return image;
  };
  auto fresh = [&](const std::string& bytes) {
    Document d;
    EXPECT_TRUE(d.plan.LoadFromBytes(bytes, fmPlan));
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    return picture(d);
  };
  for (uint32_t seed : {6u, 8u}) {
    Document d;
    Generate(d, 40, seed);
    const std::string start = d.Bytes();
    Rng rng(seed);
    for (int step = 0; step < 10; ++step) {
      const Change& change = Changes()[Pick(rng, 0, int(Changes().size()) - 1)];
      change(d, rng);
    }
    const std::string end = d.Bytes();
    while (d.editor.Undo()) {
    }
    ASSERT_TRUE(d.Bytes() == start);
    EXPECT_TRUE(picture(d) == fresh(start)) << "after undo, seed " << seed;
    while (d.editor.Redo()) {
    }
    ASSERT_TRUE(d.Bytes() == end);
    EXPECT_TRUE(picture(d) == fresh(end)) << "after redo, seed " << seed;
  }
}

}  // namespace
}  // namespace varuno
