#pragma once
// The outline of a plan as a tree: a root named after the project, folders
// the user makes, and work items that stand for works by their WorkID. The
// plan keeps the outline as a flat list of entries (TPlan::Outline, the form
// the plan file stores); this tree is made from that list, changed, and
// written back to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"

namespace varuno {

struct TOutlineItem {
  std::string Caption;
  int32_t Data = -1;  // the WorkID of a work item; -1 for the root and folders
  bool Expanded = false;
  TOutlineItem* Parent = nullptr;
  std::vector<std::unique_ptr<TOutlineItem>> Children;

  bool IsWork() const { return Data > 0; }
  bool IsRoot() const { return Parent == nullptr; }
  // Position among the parent's children (0 for the root).
  int Row() const;
};

// Where a dragged item goes relative to the item it is dropped on.
enum class TOutlineDrop { Before, Child, After };

class TOutlineTree {
 public:
  TOutlineTree() = default;
  TOutlineTree(TOutlineTree&&) = default;
  TOutlineTree& operator=(TOutlineTree&&) = default;

  // Builds the tree from saved entries. The root is the first entry with
  // ParentIndex -1 and Index 0; children are the entries naming their
  // parent's Index, ordered along the NextIndex chain. Entries the chain does
  // not reach keep their list order after the chained ones; entries that
  // form loops or hang from nothing are left out. Items with children come
  // expanded.
  static TOutlineTree FromEntries(const std::vector<std::unique_ptr<TOutlineEntry>>& entries);
  // The entries of the tree in pre-order, Index counted from 0. An empty
  // tree leaves `out` as it is.
  void ToEntries(std::vector<std::unique_ptr<TOutlineEntry>>& out) const;

  bool Empty() const { return !root_; }
  TOutlineItem* Root() const { return root_.get(); }
  void Clear() { root_.reset(); }
  // Makes the root (replacing any tree) and returns it.
  TOutlineItem* CreateRoot(const std::string& caption);

  // Every item in display order (pre-order), the root first.
  std::vector<TOutlineItem*> Items() const;
  // The pre-order position of an item, -1 when it is not in the tree.
  int IndexOf(const TOutlineItem* item) const;
  TOutlineItem* ItemAt(int index) const;
  // The last item in display order.
  TOutlineItem* LastItem() const;
  // The first item other than the root that stands for the work.
  TOutlineItem* FindWork(int workId) const;
  bool ContainsWork(int workId) const { return FindWork(workId) != nullptr; }

  // A folder as the last child of `parent`; null when the parent is a work.
  TOutlineItem* AddFolder(TOutlineItem* parent, const std::string& caption);
  // A work item as the last child of `parent`; null when the parent is a work.
  TOutlineItem* AddWork(TOutlineItem* parent, const std::string& caption, int workId);
  // Removes the item with its subtree; false for the root or a foreign item.
  bool Remove(TOutlineItem* item);
  // Removes the first item of the work (when a work leaves the plan).
  bool RemoveWork(int workId);

  // True when `item` is `ancestor` or lies inside its subtree.
  static bool InSubtree(const TOutlineItem* item, const TOutlineItem* ancestor);
  // Dragging `source` onto `target`: allowed when they differ, the source
  // is not the root and the target is not inside the source's subtree.
  static bool CanDrop(const TOutlineItem* source, const TOutlineItem* target);
  // Whether the place is offered on `target`: before and after need a
  // target that is not the root, a child needs a target that is not a work.
  static bool PlaceAllowed(const TOutlineItem* target, TOutlineDrop place);
  // Moves the source with its subtree; returns the moved item, or null when
  // the drop is refused (the tree is then unchanged).
  TOutlineItem* Move(TOutlineItem* source, TOutlineItem* target, TOutlineDrop place);

 private:
  std::unique_ptr<TOutlineItem> root_;
};

}  // namespace varuno
