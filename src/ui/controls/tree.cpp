// The tree control.
#include "ui/controls/tree.h"

#include "common/text.h"

namespace velmora::ui {

// An index out of range gives nullptr.
TreeNode* TreeNode::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Counts the nodes up the parent_ chain, including root_ for a node added under it.
int TreeNode::Depth() const {
  int d = 0;
  for (const TreeNode* n = parent_; n != nullptr; n = n->parent_) ++d;
  return d;
}

TreeView::TreeView() = default;

bool TreeView::IsA(std::string_view t) const { return text::EqualsNoCase(t, "TreeView") || Control::IsA(t); }

// A node counts as its own ancestor, so Contains(n, n) is true.
bool TreeView::Contains(const TreeNode* ancestor, const TreeNode* node) const {
  for (const TreeNode* n = node; n != nullptr; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

// The id is looked up and the stored pointer compared, so a node with the same id from another
// tree is refused. root_ is never owned, which keeps it from being edited, selected or removed.
bool TreeView::Owns(const TreeNode* node) const {
  if (node == nullptr || node == &root_) return false;
  auto it = index_.find(node->id_);
  return it != index_.end() && it->second == node;
}

// Keeps the change list for the backend. Reset replaces the list. A list longer than count_ + 16
// collapses into one Reset; with count_ 4, the 22nd entry becomes a Reset. Once the list starts
// with Reset, later entries are dropped until TakeNodeChanges. Changed is raised only outside an
// update batch.
void TreeView::Log(NodeChange::Kind kind, uint64_t id) {
  if (kind == NodeChange::Reset || changes_.size() > static_cast<size_t>(count_) + 16) {
    changes_.assign(1, NodeChange{NodeChange::Reset, 0});
  } else if (changes_.empty() || changes_.front().kind != NodeChange::Reset) {
    changes_.push_back(NodeChange{kind, id});
  }
  if (updating_ == 0) Changed(ChangeKind::Nodes);
}

// An unmatched call is ignored. The outermost end raises one Nodes change if anything was logged.
void TreeView::EndUpdate() {
  if (updating_ == 0) return;
  if (--updating_ == 0 && !changes_.empty()) Changed(ChangeKind::Nodes);
}

// Hands over the list and leaves it empty.
std::vector<TreeView::NodeChange> TreeView::TakeNodeChanges() {
  std::vector<NodeChange> out;
  out.swap(changes_);
  return out;
}

// Drops the ids of the node and its whole subtree.
void TreeView::Unindex(const TreeNode* node) {
  index_.erase(node->id_);
  for (const auto& c : node->children_) Unindex(c.get());
}

// A null parent adds at the top level, and a parent not owned by this tree gives nullptr. Ids come
// from nextId_ and are not reused after removal. The node becomes the parent's last child.
TreeNode* TreeView::AddNode(TreeNode* parent, std::string_view nodeText, std::string_view userData, int64_t tag) {
  if (parent == nullptr) parent = &root_;
  else if (!Owns(parent)) return nullptr;
  auto node = std::make_unique<TreeNode>();
  node->id_ = nextId_++;
  node->parent_ = parent;
  node->text_ = std::string(nodeText);
  node->userData_ = std::string(userData);
  node->tag_ = tag;
  TreeNode* raw = node.get();
  parent->children_.push_back(std::move(node));
  index_[raw->id_] = raw;
  ++count_;
  Log(NodeChange::Added, raw->id_);
  return raw;
}

// Counts the node itself plus all its descendants.
int TreeView::CountSubtree(const TreeNode* node) const {
  int n = 1;
  for (const auto& c : node->children_) n += CountSubtree(c.get());
  return n;
}

// The selection check, the count and the id copy come before the erase, because erasing the
// unique_ptr destroys the subtree. A lost selection reports Selection before the removal is
// logged.
bool TreeView::RemoveNode(TreeNode* node) {
  if (!Owns(node)) return false;
  bool selectionGone = selected_ != nullptr && Contains(node, selected_);
  count_ -= CountSubtree(node);
  const uint64_t id = node->id_;
  Unindex(node);
  auto& siblings = node->parent_->children_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == node) {
      siblings.erase(it);
      break;
    }
  }
  if (selectionGone) {
    selected_ = nullptr;
    Changed(ChangeKind::Selection);
  }
  Log(NodeChange::Removed, id);
  return true;
}

// root_ stays; whatever was logged before is replaced by a Reset.
void TreeView::Clear() {
  root_.children_.clear();
  index_.clear();
  count_ = 0;
  if (selected_ != nullptr) {
    selected_ = nullptr;
    Changed(ChangeKind::Selection);
  }
  Log(NodeChange::Reset, 0);
}

bool TreeView::SetNodeText(TreeNode* node, std::string_view t) {
  if (!Owns(node)) return false;
  node->text_ = std::string(t);
  Log(NodeChange::Updated, node->id_);
  return true;
}

// User data and tags are not logged, so the backend is not told of them.
bool TreeView::SetNodeUserData(TreeNode* node, std::string_view data) {
  if (!Owns(node)) return false;
  node->userData_ = std::string(data);
  return true;
}

bool TreeView::SetNodeTag(TreeNode* node, int64_t tag) {
  if (!Owns(node)) return false;
  node->tag_ = tag;
  return true;
}

bool TreeView::SetNodeIcon(TreeNode* node, std::string_view imagePath) {
  if (!Owns(node)) return false;
  node->icon_ = std::string(imagePath);
  Log(NodeChange::Updated, node->id_);
  return true;
}

bool TreeView::SetExpanded(TreeNode* node, bool expanded) {
  if (!Owns(node)) return false;
  node->expanded_ = expanded;
  Log(NodeChange::Updated, node->id_);
  return true;
}

// Records an expand or collapse the native tree already shows; it logs nothing and raises nothing.
bool TreeView::UserExpand(TreeNode* node, bool expanded) {
  if (!Owns(node)) return false;
  node->expanded_ = expanded;
  return true;
}

TreeNode* TreeView::FindNode(uint64_t id) const {
  auto it = index_.find(id);
  return it != index_.end() ? it->second : nullptr;
}

// Walks down from root_, taking at each level the first child whose text matches exactly, with
// case counting. {"A","B"} finds child "B" of top-level "A". An empty path gives nullptr.
TreeNode* TreeView::FindPath(const std::vector<std::string>& texts) const {
  const TreeNode* at = &root_;
  for (const std::string& t : texts) {
    const TreeNode* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->text_ == t) {
        next = c.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at == &root_ ? nullptr : const_cast<TreeNode*>(at);
}

// Depth-first pre-order. Children are pushed in reverse, so the first child is popped first.
// A(B,C),D gives A, B, C, D.
std::vector<TreeNode*> TreeView::AllNodes() const {
  std::vector<TreeNode*> out;
  std::vector<const TreeNode*> stack{&root_};
  while (!stack.empty()) {
    const TreeNode* n = stack.back();
    stack.pop_back();
    if (n != &root_) out.push_back(const_cast<TreeNode*>(n));
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

// Null clears the selection. Selecting the current node again returns true and raises nothing. The
// notify wParam is the node id, or 0 when cleared.
bool TreeView::SelectNode(TreeNode* node, bool notify) {
  if (node != nullptr && !Owns(node)) return false;
  if (node == selected_) return true;
  selected_ = node;
  Changed(ChangeKind::Selection);
  if (notify) RaiseNotify(NotifyKind::SelectChanged, node != nullptr ? node->id_ : 0);
  return true;
}

// The id is copied because the selection handler may remove the node. If a handler destroys a tree
// that is in a window, "itemclick" is skipped. Clicking the already selected node still raises
// "itemclick".
bool TreeView::UserClickNode(TreeNode* node) {
  if (!IsEnabled() || !IsVisible() || !Owns(node)) return false;
  uint64_t id = node->id_;
  ControlGuard alive(*this);
  bool inWindow = GetWindow() != nullptr;
  SelectNode(node, true);
  if (inWindow && !alive.Alive()) return true;
  RaiseNotify(NotifyKind::ItemClick, id);
  return true;
}

// A right click raises "itemrclick"-style ItemRightClick but leaves the selection unchanged.
bool TreeView::UserRightClickNode(TreeNode* node) {
  if (!IsEnabled() || !IsVisible() || !Owns(node)) return false;
  RaiseNotify(NotifyKind::ItemRightClick, node->id_);
  return true;
}

bool TreeView::UserDoubleClickNode(TreeNode* node) {
  if (!IsEnabled() || !IsVisible() || !Owns(node)) return false;
  RaiseNotify(NotifyKind::ItemActivate, node->id_);
  return true;
}

}  // namespace velmora::ui
