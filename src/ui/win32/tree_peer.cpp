// A tree (see tree_peer.h).
#include "ui/win32/tree_peer.h"

#include "ui/tree.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

// Creates a tree-view window with lines, root lines and expand buttons that keeps its selection
// shown without focus, inside a sunken edge.
NativeSpec TreePeer::Spec(Control&) {
  return NativeSpec{WC_TREEVIEWW, WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                    WS_EX_CLIENTEDGE, {}};
}

// The native items are filled as soon as the window exists.
void TreePeer::Created(Control& c) { MirrorNodes(static_cast<TreeView&>(c)); }

// Item and selection changes both just reselect; look changes go to the base peer, and other kinds
// need nothing here.
void TreePeer::Mirror(Control& c, const Change& change) {
  auto& t = static_cast<TreeView&>(c);
  switch (change.kind) {
    case ChangeKind::Nodes:
      MirrorNodes(t);
      break;
    case ChangeKind::Items:
    case ChangeKind::Selection:
      MirrorSelection(t);
      break;
    case ChangeKind::Look:
      NativePeer::Mirror(c, change);
      break;
    default:
      break;
  }
}

bool TreePeer::ShowsCjk(const Control& c) const {
  bool cjk = HasCjk(c.Text());
  for (TreeNode* n : static_cast<const TreeView&>(c).AllNodes()) cjk = cjk || HasCjk(n->Text());
  return cjk;
}

// Rebuilds the whole native tree. All items are deleted, then each node is inserted in AllNodes
// order under its parent's item, or at the root when the parent has no item yet, so parents must
// come before their children. Expansion waits until all items exist. Notifications raised
// meanwhile are muted by the Quiet scope, which closes before the font and selection are applied.
void TreePeer::MirrorNodes(TreeView& t) {
  {
    Quiet q(frame_.backend);
    SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    items_.clear();
    for (TreeNode* n : t.AllNodes()) {
      std::wstring text = Wide(n->Text());
      TVINSERTSTRUCTW ins{};
      auto parent = n->Parent() != nullptr ? items_.find(n->Parent()->Id()) : items_.end();
      ins.hParent = parent != items_.end() ? parent->second : TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT | TVIF_PARAM;
      ins.item.pszText = text.data();
      // The node id rides in lParam so that NodeAt can find the node again.
      ins.item.lParam = static_cast<LPARAM>(n->Id());
      items_[n->Id()] = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    for (TreeNode* n : t.AllNodes()) {
      if (n->IsExpanded() && n->ChildCount() > 0)
        SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items_[n->Id()]));
    }
  }
  ApplyFont(frame_, t);
  MirrorSelection(t);
}

void TreePeer::MirrorSelection(TreeView& t) {
  Quiet q(frame_.backend);
  TreeNode* s = t.SelectedNode();
  auto it = s != nullptr ? items_.find(s->Id()) : items_.end();
  // A null item clears the native selection.
  SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(it != items_.end() ? it->second : nullptr));
}

// Reads an item's lParam back as a node id. The result is null for a null item, a failed read, or
// an id that no node has.
TreeNode* TreePeer::NodeAt(TreeView& t, HTREEITEM item) const {
  if (item == nullptr) return nullptr;
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return t.FindNode(static_cast<uint64_t>(it.lParam));
}

LRESULT TreePeer::OnNotify(Control& c, NMHDR* nm) {
  if (frame_.backend.suppress > 0) return 0;
  auto& t = static_cast<TreeView&>(c);
  switch (nm->code) {
    case TVN_SELCHANGEDW: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
      // TVC_UNKNOWN marks a selection made by code rather than by mouse or keyboard, and such a
      // selection is not reported back to the core.
      if (tv->action == TVC_UNKNOWN) return 0;
      if (TreeNode* n = NodeAt(t, tv->itemNew.hItem)) t.SelectNode(n, true);
      return 0;
    }
    case NM_CLICK:
    case NM_RCLICK:
    case NM_DBLCLK: {
      TVHITTESTINFO ht{};
      // Click notifications carry no position, so the pointer's current position is hit-tested.
      GetCursorPos(&ht.pt);
      ScreenToClient(hwnd_, &ht.pt);
      HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
      TreeNode* n = NodeAt(t, item);
      if (n == nullptr) return 0;
      if (nm->code == NM_CLICK) t.UserClickNode(n);
      else if (nm->code == NM_RCLICK) t.UserRightClickNode(n);
      else t.UserDoubleClickNode(n);
      // Returning nonzero for a right-click stops the tree view's default handling of it.
      return nm->code == NM_RCLICK ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace velmora::ui::win32
