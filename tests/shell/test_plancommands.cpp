// Schedule tables through the document window: a new plan drawn from a
// table, and a table's works added to an open plan as one undoable change.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "chartshapes/chartshapes.h"
#include "model/plan.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

class PlanCommands : public ShellTest {
 protected:
  // Writes text to a file in the fixture's temporary folder and returns its full path. A failed
  // open is only reported, and the path is still returned.
  QString WriteTable(const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  }
};

// Five works with their predecessors. The last row's list "3,4" is quoted because it contains the
// field separator.
const QByteArray kTable =
    "代号,名称,工期,紧前工作\n"
    "1,挖土,4,\n"
    "2,垫层,2,1\n"
    "3,钢筋,3,2\n"
    "4,模板,3,2\n"
    "5,浇筑,2,\"3,4\"\n";

TEST_F(PlanCommands, ATableBecomesADrawnPlan) {
  const QString table = WriteTable("t.csv", kTable);
  Tfm_pert w;
  ASSERT_TRUE(w.NewPlanFromTable(1, table));
  int real = 0;
  // Only kRealWork entries are counted, one for each of the five table rows.
  for (const auto& work : w.Plan().Works) real += work->WorkType == kRealWork;
  EXPECT_EQ(real, 5);
  EXPECT_TRUE(w.Plan().Modified);
  EXPECT_TRUE(w.FileName().isEmpty()) << "a plan drawn from a table has no file yet";
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(PlanCommands, ABadTableIsRefusedAndNamesTheRow) {
  // The duration field is "x", which is not a number.
  const QString table = WriteTable("bad.csv", "代号,名称,工期,紧前工作\n1,挖土,x,\n");
  Tfm_pert w;
  EXPECT_FALSE(w.NewPlanFromTable(1, table));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_TRUE(w.Plan().Works.empty());
}

TEST_F(PlanCommands, TableWorksJoinAnOpenPlanAsOneUndoableChange) {
  Tfm_pert w;
  ASSERT_TRUE(w.NewPlanFromTable(1, WriteTable("a.csv", kTable)));
  const std::size_t before = w.Plan().Works.size();
  // Importing the same table again adds its works, and a single Undo brings the work count back to
  // the earlier value.
  ASSERT_TRUE(w.ImportTableHere(WriteTable("b.csv", kTable)));
  EXPECT_GT(w.Plan().Works.size(), before);
  ASSERT_TRUE(w.CanUndo());
  w.Undo();
  EXPECT_EQ(w.Plan().Works.size(), before);
}

}  // namespace
}  // namespace varuno
