// An overlay box (see overlay_peer.h).
#include "ui/win32/controls/overlay_peer.h"

#include "ui/win32/frame.h"
#include "ui/win32/painting.h"

namespace velmora::ui::win32 {

const wchar_t OverlayPeer::kClass[] = L"VelmoraOverlay";

void OverlayPeer::Register(HINSTANCE instance) {
  RegisterPeerClass(instance, kClass, Proc);
}

NativeSpec OverlayPeer::Spec(Control&) { return NativeSpec{kClass, 0, 0, {}}; }

void OverlayPeer::Created(Control& c) {
  id_ = c.Id();
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void OverlayPeer::Mirror(Control&, const Change&) {
  // Its look and its windowless boxes' are painted: any change repaints.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void OverlayPeer::Paint(HDC dc) {
  Control* c = frame_.window != nullptr ? frame_.window->FindControlById(id_) : nullptr;
  if (c == nullptr) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // What lies under the box where it has no colour of its own.
  FillRect(dc, &rc, BackgroundBrush(frame_, c, dc, hwnd_));
  const Rect g = c->GetRect();
  POINT old{};
  SetViewportOrgEx(dc, -frame_.Scale(g.left), -frame_.Scale(g.top), &old);
  PaintBoxes(frame_, dc, *c);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

LRESULT CALLBACK OverlayPeer::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (auto* self = reinterpret_cast<OverlayPeer*>(GetWindowLongPtrW(h, GWLP_USERDATA))) self->Paint(dc);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace velmora::ui::win32
