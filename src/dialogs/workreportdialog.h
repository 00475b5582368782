#pragma once
// Tfm_workRep ("工作报表"): a sizable window listing every work of the plan
// with its times, floats, completion, nodes and rows; "详细信息" shows the
// chosen work in the work information dialog, read-only.
#include <QDialog>
#include <string>
#include <vector>

#include "model/records.h"

class QTableWidget;

namespace varuno {

class TPlan;

// The twelve texts of a work's row, in column order.
std::vector<std::string> WorkReportRow(const TPlan& plan, const Twork& w);

class Tfm_workRep : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_workRep(const TPlan& plan, QWidget* parent = nullptr);
  QTableWidget* Table() const { return table_; }
  // The WorkID read from the first column of the selected row, -1 when the
  // row names no work of the plan.
  int SelectedWorkId() const;
  // "详细信息": the work information dialog in examine mode, or "没找到工作".
  void ShowDetail();

 private:
  const TPlan& plan_;
  QTableWidget* table_ = nullptr;
};

}  // namespace varuno
