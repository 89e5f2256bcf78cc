// A tree: a SysTreeView32 window; each item's lParam is its node's id. It follows
// the core's log of node changes (an added node is one insertion), shows each node's
// icon from an image list of the package's images at the frame's dpi, and keeps the
// user's expansion in the core (internal to ui/win32).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "ui/win32/native_peer.h"


namespace velmora::ui {
class TreeView;
class TreeNode;
}  // namespace velmora::ui

namespace velmora::ui::win32 {

class TreePeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  LRESULT OnNotify(Control& c, NMHDR* nm) override;
  bool ShowsCjk(const Control& c) const override;
  int NativeValue(const Control& c) const override;  // the number of icons loaded
  ~TreePeer() override;

 private:
  void Rebuild(TreeView& t);
  void Insert(TreeNode& n);
  void Update(TreeNode& n);
  int IconIndex(const std::string& path);
  void MirrorNodes(TreeView& t);
  void MirrorSelection(TreeView& t);
  TreeNode* NodeAt(TreeView& t, HTREEITEM item) const;

  std::unordered_map<uint64_t, HTREEITEM> items_;  // by node id
  HIMAGELIST icons_ = nullptr;
  bool cjk_ = false;  // a node shown since the last rebuild has CJK text
  std::map<std::string, int> iconIndex_;  // image path -> image list index (-1: cannot be shown)
};

}  // namespace velmora::ui::win32
