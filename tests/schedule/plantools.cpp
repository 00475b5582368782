/*
 * Helpers for schedule tests that compare two plans and look up works and nodes by id.
 * PlanDifferences checks the header and the spread list, then walks the node and work lists side
 * by side by position. It returns an empty string when nothing differs, otherwise one text line
 * per difference found. When links is true it also compares each node's in and out works and each
 * work's predecessor and successor ids. WorkById and NodeById throw std::runtime_error when the id
 * is not in the plan, and gtest reports that as a failure of the calling test.
 */
#include "plantools.h"

#include <sstream>

namespace varuno::testing {

namespace {
// Lists the WorkIDs, each followed by a comma, so two lists match only when they hold the same ids
// in the same order.
template <class T>
std::string Ids(const std::vector<T*>& list) {
  std::string s;
  for (const T* x : list) s += std::to_string(x->WorkID) + ",";
  return s;
}
// The names and values of the computed fields in which two works differ.
std::string WorkFieldDifferences(const Twork& a, const Twork& b) {
  std::ostringstream out;
  // Adds " name x/y" only when the values differ, so two equal works give an empty string.
  auto field = [&](const char* name, long x, long y) {
    if (x != y) out << " " << name << " " << x << "/" << y;
  };
  field("CalEnd", a.CalEnd, b.CalEnd);
  field("StartNodeTime", a.StartNodeTime, b.StartNodeTime);
  field("PlanStart", a.PlanStart, b.PlanStart);
  field("ForceStart", a.ForceStart, b.ForceStart);
  field("ES", a.ES, b.ES);
  field("EF", a.EF, b.EF);
  field("LS", a.LS, b.LS);
  field("LF", a.LF, b.LF);
  field("FF", a.FF, b.FF);
  field("UsedFloat", a.UsedFloat, b.UsedFloat);
  field("UsedTotalFloat", a.UsedTotalFloat, b.UsedTotalFloat);
  field("RestFloat", a.RestFloat, b.RestFloat);
  field("RestTotalFloat", a.RestTotalFloat, b.RestTotalFloat);
  field("StartNodeCode", a.StartNodeCode, b.StartNodeCode);
  field("EndNodeCode", a.EndNodeCode, b.EndNodeCode);
  field("Critical", a.Critical, b.Critical);
  field("EndNodeTimeCopy", a.EndNodeTimeCopy, b.EndNodeTimeCopy);
  return out.str();
}
}  // namespace

std::string PlanDifferences(const TPlan& a, const TPlan& b, bool links) {
  std::ostringstream out;
  // Only ProjDays is printed, even when another header field is the one that differs.
  if (!(a.Header == b.Header))
    out << "header differs: ProjDays " << a.Header.ProjDays << " vs " << b.Header.ProjDays << "\n";
  if (a.SpreadList != b.SpreadList)
    out << "spread list differs:\n  " << a.SpreadList << "\n  " << b.SpreadList << "\n";
  // Nodes and works are compared by index, so lists of different sizes end the comparison here.
  if (a.Nodes.size() != b.Nodes.size() || a.Works.size() != b.Works.size()) {
    out << "list sizes differ\n";
    return out.str();
  }
  for (std::size_t i = 0; i < a.Nodes.size(); ++i) {
    const TNodeRec& x = *a.Nodes[i];
    const TNodeRec& y = *b.Nodes[i];
    // The whole line of node fields is printed when any checked field differs, not only the fields
    // that changed.
    if (!SameStoredFields(x, y) || x.InComponent != y.InComponent || x.SpreadOffset != y.SpreadOffset ||
        (links && (Ids(x.InWorks) != Ids(y.InWorks) || Ids(x.OutWorks) != Ids(y.OutWorks))))
      out << "node #" << i << ": id " << x.NodeID << "/" << y.NodeID << " time " << x.NodeTime << "/"
          << y.NodeTime << " code " << x.NodeCode << "/" << y.NodeCode << " earliest " << x.Earliest << "/"
          << y.Earliest << " latest " << x.Latest << "/" << y.Latest << " offset " << x.SpreadOffset << "/"
          << y.SpreadOffset << "\n";
  }
  for (std::size_t i = 0; i < a.Works.size(); ++i) {
    const Twork& x = *a.Works[i];
    const Twork& y = *b.Works[i];
    if (!SameStoredFields(x, y) || x.EndNodeTimeCopy != y.EndNodeTimeCopy ||
        (links && (x.PreWorkIds != y.PreWorkIds || x.NextWorkIds != y.NextWorkIds)))
      out << "work #" << i << ": id " << x.WorkID << "/" << y.WorkID << " start " << x.CalStart << "/"
          << y.CalStart << " end node time " << x.EndNodeTime << "/" << y.EndNodeTime << " TF " << x.TF << "/"
          << y.TF << WorkFieldDifferences(x, y) << "\n";
  }
  return out.str();
}

const Twork& WorkById(const TPlan& plan, uint16_t id) {
  const Twork* w = plan.FindWork(id);
  if (!w) throw std::runtime_error("no work " + std::to_string(id));
  return *w;
}

const TNodeRec& NodeById(const TPlan& plan, uint16_t id) {
  const TNodeRec* n = plan.FindNode(id);
  if (!n) throw std::runtime_error("no node " + std::to_string(id));
  return *n;
}

}  // namespace varuno::testing
