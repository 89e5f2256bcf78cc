// The tree control: nodes with text, user data, a tag and an opaque icon handle.
// Selecting a node raises "selectchanged" (wParam = node id); clicks raise
// "itemclick" and "itemrclick" (wParam = node id).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  uintptr_t Icon() const { return icon_; }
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
  uintptr_t icon_ = 0;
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
  bool SetNodeIcon(TreeNode* node, uintptr_t icon);
  bool SetExpanded(TreeNode* node, bool expanded);

  TreeNode* FindNode(uint64_t id) const;
  // Follows texts from the top level ("a/b/c" split by the caller); nullptr when absent.
  TreeNode* FindPath(const std::vector<std::string>& texts) const;
  // Every node in display order (depth first).
  std::vector<TreeNode*> AllNodes() const;

  TreeNode* SelectedNode() const { return selected_; }
  bool SelectNode(TreeNode* node, bool notify = true);

  // User input.
  bool UserClickNode(TreeNode* node);
  bool UserRightClickNode(TreeNode* node);
  bool UserDoubleClickNode(TreeNode* node);

 private:
  bool Owns(const TreeNode* node) const;
  int CountSubtree(const TreeNode* node) const;
  bool Contains(const TreeNode* ancestor, const TreeNode* node) const;

  TreeNode root_;
  TreeNode* selected_ = nullptr;
  int count_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace velmora::ui
