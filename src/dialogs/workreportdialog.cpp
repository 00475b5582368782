/*
 * Shows every work of a plan as one read-only table row and opens the work information dialog, in
 * examine mode, for the chosen row. WorkReportRow turns one work into the twelve cell texts, in
 * the order of the constructor's headers. The constructor fills the rows in plan.Works order. The
 * "详细信息" button and the context menu both call ShowDetail, which reads the ID back from the
 * selected row's first cell through SelectedWorkId.
 */
#include "dialogs/workreportdialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "base/dates.h"
#include "base/prompter.h"
#include "dialogs/workinfodialog.h"
#include "model/plan.h"

namespace varuno {
namespace {

// Day numbers count from the project start, so day 0 gives the start date itself; the text is
// empty when the start date does not parse.
std::string DateText(const std::string& startDate, long day) {
  const auto start = ParseDate(startDate);
  return start ? FormatDate(AddDays(*start, day)) : std::string();
}

// The shortest text that reads back as the same number ("50", "12.5").
std::string ShortFloat(double v) {
  // Fifteen significant digits keep values such as 12.3456789, which the stream's default six
  // would round to 12.3457.
  std::ostringstream s;
  s.precision(15);
  s << v;
  return s.str();
}

}  // namespace

std::vector<std::string> WorkReportRow(const TPlan& plan, const Twork& w) {
  const std::string& start = plan.Header.StartDate;
  // The last day of a work is the one before its end day (a work of no
  // length ends on its start day).
  const long lastDay = std::max<long>(w.CalStart, long(w.CalEnd) - 1);
  // ID and code are padded with four spaces; SelectedWorkId trims them before parsing.
  return {
      "    " + std::to_string(w.WorkID),
      "    " + std::to_string(w.WorkCode),
      w.WorkName,
      std::to_string(w.RunTime),
      DateText(start, w.CalStart),
      DateText(start, lastDay),
      std::to_string(w.TF),
      ShortFloat(w.Rate),
      std::to_string(w.FF),
      " NodeCode: " + std::to_string(w.StartNodeCode),
      " NodeCode: " + std::to_string(w.EndNodeCode),
      std::to_string(w.VertPos1) + " : " + std::to_string(w.VertPos) + " : " + std::to_string(w.VertPos2)};
}

Tfm_workRep::Tfm_workRep(const TPlan& plan, QWidget* parent) : QDialog(parent), plan_(plan) {
  setObjectName("Tfm_workRep");
  setWindowTitle(QStringLiteral("工作报表"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  table_ = new QTableWidget(this);
  table_->setObjectName("StringGrid1");
  const QStringList headers = {"WorkID",
                               QStringLiteral("工作代号"),
                               QStringLiteral("工作名称"),
                               QStringLiteral("持续时间"),
                               QStringLiteral("开始时间"),
                               QStringLiteral("结束时间"),
                               QStringLiteral("时差"),
                               QStringLiteral("完成率"),
                               QStringLiteral("自由时差"),
                               QStringLiteral("节点1"),
                               QStringLiteral("节点2"),
                               QStringLiteral("层次")};
  table_->setColumnCount(headers.size());
  table_->setHorizontalHeaderLabels(headers);
  // Rows are sized once to the work count, so row r shows the r-th work of plan.Works.
  table_->setRowCount(int(plan.Works.size()));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole-row single selection lets currentRow name exactly one work.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  int row = 0;
  for (const auto& w : plan.Works) {
    const std::vector<std::string> cells = WorkReportRow(plan, *w);
    for (int c = 0; c < int(cells.size()); ++c)
      table_->setItem(row, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    ++row;
  }
  table_->resizeColumnsToContents();
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  tabs->addTab(table_, QStringLiteral("工作列表"));
  layout->addWidget(tabs, 1);
  auto* buttons = new QHBoxLayout;
  auto* detail = new QPushButton(QStringLiteral("详细信息"), this);
  detail->setObjectName("Button1");
  buttons->addStretch(1);
  buttons->addWidget(detail);
  layout->addLayout(buttons);
  connect(detail, &QPushButton::clicked, this, &Tfm_workRep::ShowDetail);
  // customContextMenuRequested gives viewport coordinates, hence the mapping through the viewport;
  // exec blocks until the menu closes.
  connect(table_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("查看详细信息"), this, &Tfm_workRep::ShowDetail);
    menu.exec(table_->viewport()->mapToGlobal(at));
  });
  resize(900, 500);
}

int Tfm_workRep::SelectedWorkId() const {
  const int row = table_->currentRow();
  // No current row, or an empty first cell, gives -1.
  if (row < 0 || !table_->item(row, 0)) return -1;
  bool ok = false;
  const int id = table_->item(row, 0)->text().trimmed().toInt(&ok);
  // A work ID must parse, fit the uint16_t lookup (1..65535) and exist in the plan; for example "
  // 12" trims to 12 and is kept only if FindWork finds it.
  if (!ok || id <= 0 || id > 0xFFFF || !plan_.FindWork(static_cast<uint16_t>(id))) return -1;
  return id;
}

void Tfm_workRep::ShowDetail() {
  const int id = SelectedWorkId();
  if (id < 0) {
    ShowWarning("没找到工作");
    return;
  }
  TWorkInfoInput in;
  // FindWork cannot fail here because SelectedWorkId has already checked it.
  in.work.CopyFrom(*plan_.FindWork(static_cast<uint16_t>(id)));
  in.StartDate = plan_.Header.StartDate;
  in.InfoMode = kInfoExamine;
  Twork out;
  // The return value and out are ignored, so the report never changes the plan.
  RunWorkInfoDialog(this, in, &out);
}

}  // namespace varuno
