// Probes of the native side for tests and tools (see win32_backend.h): what a native
// window shows, and native input as the user's would arrive.

#include "ui/controls/grid.h"
#include "ui/controls/tree.h"
#include "ui/win32/backend_state.h"
#include "ui/win32/frame.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

namespace {

// Follows the control to its window, the frame record and then the peer; the result is null at the
// first missing step.
const NativePeer* PeerOfControl(const Control& c) {
  Window* w = c.GetWindow();
  Frame* f = w != nullptr ? Win32Backend::Impl::Rec(*w) : nullptr;
  return f != nullptr ? f->PeerOf(c) : nullptr;
}

}  // namespace

uintptr_t Win32Backend::NativeWindow(const Window& window) const { return NativeHandle(window); }

// The result is empty for a windowless control, and class names longer than 127 characters are
// cut.
std::string Win32Backend::NativeClass(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr) return {};
  wchar_t buf[128] = {};
  GetClassNameW(h, buf, 127);
  return Narrow(buf);
}

// The text comes from the control's peer, so each kind reports what its own native window shows.
// The result is empty without a window or a peer.
std::string Win32Backend::NativeText(const Control& control) const {
  const NativePeer* p = H(control) != nullptr ? PeerOfControl(control) : nullptr;
  return p != nullptr ? p->NativeText(control) : std::string();
}

std::string Win32Backend::NativeWindowText(const Window& window) const {
  Frame* rec = Impl::Rec(window);
  return rec != nullptr ? WindowTextOf(rec->hwnd) : std::string();
}

// Reads the WS_VISIBLE bit itself, so a child counts as shown even while its frame is hidden.
bool Win32Backend::NativeVisible(const Control& control) const {
  HWND h = H(control);
  return h != nullptr && (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Win32Backend::NativeEnabled(const Control& control) const {
  HWND h = H(control);
  return h != nullptr && IsWindowEnabled(h);
}

bool Win32Backend::NativeWindowEnabled(const Window& window) const {
  Frame* rec = Impl::Rec(window);
  return rec != nullptr && IsWindowEnabled(rec->hwnd);
}

// Returns -1 for a windowless control or any other kind; otherwise the BM_GETCHECK state, 0 for
// unchecked and 1 for checked.
int Win32Backend::NativeChecked(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr || (control.Kind() != ControlKind::Option && control.Kind() != ControlKind::CheckBox)) return -1;
  return static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0));
}

int Win32Backend::NativeValue(const Control& control) const {
  const NativePeer* p = H(control) != nullptr ? PeerOfControl(control) : nullptr;
  return p != nullptr ? p->NativeValue(control) : -1;
}

// The screen rect is mapped into the parent's client coordinates, giving frame client pixels at
// the frame's dpi rather than core units.
Rect Win32Backend::NativeRect(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr) return {};
  RECT rc;
  GetWindowRect(h, &rc);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&rc), 2);
  return Rect{rc.left, rc.top, rc.right, rc.bottom};
}

int Win32Backend::NativeRowCount(const Grid& grid) const {
  HWND h = H(grid);
  return h != nullptr ? static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

// Rows are 1-based as in the core, so row 1 reads list item 0; texts are cut at 511 characters.
std::string Win32Backend::NativeCellText(const Grid& grid, int row, int column) const {
  HWND h = H(grid);
  if (h == nullptr || row < 1) return {};
  wchar_t buf[512] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = 511;
  SendMessageW(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&it));
  return Narrow(buf);
}

// The notification is sent to the list view's parent as the list view itself would send it, and
// that handler fills in the state image: index 2 is checked, 1 unchecked.
bool Win32Backend::NativeRowChecked(const Grid& grid, int row) const {
  HWND h = H(grid);
  if (h == nullptr || row < 1) return false;
  // The state image is a callback bit: ask the list view for it as it draws.
  NMLVDISPINFOW di{};
  di.hdr.hwndFrom = h;
  di.hdr.code = LVN_GETDISPINFOW;
  di.item.mask = LVIF_STATE;
  di.item.iItem = row - 1;
  di.item.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(GetParent(h), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&di));
  return (di.item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

int Win32Backend::NativeNodeCount(const TreeView& tree) const {
  HWND h = H(tree);
  return h != nullptr ? static_cast<int>(SendMessageW(h, TVM_GETCOUNT, 0, 0)) : -1;
}

// p is in core units and is scaled to frame pixels. A point over no child yields the frame itself,
// which maps to null.
Control* Win32Backend::NativeControlAt(const Window& window, Point p) const {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr) return nullptr;
  HWND child = ChildWindowFromPointEx(rec->hwnd, POINT{rec->Scale(p.x), rec->Scale(p.y)}, CWP_SKIPINVISIBLE);
  return child != nullptr && child != rec->hwnd ? rec->ControlOf(child) : nullptr;
}

// Walks down the z-order of upper's siblings; meeting lower means upper is above it. Controls
// under different parents give false.
bool Win32Backend::NativeAbove(const Control& upper, const Control& lower) const {
  HWND u = H(upper), l = H(lower);
  if (u == nullptr || l == nullptr || GetParent(u) != GetParent(l)) return false;
  for (HWND w = GetWindow(u, GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == l) return true;
  }
  return false;
}

// True only for a layered frame that has a colour key, which is then written to colorRef.
bool Win32Backend::NativeColorKey(const Window& window, uint32_t& colorRef) const {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr || (GetWindowLongPtrW(rec->hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return false;
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(rec->hwnd, &key, &alpha, &flags) || (flags & LWA_COLORKEY) == 0) return false;
  colorRef = key;
  return true;
}

// At 144 dpi this is 150; without a frame it is 100.
int Win32Backend::ScalePercent(const Window& window) const {
  Frame* rec = Impl::Rec(window);
  return rec != nullptr ? MulDiv(100, static_cast<int>(rec->dpi), 96) : 100;
}

// BM_CLICK makes the button send BN_CLICKED, so the click takes the same path as a user's.
bool Win32Backend::ClickNative(const Control& control) {
  HWND h = H(control);
  if (h == nullptr) return false;
  SendMessageW(h, BM_CLICK, 0, 0);
  return true;
}

bool Win32Backend::TypeNative(const Control& control, const std::string& text) {
  HWND h = H(control);
  if (h == nullptr) return false;
  // WM_SETTEXT raises EN_CHANGE from an edit just as typing does.
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  return true;
}

// Sends a synthetic NM_CLICK with the 0-based item to the parent, as the list view would. It
// carries no pointer position, so the handler relies on iItem and iSubItem.
bool Win32Backend::ClickNativeRow(const Grid& grid, int row, int column) {
  HWND h = H(grid);
  if (h == nullptr) return false;
  NMITEMACTIVATE ia{};
  ia.hdr.hwndFrom = h;
  ia.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  ia.hdr.code = NM_CLICK;
  ia.iItem = row - 1;
  ia.iSubItem = column;
  SendMessageW(GetParent(h), WM_NOTIFY, ia.hdr.idFrom, reinterpret_cast<LPARAM>(&ia));
  return true;
}

// lParam 1 is a repeat count of one. The key is posted, so it is handled on the next pump, and
// true only means it was queued.
bool Win32Backend::PostKeyNative(const Control& control, int virtualKey) {
  HWND h = H(control);
  return h != nullptr && PostMessageW(h, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1) != FALSE;
}

}  // namespace velmora::ui::win32
