/*
 * Adds works from the chart to the plan's outline. The outline state gathers work ids from a
 * click, a dragged region or a double click; AddWorksToOutline turns them into candidates, asks a
 * dialog where they go, and rebuilds the outline inside one Apply step. OutlineCandidates expands
 * component works to every member, keeps each work once and sorts by the GBK form of the display
 * text. The tree is built from plan.Outline each time and written back only when its entries
 * differ.
 */
#include "editing/outlinestate.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/gbk.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/workline.h"
#include "model/components.h"
#include "model/modes.h"
#include "model/outlinetree.h"
#include "model/plan.h"

namespace varuno {
namespace {

// The first `count` characters of a UTF-8 text.
std::string FirstChars(const std::string& s, std::size_t count) {
  // Steps by the UTF-8 lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
  // four. The final min keeps a cut-off last sequence inside the string. Example: "ab" and one
  // three-byte character with count 3 gives i = 5, the whole string.
  std::size_t i = 0, chars = 0;
  while (i < s.size() && chars < count) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

// An entry already in the outline shows as two slashes and the name, cut to 82 characters
// including the slashes.
std::string TOutlineCandidate::Text() const { return InOutline ? FirstChars("//" + Name, 82) : Name; }

std::vector<TOutlineCandidate> OutlineCandidates(TPlan& plan, const TOutlineTree& tree,
                                                 const std::vector<int>& workIds) {
  // Ids outside 1..65535 or unknown are skipped. The seen set keeps each work once in
  // first-offered order, and the stable sort keeps that order for equal texts.
  std::vector<TOutlineCandidate> list;
  std::set<int> seen;
  auto offer = [&](const Twork& w) {
    if (!seen.insert(w.WorkID).second) return;
    list.push_back({w.WorkID, w.WorkName, tree.ContainsWork(w.WorkID)});
  };
  for (int id : workIds) {
    Twork* w = id > 0 && id <= 0xFFFF ? plan.FindWork(static_cast<uint16_t>(id)) : nullptr;
    if (!w) continue;
    if (InComponent(*w)) {
      const std::vector<Twork*> members = GetComponentWorks(*w, plan.Works.size());
      for (Twork* m : members) offer(*m);
      // When GetComponentWorks gives nothing, the work is offered alone.
      if (!members.empty()) continue;
    }
    offer(*w);
  }
  std::stable_sort(list.begin(), list.end(), [](const TOutlineCandidate& a, const TOutlineCandidate& b) {
    return ToGbk(a.Text()) < ToGbk(b.Text());
  });
  return list;
}

bool AddWorksToOutline(TEditor& ed, const std::vector<int>& workIds, bool allWorks) {
  // Returns false without a dialog when there are no ids or no candidates, and without an Apply
  // when the dialog is cancelled.
  if (workIds.empty()) return false;
  TPlan& plan = ed.Plan();
  std::vector<TOutlineCandidate> list =
      OutlineCandidates(plan, TOutlineTree::FromEntries(plan.Outline), workIds);
  if (list.empty()) return false;
  TOutlineTarget target;
  if (!ed.Dialogs().AddOutline(list, &target)) return false;
  return ed.Apply("AddOutline", [&] {
    TOutlineTree tree = TOutlineTree::FromEntries(plan.Outline);
    TOutlineItem* to = nullptr;
    // An empty outline gets a root named after the project whatever the dialog chose; otherwise
    // choice 1 is the last item, 2 the selected index (refused when there is none), anything else
    // the root.
    if (tree.Empty()) {
      to = tree.CreateRoot(plan.Header.ProjName);
    } else if (target.Choice == 1) {
      to = tree.LastItem();
    } else if (target.Choice == 2) {
      to = tree.ItemAt(target.SelectedIndex);
      if (!to) {
        ShowWarning("请先在大纲中选中一个节点！");
        return false;
      }
    } else {
      to = tree.Root();
    }
    // Works go only under items that aren't works; the message differs with allWorks.
    if (to->IsWork()) {
      ShowWarning(allWorks ? "不允许添加工作节点下面！" : "不允许添加到工作节点下面！");
      return false;
    }
    // Candidates already in the outline are not added again.
    for (const TOutlineCandidate& c : list)
      if (!c.InOutline) tree.AddWork(to, c.Name, c.WorkID);
    to->Expanded = true;
    // Compares the rebuilt entries with plan.Outline one by one; the plan is overwritten only when
    // the count or some entry differs.
    const bool changed = [&] {
      std::vector<std::unique_ptr<TOutlineEntry>> entries;
      tree.ToEntries(entries);
      if (entries.size() != plan.Outline.size()) return true;
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (!(*entries[i] == *plan.Outline[i])) return true;
      return false;
    }();
    if (changed) tree.ToEntries(plan.Outline);
    return changed;  // nothing new: no undo step
  });
}

namespace {

// The state: press and drag a region, release to offer the work lines in
// it; a plain click selects the work line under the pointer (with Ctrl or
// Shift adding to the selection); a double click offers every work.
class TOutlineState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  ~TOutlineState() override { Cancel(); }
  int Id() const override { return kStateOutline; }
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    pressed_ = true;
    // Positions here are screen pixels, so the band is painted without zoom conversion.
    press_ = current_ = p.screen;
  }
  void Move(const TPointer& p) override {
    if (!pressed_) return;
    const QRect before = OverlayRect();
    current_ = p.screen;
    (void)before;
    ed_.Canvas().UpdateOverlay();
  }
  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    current_ = p.screen;
    ed_.Canvas().UpdateOverlay();
    TMyCAD& canvas = ed_.Canvas();
    const QRect band = QRect(press_, current_).normalized();
    // A click only when both sides are at most 3 pixels; PaintOverlay skips such a small band too.
    if (band.width() <= 3 && band.height() <= 3) {
      // A click: the work line under the pointer becomes (or joins) the selection.
      TMyShape* hit = canvas.ShapeAt({double(p.screen.x()), double(p.screen.y())});
      std::vector<TMyShape*> keep;
      if (p.ctrl || p.shift) keep = canvas.SelectedList();
      // A shape already kept isn't added twice; a click off any work line without Ctrl or Shift
      // empties the selection.
      if (hit && hit->IsWorkLine() && std::find(keep.begin(), keep.end(), hit) == keep.end())
        keep.push_back(hit);
      canvas.SetSelection(keep);
      canvas.Invalidate();
      return;
    }
    canvas.UpdateGeometry();
    std::vector<TMyShape*> inside;
    // Only visible lines count, and they replace any earlier selection before being offered.
    for (TKyWorkLine* line : ed_.Chart().WorkShapes)
      if (line && line->Visible && line->LiesInRegion(QRectF(band))) inside.push_back(line);
    canvas.SetSelection(inside);
    canvas.Invalidate();
    Offer(WorkIdsOf(canvas.SelectedList()), false);
  }
  // Offers every work line on the chart, visible or not, with allWorks set.
  void DoubleClick(const TPointer&) override {
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
    std::vector<TMyShape*> all;
    for (TKyWorkLine* line : ed_.Chart().WorkShapes)
      if (line) all.push_back(line);
    Offer(WorkIdsOf(all), true);
  }
  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_) return;
    const QRect r = QRect(press_, current_).normalized();
    if (r.width() <= 3 && r.height() <= 3) return;
    surface.Pen = {clBlack, TPenStyle::psDot, 1, TPenMode::pmCopy};
    surface.Brush.Style = TBrushStyle::bsClear;
    surface.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  }
  QRect OverlayRect() const override {
    if (!pressed_) return {};
    return QRect(press_, current_).normalized().adjusted(-3, -3, 3, 3);
  }

 private:
  // Shapes that aren't work lines are ignored.
  static std::vector<int> WorkIdsOf(const std::vector<TMyShape*>& shapes) {
    std::vector<int> ids;
    for (TMyShape* s : shapes)
      if (auto* line = dynamic_cast<TKyWorkLine*>(s)) ids.push_back(line->workid);
    return ids;
  }

  // While the dialog is open the chart shows no selection; a cancelled
  // offer gives the selection back.
  void Offer(const std::vector<int>& ids, bool allWorks) {
    // Nothing happens without ids. The selection is saved before clearing and restored whenever
    // AddWorksToOutline returns false, whether by cancel, refusal or no change.
    if (ids.empty()) return;
    TMyCAD& canvas = ed_.Canvas();
    const TSelectionIds before = SelectionIds(canvas);
    canvas.ClearSelection();
    canvas.Invalidate();
    if (!AddWorksToOutline(ed_, ids, allWorks)) RestoreSelection(ed_.Chart(), before);
    canvas.Invalidate();
  }

  bool pressed_ = false;
  QPoint press_, current_;
};

}  // namespace

std::unique_ptr<TEditingState> MakeOutlineState(TEditor& editor) {
  return std::make_unique<TOutlineState>(editor);
}

}  // namespace varuno
