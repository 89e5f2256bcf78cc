// A frame's native children (see frame.h): created through the peer registered for
// the control's kind, mirrored, placed by the core's rectangles; and the backend's
// calls about controls.

#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"
#include "ui/win32/native_peer.h"
#include "ui/win32/painting.h"

namespace velmora::ui::win32 {

Control* Frame::ControlOf(HWND child) const {
  auto it = controls.find(child);
  return it != controls.end() ? window->FindControlById(it->second) : nullptr;
}

NativePeer* Frame::PeerOf(const Control& c) const {
  auto it = peers.find(c.Id());
  return it != peers.end() ? it->second.get() : nullptr;
}

void Frame::SetTextQuiet(HWND h, const std::string& text) {
  Quiet q(backend);
  SetWindowTextW(h, Wide(text).c_str());
}

HWND Frame::CreateChild(Control& c) {
  std::unique_ptr<NativePeer> peer = MakePeer(c, *this);
  if (peer == nullptr) return nullptr;  // containers, layouts, plain boxes, menus: painted by the frame
  NativeSpec spec = peer->Spec(c);
  int id = nextId++;
  const Rect g = peer->Area(c);
  HWND h = CreateWindowExW(spec.exStyle, spec.windowClass, spec.text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | spec.style,
                           Scale(g.left), Scale(g.top), Scale(g.Width()), Scale(g.Height()), hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), backend.instance, nullptr);
  if (h == nullptr) return nullptr;
  peer->SetHwnd(h);
  NativePeer* p = peer.get();
  peers[c.Id()] = std::move(peer);
  c.SetNativeHandle(reinterpret_cast<uintptr_t>(h));
  controls[h] = c.Id();
  ApplyFont(*this, c);
  p->Mirror(c, Change{ChangeKind::Look});
  p->Created(c);
  Mirror(c, Change{ChangeKind::Tooltip});
  Mirror(c, Change{ChangeKind::Enabled});
  return h;
}

void Frame::CreateSubtree(Control& root) {
  for (Control* c : Subtree(&root)) {
    if (c->NativeHandle() == 0) CreateChild(*c);
  }
  RaiseOverlays();
}

void Frame::RaiseOverlays() {
  if (window->Root() == nullptr) return;
  // Each overlay in layout order, then the native controls inside it, to the top of
  // the children's z-order: a later one lies above an earlier one, what is inside an
  // overlay above its box. The other children (a list view) keep WS_CLIPSIBLINGS, so
  // their repaints never draw over it.
  for (Control* c : Subtree(window->Root())) {
    if (!c->IsOverlay()) continue;
    for (Control* d : Subtree(c)) {
      if (HWND dh = H(*d)) SetWindowPos(dh, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void Frame::InvalidateOverlayOf(const Control& c) {
  for (const Control* a = &c; a != nullptr; a = a->Parent()) {
    if (a->IsOverlay()) {
      if (HWND ah = H(*a)) InvalidateRect(ah, nullptr, TRUE);
    }
  }
}

void Frame::DestroySubtree(Control& root) {
  for (Control* c : Subtree(&root)) {
    HWND h = H(*c);
    if (h == nullptr) continue;
    controls.erase(h);
    DestroyWindow(h);
    peers.erase(c->Id());
    c->SetNativeHandle(0);
  }
}

void Frame::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Focus) {
    // The core's focused control, or the frame itself when none can take it.
    // Natively only while the frame is the active window: setting the focus would
    // activate it (over a running modal dialog); the frame's WM_SETFOCUS hands the
    // keyboard on when it becomes active.
    if (GetActiveWindow() != hwnd) return;
    Control* f = window->FocusedControl();
    HWND fh = f != nullptr ? H(*f) : nullptr;
    SetFocus(fh != nullptr ? fh : hwnd);
    backend.lastFocus = GetFocus();
    return;
  }
  if (change.kind == ChangeKind::Visible || change.kind == ChangeKind::Enabled) {
    for (Control* d : Subtree(&c)) {
      HWND dh = H(*d);
      if (dh == nullptr) continue;
      if (change.kind == ChangeKind::Visible) {
        bool vis = d->IsVisible() && !d->VisibleRect().IsEmpty();
        ShowWindow(dh, vis ? SW_SHOWNA : SW_HIDE);
        if (vis && d->Kind() == ControlKind::Grid) InvalidateRect(dh, nullptr, FALSE);
      } else {
        EnableWindow(dh, d->IsEnabled());
      }
    }
    if (change.kind == ChangeKind::Visible) {
      InvalidateRect(hwnd, nullptr, TRUE);
      InvalidateOverlayOf(c);
    }
    return;
  }
  HWND h = H(c);
  NativePeer* peer = PeerOf(c);
  if (h == nullptr || peer == nullptr) {
    if (change.kind == ChangeKind::Look || change.kind == ChangeKind::Text) {
      InvalidateRect(hwnd, nullptr, TRUE);
      InvalidateOverlayOf(c);
    }
    return;
  }
  if (change.kind == ChangeKind::Tooltip && tooltip != nullptr) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(h);
    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!c.Tooltip().empty()) {
      std::wstring tip = Wide(c.Tooltip());
      ti.lpszText = tip.data();
      SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  peer->Mirror(c, change);
}

void Frame::PlaceAll() {
  DropBackgroundPattern(*this);  // the boxes may have moved
  if (window->Root() == nullptr) return;
  std::vector<Control*> all = Subtree(window->Root());
  HDWP dwp = BeginDeferWindowPos(static_cast<int>(all.size()));
  for (Control* c : all) {
    HWND h = H(*c);
    NativePeer* peer = PeerOf(*c);
    if (h == nullptr || peer == nullptr) continue;
    Rect g = peer->Area(*c);
    Rect v = c->VisibleRect().Intersect(g);
    if (peer->RecreateForSize(*c, Scale(g.Width()), Scale(g.Height()))) {
      DestroySubtree(*c);
      h = CreateChild(*c);
      peer = PeerOf(*c);
      if (h == nullptr || peer == nullptr) continue;
    }
    bool vis = c->IsVisible() && !v.IsEmpty();
    int cy = peer->Placing(*c, Scale(g.Height()));
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (vis ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (dwp != nullptr) dwp = DeferWindowPos(dwp, h, nullptr, Scale(g.left), Scale(g.top), Scale(g.Width()), cy, flags);
    else SetWindowPos(h, nullptr, Scale(g.left), Scale(g.top), Scale(g.Width()), cy, flags);
    // Clip to the visible part (a child scrolled out of its parent's room).
    if (vis && !(v == g)) {
      HRGN rgn = CreateRectRgn(Scale(v.left - g.left), Scale(v.top - g.top), Scale(v.right - g.left),
                               Scale(v.bottom - g.top));
      SetWindowRgn(h, rgn, FALSE);
    } else {
      SetWindowRgn(h, nullptr, FALSE);
    }
  }
  if (dwp != nullptr) EndDeferWindowPos(dwp);
  for (Control* c : all) {
    if (NativePeer* peer = H(*c) != nullptr ? PeerOf(*c) : nullptr) peer->Placed(*c);
  }
  RaiseOverlays();
  InvalidateRect(hwnd, nullptr, TRUE);
  for (Control* c : all) {
    if (c->IsOverlay()) InvalidateOverlayOf(*c);
  }
}

// ---- the backend's calls about controls

void Win32Backend::ControlAdded(Control& control) {
  Window* w = control.GetWindow();
  Frame* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  if (rec == nullptr) return;
  rec->CreateSubtree(control);
  rec->ApplyUiState();
}

void Frame::ApplyUiState() {
  WPARAM state = MAKEWPARAM(keyboardCues ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL);
  SendMessageW(hwnd, WM_UPDATEUISTATE, state, 0);
  for (const auto& [child, id] : controls) SendMessageW(child, WM_UPDATEUISTATE, state, 0);
}

void Win32Backend::ControlRemoving(Control& control) {
  Window* w = control.GetWindow();
  Frame* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  if (rec != nullptr) rec->DestroySubtree(control);
}

void Win32Backend::ControlChanged(Control& control, const Change& change) {
  Window* w = control.GetWindow();
  Frame* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  if (rec != nullptr) rec->Mirror(control, change);
}

void Win32Backend::LayoutChanged(Window& window) {
  if (Frame* rec = Impl::Rec(window)) rec->PlaceAll();
}

void Win32Backend::LayoutInvalidated(Window& window) {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr || rec->layoutPosted) return;
  rec->layoutPosted = PostMessageW(rec->hwnd, kMsgLayout, 0, 0) != FALSE;
}

}  // namespace velmora::ui::win32
