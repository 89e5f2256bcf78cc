// A tree (see tree_peer.h).
#include "ui/win32/controls/tree_peer.h"

#include <algorithm>
#include <vector>

#include "ui/controls/tree.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"
#include "ui/win32/images.h"

namespace velmora::ui::win32 {

NativeSpec TreePeer::Spec(Control&) {
  return NativeSpec{WC_TREEVIEWW, WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                    WS_EX_CLIENTEDGE, {}};
}

// items_ is still empty here, so MirrorNodes does a full rebuild.
void TreePeer::Created(Control& c) { MirrorNodes(static_cast<TreeView&>(c)); }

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
  // Kept up by every insertion and update, so that a change costs no walk over all
  // the nodes (filling node by node stays linear).
  return cjk_ || HasCjk(c.Text());
}

// The image list is made by IconIndex and belongs to this peer.
TreePeer::~TreePeer() {
  if (icons_ != nullptr) ImageList_Destroy(icons_);
}

int TreePeer::IconIndex(const std::string& path) {
  // An empty path means the node has no icon.
  if (path.empty()) return -1;
  auto it = iconIndex_.find(path);
  if (it != iconIndex_.end()) return it->second;
  // The entry is set to -1 before decoding, so a path that fails at any later step is cached as
  // failed and not tried again.
  int& index = iconIndex_[path];
  index = -1;
  const Image* im = frame_.backend.images.Decode(path, frame_.dpi);
  if (im == nullptr) return -1;
  // Icons are 16 layout pixels, scaled to the frame's dpi.
  const int size = frame_.Scale(16);
  if (icons_ == nullptr) {
    // The list is made with the first icon that decodes, and attached to the tree only then; it
    // starts with room for 4 and grows by 16.
    icons_ = ImageList_Create(size, size, ILC_COLOR32, 4, 16);
    if (icons_ == nullptr) return -1;
    TreeView_SetImageList(hwnd_, icons_, TVSIL_NORMAL);
  }
  // The image scaled to the icon size into a 32-bit DIB that keeps its alpha.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  // A negative height makes the DIB top-down, so its first row is the image's top.
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp == nullptr) return -1;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  DrawImage(dc, *im, RECT{0, 0, size, size});
  SelectObject(dc, old);
  DeleteDC(dc);
  // The image list keeps its own copy of the bitmap, so the bitmap is freed at once; a failed add
  // returns -1, which stays in the cache.
  index = ImageList_Add(icons_, bmp, nullptr);
  DeleteObject(bmp);
  return index;
}

void TreePeer::Insert(TreeNode& n) {
  // A node that already has an item is skipped, so duplicate Added entries, or Added after a
  // rebuild, insert it once.
  if (items_.count(n.Id()) != 0) return;
  cjk_ = cjk_ || HasCjk(n.Text());
  std::wstring text = Wide(n.Text());
  TVINSERTSTRUCTW ins{};
  // A node whose parent has no item yet, or that has no parent, goes to the root.
  auto parent = n.Parent() != nullptr ? items_.find(n.Parent()->Id()) : items_.end();
  ins.hParent = parent != items_.end() ? parent->second : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = text.data();
  // The item's lParam is the node id that NodeAt and TVN_DELETEITEM read back.
  ins.item.lParam = static_cast<LPARAM>(n.Id());
  int icon = IconIndex(n.Icon());
  // I_IMAGENONE leaves the item without an image when the icon is missing or cannot be shown.
  ins.item.iImage = ins.item.iSelectedImage = icon >= 0 ? icon : I_IMAGENONE;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  // A failed insertion leaves the node out of items_, so its children later land at the root.
  if (item != nullptr) items_[n.Id()] = item;
  // A parent shows itself open as the core says when it gets its first child.
  if (parent != items_.end() && n.Parent()->IsExpanded() && n.Parent()->ChildAt(0) == &n)
    SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent->second));
}

// A node without an item is ignored; its text and icon are rewritten in place.
void TreePeer::Update(TreeNode& n) {
  auto it = items_.find(n.Id());
  if (it == items_.end()) return;
  cjk_ = cjk_ || HasCjk(n.Text());
  std::wstring text = Wide(n.Text());
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = it->second;
  item.pszText = text.data();
  int icon = IconIndex(n.Icon());
  item.iImage = item.iSelectedImage = icon >= 0 ? icon : I_IMAGENONE;
  SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // The core's open or closed state is pushed only to nodes that have children.
  if (n.ChildCount() > 0)
    SendMessageW(hwnd_, TVM_EXPAND, n.IsExpanded() ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(it->second));
}

void TreePeer::Rebuild(TreeView& t) {
  // Deleting TVI_ROOT removes every item; their TVN_DELETEITEM notifications erase items_ entries,
  // and the clear drops whatever is left.
  SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  items_.clear();
  cjk_ = false;
  // Insert nests a node only under a parent already inserted, so the nesting depends on AllNodes
  // yielding parents before their children.
  for (TreeNode* n : t.AllNodes()) Insert(*n);
}

void TreePeer::MirrorNodes(TreeView& t) {
  // The pending log is taken from the core, so each change is applied once.
  std::vector<TreeView::NodeChange> changes = t.TakeNodeChanges();
  {
    Quiet q(frame_.backend);
    // A full rebuild happens when nothing is shown yet or when the log holds a Reset.
    bool reset = items_.empty() || std::any_of(changes.begin(), changes.end(), [](const TreeView::NodeChange& c) {
                   return c.kind == TreeView::NodeChange::Reset;
                 });
    // Redrawing is turned off only around a batch: turning it on again makes the tree
    // view lay out every item, which one added node must not cost.
    const bool batch = reset || changes.size() > 32;
    if (batch) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    if (reset) {
      Rebuild(t);
    } else {
      for (const TreeView::NodeChange& c : changes) {
        if (c.kind == TreeView::NodeChange::Removed) {
          // The items of the subtree leave through TVN_DELETEITEM.
          auto it = items_.find(c.id);
          // Only the subtree's top item is deleted here; items_ is updated by OnNotify.
          if (it != items_.end()) SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(it->second));
          continue;
        }
        TreeNode* n = t.FindNode(c.id);
        if (n == nullptr) continue;  // removed again later in the batch
        if (c.kind == TreeView::NodeChange::Added) Insert(*n);
        else Update(*n);
      }
    }
    if (batch) {
      SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
      // Turning redrawing back on does not repaint, so the whole window is invalidated.
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }
  // Applied after the changes because new text may have set cjk_, which picks the font.
  ApplyFont(frame_, t);
  // A rebuild or a removal can drop the selected item, so the selection is set again from the
  // core.
  MirrorSelection(t);
}

int TreePeer::NativeValue(const Control&) const { return icons_ != nullptr ? ImageList_GetImageCount(icons_) : 0; }

void TreePeer::MirrorSelection(TreeView& t) {
  Quiet q(frame_.backend);
  TreeNode* s = t.SelectedNode();
  auto it = s != nullptr ? items_.find(s->Id()) : items_.end();
  // A null item clears the selection, when the core has none or its node has no item.
  SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(it != items_.end() ? it->second : nullptr));
}

// Maps an item back to its node through lParam; null when the item is null, the query fails or the
// id no longer names a node.
TreeNode* TreePeer::NodeAt(TreeView& t, HTREEITEM item) const {
  if (item == nullptr) return nullptr;
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return t.FindNode(static_cast<uint64_t>(it.lParam));
}

LRESULT TreePeer::OnNotify(Control& c, NMHDR* nm) {
  // Handled before the suppress check so that items_ stays in step with the window even during
  // quiet changes such as Rebuild and removals.
  if (nm->code == TVN_DELETEITEMW) {
    items_.erase(static_cast<uint64_t>(reinterpret_cast<NMTREEVIEWW*>(nm)->itemOld.lParam));
    return 0;
  }
  // Every other notification is dropped while frame_.backend.suppress is above zero.
  if (frame_.backend.suppress > 0) return 0;
  auto& t = static_cast<TreeView&>(c);
  switch (nm->code) {
    case TVN_ITEMEXPANDEDW: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
      // The item's new state tells whether it is now open.
      if (TreeNode* n = NodeAt(t, tv->itemNew.hItem)) t.UserExpand(n, (tv->itemNew.state & TVIS_EXPANDED) != 0);
      return 0;
    }
    case TVN_SELCHANGEDW: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
      // TVC_UNKNOWN marks a selection not made by mouse or keyboard, such as one set through
      // TVM_SELECTITEM, which is not passed on to the core.
      if (tv->action == TVC_UNKNOWN) return 0;
      if (TreeNode* n = NodeAt(t, tv->itemNew.hItem)) t.SelectNode(n, true);
      return 0;
    }
    case NM_CLICK:
    case NM_RCLICK:
    case NM_DBLCLK: {
      TVHITTESTINFO ht{};
      // The click notification carries no point, so the cursor position is hit-tested in client
      // coordinates.
      GetCursorPos(&ht.pt);
      ScreenToClient(hwnd_, &ht.pt);
      HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
      TreeNode* n = NodeAt(t, item);
      if (n == nullptr) return 0;
      if (nm->code == NM_CLICK) t.UserClickNode(n);
      else if (nm->code == NM_RCLICK) t.UserRightClickNode(n);
      else t.UserDoubleClickNode(n);
      // A nonzero result for NM_RCLICK stops the tree view's default handling of the right click.
      return nm->code == NM_RCLICK ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace velmora::ui::win32
