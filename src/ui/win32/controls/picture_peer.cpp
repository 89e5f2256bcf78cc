// An animated picture (see picture_peer.h).
#include "ui/win32/controls/picture_peer.h"

#include "ui/controls/controls.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

const wchar_t PicturePeer::kClass[] = L"VelmoraPicture";

void PicturePeer::Register(HINSTANCE instance) {
  RegisterPeerClass(instance, kClass, Proc);
}

NativeSpec PicturePeer::Spec(Control&) { return NativeSpec{kClass, 0, 0, {}}; }

void PicturePeer::Created(Control& c) {
  // The pointer is stored before the first Mirror, so the WM_PAINT that follows the invalidation
  // finds the peer. Proc paints nothing while it is unset.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Mirror(c, Change{ChangeKind::Frame});
}

void PicturePeer::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Frame) {
    auto& a = static_cast<AnimPicture&>(c);
    const auto& frames = a.Frames();
    int i = a.CurrentFrame();
    // A frame index out of range, such as -1 or any index when there are no frames, shows no
    // image. A frame in range is decoded for the window's dpi.
    image_ = i >= 0 && i < static_cast<int>(frames.size()) ? frame_.backend.images.Decode(frames[static_cast<size_t>(i)], frame_.dpi)
                                                            : nullptr;
    InvalidateRect(hwnd_, nullptr, TRUE);
  } else if (change.kind == ChangeKind::Look) {
    NativePeer::Mirror(c, change);
  }
}

// Reports the shown image's width so probes can tell which frame is up.
int PicturePeer::NativeValue(const Control&) const { return image_ != nullptr ? image_->cx : 0; }

void PicturePeer::Paint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  HWND parent = GetParent(hwnd_);
  // The parent is asked for the brush it gives static children, so the picture matches what lies
  // around it. COLOR_BTNFACE is used when the parent returns none.
  HBRUSH bk = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  FillRect(dc, &rc, bk != nullptr ? bk : GetSysColorBrush(COLOR_BTNFACE));
  if (image_ == nullptr) return;
  // Centred, scaled down to fit, aspect kept.
  int w = rc.right, hh = rc.bottom;
  int cx = image_->cx, cy = image_->cy;
  // Images that fit are drawn at their own size. For example, a 200x50 image in a 100x50 client:
  // 200*50 > 50*100, so it is bound by width, giving cy = 50*100/200 = 25 and cx = 100.
  if (cx > w || cy > hh) {
    if (cx * hh > cy * w) {
      cy = MulDiv(cy, w, cx);
      cx = w;
    } else {
      cx = MulDiv(cx, hh, cy);
      cy = hh;
    }
  }
  // The image is centred; in the example above it sits at top (50-25)/2 = 12.
  RECT dst{(w - cx) / 2, (hh - cy) / 2, (w - cx) / 2 + cx, (hh - cy) / 2 + cy};
  DrawImage(dc, *image_, dst);
}

LRESULT CALLBACK PicturePeer::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Paint fills the whole client area itself, so the background erase is skipped.
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (auto* self = reinterpret_cast<PicturePeer*>(GetWindowLongPtrW(h, GWLP_USERDATA))) self->Paint(dc);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace velmora::ui::win32
