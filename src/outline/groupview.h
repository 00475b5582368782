#pragma once
// Tfm_viewgroup: the grouping side panel of a document window. Every work
// of the plan is a row (its number, name, whether it is critical, the
// person in charge, the completion state), gathered under group header rows
// by one of three properties. It changes nothing in the plan; a double
// click opens the work's dialog.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "model/records.h"

class QTreeWidget;
class QRadioButton;
class QButtonGroup;

namespace varuno {

class TPlan;

// What the rows can be grouped by.
enum class TGroupBy { Critical = 0, Leader = 1, Completion = 2 };

// "关键工作" / "一般工作".
std::string CriticalText(const Twork& w);
// "未开工" for a rate not above 0 (also -1, not given), "已完成" from 100 on,
// "施工中" between.
std::string CompletionText(double rate);

struct TWorkGroup {
  std::string Value;
  std::vector<const Twork*> Works;  // in the plan's work order
};
// The groups in the order they are shown: critical works before the others;
// not started, under way, finished; persons in charge in GBK (pinyin)
// order, the works without one first.
std::vector<TWorkGroup> GroupWorks(const TPlan& plan, TGroupBy by);

class Tfm_viewgroup : public QWidget {
  Q_OBJECT
 public:
  explicit Tfm_viewgroup(const TPlan& plan, QWidget* parent = nullptr);

  // A double click on a work row (the document opens the work dialog).
  std::function<void(int workId)> OpenWork;
  // "根据大纲查看" and "隐藏窗口".
  std::function<void()> ShowOutline;
  std::function<void()> HidePanel;

  // Fills the grid anew from the plan (left as it is for a plan without works).
  void Refresh();
  TGroupBy GroupBy() const;
  void SetGroupBy(TGroupBy by);
  QTreeWidget* Grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  const TPlan& plan_;
  QTreeWidget* grid_ = nullptr;
  QButtonGroup* choice_ = nullptr;
};

}  // namespace varuno
