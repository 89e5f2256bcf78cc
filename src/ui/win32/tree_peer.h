// A tree: a SysTreeView32 window; each item's lParam is its node's id (internal to
// ui/win32).
#pragma once

#include <cstdint>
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

 private:
  void MirrorNodes(TreeView& t);
  void MirrorSelection(TreeView& t);
  TreeNode* NodeAt(TreeView& t, HTREEITEM item) const;

  std::unordered_map<uint64_t, HTREEITEM> items_;  // by node id
};

}  // namespace velmora::ui::win32
