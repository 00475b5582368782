/*
 * Converts between a flat entry list, where each entry names its parent by ParentIndex and its
 * next sibling by NextIndex, and a tree of TOutlineItem in which each item owns its children and
 * points back at its parent. Items() lists the tree in preorder, and ToEntries numbers items by
 * that order. The root is therefore written with Index 0 and ParentIndex -1, the form FromEntries
 * looks for. Adding refuses a parent that is a work, and Remove and Move first check that their
 * items lie in this tree.
 */
#include "model/outlinetree.h"

#include <algorithm>
#include <unordered_map>

namespace varuno {

int TOutlineItem::Row() const {
  if (!Parent) return 0;
  const auto& c = Parent->Children;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i].get() == this) return static_cast<int>(i);
  // Gives -1 when the parent does not hold this item; the root gives 0.
  return -1;
}

TOutlineTree TOutlineTree::FromEntries(const std::vector<std::unique_ptr<TOutlineEntry>>& entries) {
  TOutlineTree tree;
  const TOutlineEntry* rootEntry = nullptr;
  // Only the first entry with ParentIndex -1 and Index 0 is the root; without one the tree stays
  // empty.
  for (const auto& e : entries)
    if (e->ParentIndex == -1 && e->Index == 0) {
      rootEntry = e.get();
      break;
    }
  if (!rootEntry) return tree;

  // Entries by the Index of their parent, in list order.
  std::unordered_map<int32_t, std::vector<const TOutlineEntry*>> byParent;
  for (const auto& e : entries)
    if (e.get() != rootEntry && e->ParentIndex >= 0) byParent[e->ParentIndex].push_back(e.get());

  tree.root_ = std::make_unique<TOutlineItem>();
  tree.root_->Caption = rootEntry->Caption;
  tree.root_->Data = -1;
  // Each Index is expanded once, so entries that point back at their own
  // ancestors (or share an Index) cannot make the walk loop.
  std::unordered_map<int32_t, bool> expanded;
  std::vector<std::pair<TOutlineItem*, int32_t>> work{{tree.root_.get(), rootEntry->Index}};
  while (!work.empty()) {
    auto [item, index] = work.back();
    work.pop_back();
    if (expanded[index]) continue;
    expanded[index] = true;
    auto it = byParent.find(index);
    if (it == byParent.end()) continue;
    const std::vector<const TOutlineEntry*>& kids = it->second;
    // The order along the NextIndex chain, from the last child backwards.
    std::vector<const TOutlineEntry*> ordered;
    std::vector<bool> used(kids.size(), false);
    // Siblings by the NextIndex they name, each list in list order.
    std::unordered_map<int32_t, std::vector<std::size_t>> byNext;
    // Filled from the last sibling back, so the back of each list is the earliest sibling in list
    // order.
    for (std::size_t i = kids.size(); i-- > 0;) byNext[kids[i]->NextIndex].push_back(i);
    auto pick = [&](int32_t next) -> int {
      auto found = byNext.find(next);
      if (found == byNext.end()) return -1;
      while (!found->second.empty()) {
        const std::size_t i = found->second.back();
        found->second.pop_back();
        if (!used[i]) return static_cast<int>(i);
      }
      return -1;
    };
    // The chain is followed backwards from the sibling whose NextIndex is -1: for A(5→7), B(7→9),
    // C(9→-1) this picks C, then B, then A, and the reverse gives A, B, C.
    int k = pick(-1);
    while (k >= 0) {
      // Marking a sibling used keeps a NextIndex cycle from picking it twice.
      used[k] = true;
      ordered.push_back(kids[k]);
      k = pick(kids[k]->Index);
    }
    std::reverse(ordered.begin(), ordered.end());
    // Children the chain misses (a damaged file) are kept after the others.
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (!used[i]) ordered.push_back(kids[i]);
    for (const TOutlineEntry* e : ordered) {
      if (expanded[e->Index]) continue;  // an ancestor again: a loop
      auto child = std::make_unique<TOutlineItem>();
      child->Caption = e->Caption;
      // Data of 0 or below is stored as -1.
      child->Data = e->Data > 0 ? e->Data : -1;
      child->Parent = item;
      work.emplace_back(child.get(), e->Index);
      item->Children.push_back(std::move(child));
    }
  }
  // Every item with children starts expanded.
  for (TOutlineItem* i : tree.Items()) i->Expanded = !i->Children.empty();
  return tree;
}

void TOutlineTree::ToEntries(std::vector<std::unique_ptr<TOutlineEntry>>& out) const {
  if (!root_) return;
  const std::vector<TOutlineItem*> items = Items();
  std::unordered_map<const TOutlineItem*, int32_t> index;
  // Each item's preorder position is its Index.
  for (std::size_t i = 0; i < items.size(); ++i) index[items[i]] = static_cast<int32_t>(i);
  out.clear();
  out.reserve(items.size());
  for (TOutlineItem* item : items) {
    auto e = std::make_unique<TOutlineEntry>();
    e->Caption = item->Caption;
    e->Data = item->IsWork() ? item->Data : -1;
    e->Index = index[item];
    e->ParentIndex = item->Parent ? index[item->Parent] : -1;
    e->NextIndex = -1;
    out.push_back(std::move(e));
  }
  for (TOutlineItem* item : items) {
    const auto& kids = item->Children;
    for (std::size_t i = 0; i + 1 < kids.size(); ++i)
      out[index[kids[i].get()]]->NextIndex = index[kids[i + 1].get()];
  }
}

TOutlineItem* TOutlineTree::CreateRoot(const std::string& caption) {
  // Replaces any tree held before, destroying its items.
  root_ = std::make_unique<TOutlineItem>();
  root_->Caption = caption;
  return root_.get();
}

std::vector<TOutlineItem*> TOutlineTree::Items() const {
  std::vector<TOutlineItem*> items;
  if (!root_) return items;
  std::vector<TOutlineItem*> stack{root_.get()};
  while (!stack.empty()) {
    TOutlineItem* i = stack.back();
    stack.pop_back();
    items.push_back(i);
    // Children are pushed last first so the first child pops first, which gives preorder.
    for (auto it = i->Children.rbegin(); it != i->Children.rend(); ++it) stack.push_back(it->get());
  }
  return items;
}

int TOutlineTree::IndexOf(const TOutlineItem* item) const {
  // Rebuilds the whole list on each call, as ItemAt does.
  const std::vector<TOutlineItem*> items = Items();
  auto it = std::find(items.begin(), items.end(), item);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

TOutlineItem* TOutlineTree::ItemAt(int index) const {
  const std::vector<TOutlineItem*> items = Items();
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

TOutlineItem* TOutlineTree::LastItem() const {
  TOutlineItem* i = root_.get();
  while (i && !i->Children.empty()) i = i->Children.back().get();
  return i;
}

TOutlineItem* TOutlineTree::FindWork(int workId) const {
  for (TOutlineItem* i : Items())
    if (!i->IsRoot() && i->IsWork() && i->Data == workId) return i;
  return nullptr;
}

namespace {
TOutlineItem* Append(TOutlineItem* parent, const std::string& caption, int32_t data) {
  if (!parent || parent->IsWork()) return nullptr;
  auto item = std::make_unique<TOutlineItem>();
  item->Caption = caption;
  item->Data = data;
  item->Parent = parent;
  parent->Children.push_back(std::move(item));
  return parent->Children.back().get();
}
}  // namespace

TOutlineItem* TOutlineTree::AddFolder(TOutlineItem* parent, const std::string& caption) {
  return Append(parent, caption, -1);
}

TOutlineItem* TOutlineTree::AddWork(TOutlineItem* parent, const std::string& caption, int workId) {
  if (workId <= 0) return nullptr;
  return Append(parent, caption, workId);
}

bool TOutlineTree::Remove(TOutlineItem* item) {
  // The root has no parent and cannot be removed; erasing frees the item together with its whole
  // subtree.
  if (!item || !item->Parent || !InSubtree(item, root_.get())) return false;
  auto& sib = item->Parent->Children;
  const int row = item->Row();
  if (row < 0) return false;
  sib.erase(sib.begin() + row);
  return true;
}

bool TOutlineTree::RemoveWork(int workId) { return Remove(FindWork(workId)); }

bool TOutlineTree::InSubtree(const TOutlineItem* item, const TOutlineItem* ancestor) {
  for (const TOutlineItem* i = item; i; i = i->Parent)
    if (i == ancestor) return true;
  return false;
}

bool TOutlineTree::CanDrop(const TOutlineItem* source, const TOutlineItem* target) {
  // Dropping an item into its own subtree would cut that subtree off from the root.
  return source && target && source != target && !source->IsRoot() && !InSubtree(target, source);
}

bool TOutlineTree::PlaceAllowed(const TOutlineItem* target, TOutlineDrop place) {
  if (!target) return false;
  if (place == TOutlineDrop::Child) return !target->IsWork();
  // Before and After need the target's parent, which the root lacks.
  return !target->IsRoot();
}

TOutlineItem* TOutlineTree::Move(TOutlineItem* source, TOutlineItem* target, TOutlineDrop place) {
  if (!CanDrop(source, target) || !PlaceAllowed(target, place)) return nullptr;
  if (!InSubtree(source, root_.get()) || !InSubtree(target, root_.get())) return nullptr;
  // Take the source out first; the target is not inside it, so it stays valid.
  auto& from = source->Parent->Children;
  // Row is taken before the move, while the slot still holds the source; the emptied slot is then
  // the null one erased next.
  std::unique_ptr<TOutlineItem> moving = std::move(from[source->Row()]);
  from.erase(std::find(from.begin(), from.end(), nullptr));
  TOutlineItem* parent = place == TOutlineDrop::Child ? target : target->Parent;
  auto& to = parent->Children;
  std::size_t at = to.size();
  if (place != TOutlineDrop::Child)
    at = static_cast<std::size_t>(target->Row()) + (place == TOutlineDrop::After);
  moving->Parent = parent;
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), std::move(moving));
  // Returns the moved item, now under its new parent.
  return to[at].get();
}

}  // namespace varuno
