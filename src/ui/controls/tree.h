// The tree control: nodes with text, user data, a tag, an icon (an image of the
// package, by path) and an expansion state. Selecting a node raises "selectchanged"
// (wParam = node id); clicks raise "itemclick" and "itemrclick" (wParam = node id).
//
// Backends follow the nodes through a log of what changed since they last looked
// (TakeNodeChanges), so adding one node costs the backend one insertion; between
// BeginUpdate and EndUpdate the changes gather and the backend hears of them once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

class TreeView;

class TreeNode {
 public:
  uint64_t Id() const { return id_; }
  TreeNode* Parent() const { return parent_; }
  const std::string& Text() const { return text_; }
  const std::string& UserData() const { return userData_; }
  int64_t Tag() const { return tag_; }
  // The icon's image path in the package ("images/ok.png"); "" = none.
  const std::string& Icon() const { return icon_; }
  bool IsExpanded() const { return expanded_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TreeNode* ChildAt(int index) const;
  // Depth below the invisible root (top-level nodes are 1).
  int Depth() const;

 private:
  friend class TreeView;
  uint64_t id_ = 0;
  TreeNode* parent_ = nullptr;
  std::string text_;
  std::string userData_;
  int64_t tag_ = 0;
  std::string icon_;
  bool expanded_ = true;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

class TreeView : public Control {
 public:
  TreeView();
  ControlKind Kind() const override { return ControlKind::Tree; }
  std::string_view ClassName() const override { return "TreeView"; }
  bool IsA(std::string_view typeName) const override;

  // The invisible root; top-level nodes are its children.
  TreeNode* Root() { return &root_; }
  const TreeNode* Root() const { return &root_; }
  // Adds a node under `parent` (nullptr: top level); returns it.
  TreeNode* AddNode(TreeNode* parent, std::string_view text, std::string_view userData = "", int64_t tag = 0);
  bool RemoveNode(TreeNode* node);
  void Clear();
  int NodeCount() const { return count_; }

  bool SetNodeText(TreeNode* node, std::string_view text);
  bool SetNodeUserData(TreeNode* node, std::string_view data);
  bool SetNodeTag(TreeNode* node, int64_t tag);
  bool SetNodeIcon(TreeNode* node, std::string_view imagePath);
  bool SetExpanded(TreeNode* node, bool expanded);

  TreeNode* FindNode(uint64_t id) const;
  // Follows texts from the top level ("a/b/c" split by the caller); nullptr when absent.
  TreeNode* FindPath(const std::vector<std::string>& texts) const;
  // Every node in display order (depth first).
  std::vector<TreeNode*> AllNodes() const;

  // Batches: changes made between the two reach the backend once, at the last
  // EndUpdate (they nest).
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // What changed since the backend last asked: nodes added, removed (with their
  // subtrees), or changed (text, icon, expansion); a reset means "everything"
  // (Clear, or more changes than nodes). In the order they happened.
  struct NodeChange {
    enum Kind { Reset, Added, Removed, Updated };
    Kind kind = Reset;
    uint64_t id = 0;
  };
  std::vector<NodeChange> TakeNodeChanges();

  TreeNode* SelectedNode() const { return selected_; }
  bool SelectNode(TreeNode* node, bool notify = true);

  // User input.
  bool UserClickNode(TreeNode* node);
  bool UserRightClickNode(TreeNode* node);
  bool UserDoubleClickNode(TreeNode* node);
  // The user opened or closed a node in the native tree: the state is kept (a
  // rebuilt tree shows it again) without a change going back to the backend.
  bool UserExpand(TreeNode* node, bool expanded);

 private:
  bool Owns(const TreeNode* node) const;
  int CountSubtree(const TreeNode* node) const;
  bool Contains(const TreeNode* ancestor, const TreeNode* node) const;
  void Unindex(const TreeNode* node);
  void Log(NodeChange::Kind kind, uint64_t id);

  TreeNode root_;
  std::unordered_map<uint64_t, TreeNode*> index_;  // every node by id
  std::vector<NodeChange> changes_;
  int updating_ = 0;
  TreeNode* selected_ = nullptr;
  int count_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace velmora::ui
