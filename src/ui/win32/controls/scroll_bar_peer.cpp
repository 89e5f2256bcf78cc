// A scrolling container's scroll bar (see scroll_bar_peer.h).
#include "ui/win32/controls/scroll_bar_peer.h"

#include "ui/layouts/container.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

NativeSpec ScrollBarPeer::Spec(Control&) { return NativeSpec{L"SCROLLBAR", SBS_VERT, 0, {}}; }

// The range, page, position and visibility are pushed as soon as the window exists.
void ScrollBarPeer::Created(Control& c) { Update(c); }

void ScrollBarPeer::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Value) Update(c);
}

Rect ScrollBarPeer::Area(Control& c) {
  // The system's width of a vertical scroll bar, in layout pixels, inside the right edge.
  Rect g = c.GetRect();
  // The system metric is in device pixels and is turned back into layout pixels: at 144 dpi a
  // 26-pixel bar gives MulDiv(26, 96, 144) = 17.
  int w = MulDiv(GetSystemMetrics(SM_CXVSCROLL), 96, static_cast<int>(frame_.dpi));
  return Rect{g.right - w, g.top, g.right, g.bottom};
}

// Placement changes the visible rectangle, which decides whether the bar shows.
void ScrollBarPeer::Placed(Control& c) { Update(c); }

void ScrollBarPeer::Update(Control& c) {
  auto& box = static_cast<Container&>(c);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The largest position a scroll bar reaches is nMax - nPage + 1, so this makes it equal
  // ScrollRange: range 300 and page 200 give nMax 499 and a top position of 300.
  si.nMax = box.ScrollRange() + box.ScrollPage() - 1;
  si.nPage = static_cast<UINT>(box.ScrollPage());
  si.nPos = box.ScrollPos();
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
  // Only while there is something to scroll.
  bool show = c.IsVisible() && box.ScrollRange() > 0 && !c.VisibleRect().IsEmpty();
  // SW_SHOWNA shows the bar without activating it.
  ShowWindow(hwnd_, show ? SW_SHOWNA : SW_HIDE);
}

void ScrollBarPeer::OnScroll(Control& c, int code) {
  auto& box = static_cast<Container&>(c);
  int pos = box.ScrollPos();
  switch (code) {
    // Line and page steps can go below 0 or past ScrollRange here; this method does no clamping
    // before SetScrollPos.
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= box.ScrollPage(); break;
    case SB_PAGEDOWN: pos += box.ScrollPage(); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = box.ScrollRange(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      // The drag position is read through SIF_TRACKPOS rather than from the message's 16-bit word;
      // if the read fails the position stays where it was.
      if (GetScrollInfo(hwnd_, SB_CTL, &si)) pos = si.nTrackPos;
      break;
    }
    // Any other code (SB_ENDSCROLL and the like) changes nothing.
    default: return;
  }
  box.SetScrollPos(pos);
}

int ScrollBarPeer::NativeValue(const Control&) const {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_POS;
  // -1 when the position cannot be read.
  return GetScrollInfo(hwnd_, SB_CTL, &si) ? si.nPos : -1;
}

}  // namespace velmora::ui::win32
