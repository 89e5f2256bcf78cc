// A realised top-level window of the Win32 backend (see frame.h): its window
// procedure and the backend's calls about windows.
#include "ui/win32/frame.h"
#include "ui/win32/controls/scroll_bar_peer.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"
#include "ui/layouts/container.h"
#include "ui/message.h"
#include "ui/win32/fonts.h"
#include "ui/win32/native_peer.h"
#include "ui/win32/painting.h"

namespace velmora::ui::win32 {

Frame::~Frame() {
  // Fonts, the background brush and the background pattern are freed with the frame.
  FreeFonts(*this);
  if (bkBrush != nullptr) DeleteObject(bkBrush);
  DropBackgroundPattern(*this);
}

void ApplyRoundCorners(const Frame& r, bool maximized) {
  // "roundcorner": width,height of the corner ellipse; a maximised frame is square.
  const std::string* rc = r.customCaption ? r.window->WindowAttribute("roundcorner") : nullptr;
  if (rc == nullptr) return;
  int ex = 0, ey = 0;
  // A value that does not parse as two numbers, or has one that is not positive, leaves the region
  // as it is.
  if (sscanf(rc->c_str(), "%d,%d", &ex, &ey) != 2 || ex <= 0 || ey <= 0) return;
  RECT wr{};
  GetWindowRect(r.hwnd, &wr);
  if (maximized) {
    // A maximised frame drops its region and shows its full rectangle.
    SetWindowRgn(r.hwnd, nullptr, TRUE);
    return;
  }
  // One is added to width and height because a GDI region leaves out its right and bottom edges;
  // the corner ellipse is scaled to the frame's dpi.
  HRGN rgn = CreateRoundRectRgn(0, 0, wr.right - wr.left + 1, wr.bottom - wr.top + 1, r.Scale(ex), r.Scale(ey));
  if (rgn != nullptr && SetWindowRgn(r.hwnd, rgn, TRUE) == 0) DeleteObject(rgn);  // the system owns it on success
}

UINT DpiOf(HWND h) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using GetDpi = UINT(WINAPI*)(HWND);
  // GetDpiForWindow is looked up at run time, so the code also runs where user32 lacks it.
  auto getDpi = user != nullptr ? reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                                : nullptr;
  UINT dpi = getDpi != nullptr && h != nullptr ? getDpi(h) : 0;
  // With no window, no such function or a zero answer, the screen's LOGPIXELSY is used, and 96 if
  // even that is zero.
  if (dpi == 0) {
    HDC dc = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  return dpi != 0 ? dpi : 96;
}

namespace {

// A frame that draws its own title bar: the sizing edges of "sizebox" and the
// caption band of "caption" (l,t,r,b) where no child window lies.
LRESULT HitTest(Frame& r, HWND h, LPARAM lp, LRESULT hit) {
  // Only client-area hits of a frame that draws its own title bar are reinterpreted; every other
  // result passes through. Child windows get their own hit tests, so these bands apply only where
  // no child lies.
  if (hit != HTCLIENT || !r.customCaption) return hit;
  Window& w = *r.window;
  // The point arrives in screen coordinates; the casts to short keep negative values on monitors
  // left of or above the primary.
  POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  ScreenToClient(h, &pt);
  RECT rc;
  GetClientRect(h, &rc);
  // The sizing edges are off while the frame is maximised.
  if (const std::string* sb = w.WindowAttribute("sizebox"); sb != nullptr && !IsZoomed(h)) {
    int l = 0, t = 0, rr = 0, b = 0;
    if (sscanf(sb->c_str(), "%d,%d,%d,%d", &l, &t, &rr, &b) == 4) {
      // Each edge width is scaled to the dpi; corners are tested before sides, so a point 2 pixels
      // from both the top and left edges, with 4-pixel edges, gives HTTOPLEFT.
      bool left = pt.x < r.Scale(l), right = pt.x >= rc.right - r.Scale(rr);
      bool top = pt.y < r.Scale(t), bottom = pt.y >= rc.bottom - r.Scale(b);
      if (top && left) return HTTOPLEFT;
      if (top && right) return HTTOPRIGHT;
      if (bottom && left) return HTBOTTOMLEFT;
      if (bottom && right) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      if (bottom) return HTBOTTOM;
    }
  }
  if (const std::string* cap = w.WindowAttribute("caption")) {
    int l = 0, t = 0, rr = 0, b = 0;
    // l and t are offsets from the left and top, r from the right edge, while b is a bottom
    // measured from the top: "0,0,0,30" makes the top 30 layout pixels across the whole width the
    // caption.
    if (sscanf(cap->c_str(), "%d,%d,%d,%d", &l, &t, &rr, &b) == 4 && pt.y >= r.Scale(t) && pt.y < r.Scale(b) &&
        pt.x >= r.Scale(l) && pt.x < rc.right - r.Scale(rr))
      return HTCAPTION;
  }
  return HTCLIENT;
}

void OnSize(Frame& r, WPARAM wp, LPARAM lp) {
  Window& w = *r.window;
  // A minimised frame only tells the core; its size is not passed on.
  if (wp == SIZE_MINIMIZED) {
    if (!w.IsMinimized()) w.Minimize();
    return;
  }
  // Device pixels become layout pixels: a width of 1500 at 144 dpi becomes 1000.
  int cx = MulDiv(LOWORD(lp), 96, static_cast<int>(r.dpi));
  int cy = MulDiv(HIWORD(lp), 96, static_cast<int>(r.dpi));
  if (wp == SIZE_MAXIMIZED && !w.IsMaximized()) w.Maximize();
  if (wp == SIZE_RESTORED && (w.IsMinimized() || w.IsMaximized())) w.Restore();
  // Zero sizes are ignored, and only a size that differs from the core's is passed on.
  if (cx > 0 && cy > 0 && !(w.ClientSize() == Size{cx, cy})) w.SetClientSize(Size{cx, cy});
  // The region depends on the frame's size and state, so it is made again on every size change.
  ApplyRoundCorners(r, wp == SIZE_MAXIMIZED);
}

void OnDpiChanged(Frame& r, HWND h, WPARAM wp, LPARAM lp) {
  // WM_DPICHANGED carries the same dpi in both words; the high word is taken.
  r.dpi = HIWORD(wp);
  // Every child first lets go of its font, so that no window still holds a font FreeFonts is about
  // to delete.
  for (auto& [child, id] : r.controls) SendMessageW(child, WM_SETFONT, 0, FALSE);
  FreeFonts(r);
  // Fonts are then made anew at the new dpi and given to every control.
  for (Control* c : Subtree(r.window->Root())) ApplyFont(r, *c);
  auto* suggested = reinterpret_cast<RECT*>(lp);
  // The rectangle the system suggests for the new dpi is adopted as it is.
  SetWindowPos(h, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Children are placed again at the new scale.
  r.PlaceAll();
}

// The smallest outer size of a resizable frame: the layout's minimum client size.
SIZE MinTrackSize(const Frame& r) {
  Size m = r.window->MinimumSize();
  // The layout's minimum client size is scaled to the dpi and grown by the frame's current styles
  // to an outer size.
  RECT rc{0, 0, r.Scale(m.cx), r.Scale(m.cy)};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongPtrW(r.hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(r.hwnd, GWL_EXSTYLE)));
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// The wheel over a scrolling container (the innermost one under the pointer that can
// scroll) moves it; false when there is none (the message goes on as it came).
bool ScrollByWheel(Frame& r, int delta, LPARAM lp) {
  if (r.window->Root() == nullptr) return false;
  POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  ScreenToClient(r.hwnd, &pt);
  // The pointer is turned into layout pixels so it compares with the containers' visible
  // rectangles.
  Point p{MulDiv(pt.x, 96, static_cast<int>(r.dpi)), MulDiv(pt.y, 96, static_cast<int>(r.dpi))};
  Container* target = nullptr;
  for (Control* c : Subtree(r.window->Root())) {
    auto* box = dynamic_cast<Container*>(c);
    if (box != nullptr && box->HasVScrollBar() && box->ScrollRange() > 0 && box->IsVisible() &&
        p.x >= box->VisibleRect().left && p.x < box->VisibleRect().right && p.y >= box->VisibleRect().top &&
        p.y < box->VisibleRect().bottom)
      target = box;  // later in the walk = deeper
  }
  if (target == nullptr) return false;
  // A wheel turned forward gives a positive delta and scrolls up: one notch of 120 moves -48
  // pixels, and a finer wheel's 60 moves -24.
  target->UserScroll(-delta * ScrollBarPeer::kWheelStep / WHEEL_DELTA);
  return true;
}

}  // namespace

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // A window not yet in frames (messages sent during CreateWindowExW) or already taken out (during
  // DestroyWindow) goes to DefWindowProcW.
  Win32Backend::Impl* impl = g_impl;
  Frame* r = nullptr;
  if (impl != nullptr) {
    auto it = impl->frames.find(h);
    if (it != impl->frames.end()) r = it->second;
  }
  if (r == nullptr || r->window == nullptr) return DefWindowProcW(h, msg, wp, lp);
  Window& w = *r->window;
  switch (msg) {
    case WM_COMMAND:
      // A nonzero lp means the command comes from a child control, not a menu or accelerator;
      // commands are dropped while the backend is quiet.
      if (lp != 0 && impl->suppress == 0) {
        auto child = reinterpret_cast<HWND>(lp);
        Control* c = r->ControlOf(child);
        if (NativePeer* p = c != nullptr ? r->PeerOf(*c) : nullptr) p->OnCommand(*c, HIWORD(wp));
      }
      return 0;
    case WM_VSCROLL:
      // Only a scroll bar control sends a nonzero lp; the frame's own bar is not handled.
      if (lp != 0) {
        Control* c = r->ControlOf(reinterpret_cast<HWND>(lp));
        if (NativePeer* p = c != nullptr ? r->PeerOf(*c) : nullptr) p->OnScroll(*c, LOWORD(wp));
      }
      return 0;
    case WM_MOUSEWHEEL:
      // A wheel that finds no scrolling container falls through to DefWindowProcW.
      if (ScrollByWheel(*r, GET_WHEEL_DELTA_WPARAM(wp), lp)) return 0;
      break;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      Control* c = r->ControlOf(nm->hwndFrom);
      // A list view forwards its header's notifications: they belong to the grid.
      if (c == nullptr && nm->hwndFrom != nullptr) c = r->ControlOf(GetParent(nm->hwndFrom));
      NativePeer* p = c != nullptr ? r->PeerOf(*c) : nullptr;
      return p != nullptr ? p->OnNotify(*c, nm) : 0;
    }
    case WM_DRAWITEM: {
      const auto& di = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      Control* c = r->ControlOf(di.hwndItem);
      if (NativePeer* p = c != nullptr ? r->PeerOf(*c) : nullptr) p->OnDrawItem(*c, di);
      // TRUE is returned whether or not a peer drew the item.
      return TRUE;
    }
    case WM_ERASEBKGND:
      // Nonzero tells the system the background is done, so nothing is erased before WM_PAINT
      // paints.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintFrame(*r, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wp);
      Control* c = r->ControlOf(reinterpret_cast<HWND>(lp));
      // Text is drawn over the brush's background; a zero text colour leaves the system's.
      SetBkMode(dc, TRANSPARENT);
      if (c != nullptr && c->TextColor() != 0) SetTextColor(dc, FromArgb(c->TextColor()));
      // The brush returned is what the control paints its background with.
      return reinterpret_cast<LRESULT>(BackgroundBrush(*r, c, dc, reinterpret_cast<HWND>(lp)));
    }
    case WM_CTLCOLOREDIT: {
      Control* c = r->ControlOf(reinterpret_cast<HWND>(lp));
      if (c != nullptr && c->TextColor() != 0) SetTextColor(reinterpret_cast<HDC>(wp), FromArgb(c->TextColor()));
      // An edit keeps the default background brush; only its text colour changes.
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCHITTEST:
      // The default hit test runs first, and HitTest refines only its HTCLIENT result.
      return HitTest(*r, h, lp, DefWindowProcW(h, msg, wp, lp));
    case WM_SIZE:
      OnSize(*r, wp, lp);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(*r, h, wp, lp);
      return 0;
    case WM_SETCURSOR:
      // While the UI thread works, the wait cursor over the whole window (children
      // ask their parent first).
      if (impl->busy) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE stops the system from setting the class cursor afterwards.
        return TRUE;
      }
      // A control the layout or the program marks cursor="hand" (the language
      // dialog's rows) shows the hand over its window.
      if (Control* c = r->ControlOf(reinterpret_cast<HWND>(wp)); c != nullptr && LOWORD(lp) == HTCLIENT) {
        // A case-insensitive match, so "Hand" works too.
        if (const std::string* v = c->Attribute("cursor"); v != nullptr && text::EqualsNoCase(*v, "hand")) {
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
      }
      // Otherwise the default handling asks the parent and then sets the class cursor.
      break;
    case WM_GETMINMAXINFO:
      // A window that can be resized is never smaller than its layout needs.
      if (w.IsResizable()) {
        SIZE m = MinTrackSize(*r);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        // The larger of the system's minimum and the layout's is kept.
        mmi->ptMinTrackSize.x = std::max<LONG>(mmi->ptMinTrackSize.x, m.cx);
        mmi->ptMinTrackSize.y = std::max<LONG>(mmi->ptMinTrackSize.y, m.cy);
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      // The system keeps the smallest size only for thick frames; a frame that draws
      // its own title bar (a pop-up) keeps it here, for the sizing edges and for code.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // Not applied to moves without resizing, nor while minimised or maximised.
      if (w.IsResizable() && (pos->flags & SWP_NOSIZE) == 0 && !IsIconic(h) && !IsZoomed(h)) {
        SIZE m = MinTrackSize(*r);
        pos->cx = std::max<int>(pos->cx, m.cx);
        pos->cy = std::max<int>(pos->cy, m.cy);
      }
      break;
    }
    case WM_SETFOCUS:
      // Activation hands the keyboard to the core's focused control.
      if (Control* f = w.FocusedControl(); f != nullptr && H(*f) != nullptr && IsWindowVisible(H(*f))) {
        SetFocus(H(*f));
        // The window that really got the keyboard is recorded in lastFocus.
        impl->lastFocus = GetFocus();
        return 0;
      }
      break;
    case kMsgLayout:
      // The posted flag is cleared first, and the layout runs only if it is still dirty, so an
      // extra posting costs nothing.
      r->layoutPosted = false;
      if (w.IsLayoutDirty()) w.UpdateLayout();
      return 0;
    case WM_CLOSE: {
      // Alt+F4 and the system menu close as the title bar's close button does: with
      // the cancel code.
      Message m(kMsgClose, 2, 0);
      // The core decides whether the frame closes; the system's close goes no further.
      w.DispatchWindowMessage(m);
      return 0;
    }
    case WM_DESTROY:
      // Returning 0 here posts no quit message; ending the program is left to the core.
      return 0;
    default:
      break;
  }
  // Only device changes, registered messages (0xC000 and up) and private messages from WM_USER
  // below WM_APP go to the core; when it does not handle them they go to DefWindowProcW.
  if (msg == WM_DEVICECHANGE || msg >= 0xC000 || (msg >= WM_USER && msg < WM_APP)) {
    Message m(static_cast<uint32_t>(msg), static_cast<uint64_t>(wp), static_cast<int64_t>(lp));
    if (w.DispatchWindowMessage(m)) return static_cast<LRESULT>(m.result);
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- the backend's calls about windows

bool Win32Backend::CreateNativeWindow(Window& window, Window* owner, std::string& error) {
  // No hidden window means the backend's start failed; that failure's text is reported.
  if (impl_->hidden == nullptr) {
    error = impl_->initError;
    return false;
  }
  std::wstring cls = Wide(window.WindowClassName());
  // A class is registered once per name, so "showshadow" is read only for the first window of a
  // class and later windows of that class share its style.
  if (!impl_->registered[cls]) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    // "showshadow": the system's drop shadow under the frame.
    if (const std::string* sh = window.WindowAttribute("showshadow"); sh != nullptr && text::EqualsNoCase(*sh, "true"))
      wc.style |= CS_DROPSHADOW;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = impl_->instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon is resource 1 of the instance.
    wc.hIcon = LoadIconW(impl_->instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = cls.c_str();
    // A class that already exists counts as registered.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      error = "the window class could not be registered (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    impl_->registered[cls] = true;
  }
  auto rec = std::make_unique<Frame>(*impl_);
  rec->window = &window;
  // A "caption" attribute makes the frame a pop-up that draws its own title bar.
  rec->customCaption = window.WindowAttribute("caption") != nullptr;
  DWORD style = WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
  style |= rec->customCaption ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION;
  // "sizebox" adds the maximise box; the thick frame is used only with the system's title bar,
  // since a custom frame does its own sizing edges in HitTest.
  if (window.WindowAttribute("sizebox") != nullptr) style |= WS_MAXIMIZEBOX | (rec->customCaption ? 0 : WS_THICKFRAME);
  HWND ownerH = owner != nullptr && Impl::Rec(*owner) != nullptr ? Impl::Rec(*owner)->hwnd : nullptr;
  // Before the window exists its dpi is guessed from the owner, or the screen when there is none.
  rec->dpi = DpiOf(ownerH);
  Size sz = window.ClientSize();
  RECT rc{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
  AdjustWindowRectEx(&rc, style, FALSE, WS_EX_APPWINDOW);
  // A see-through background: a layered window keyed on the background colour.
  DWORD exStyle = (ownerH != nullptr ? 0 : WS_EX_APPWINDOW) | (window.HasTransparentBackground() ? WS_EX_LAYERED : 0);
  HWND h = CreateWindowExW(exStyle, cls.c_str(), Wide(window.Title()).c_str(), style,
                           CW_USEDEFAULT, CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, ownerH, nullptr,
                           impl_->instance, nullptr);
  if (h == nullptr) {
    error = "CreateWindowEx failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  rec->hwnd = h;
  // The real window can sit on a monitor with another dpi; then its size is computed again and
  // applied.
  UINT dpi = DpiOf(h);
  if (dpi != rec->dpi) {
    rec->dpi = dpi;
    RECT r2{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
    AdjustWindowRectEx(&r2, style, FALSE, WS_EX_APPWINDOW);
    SetWindowPos(h, nullptr, 0, 0, r2.right - r2.left, r2.bottom - r2.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  uint32_t bk = window.Root() != nullptr ? window.Root()->BkColor() : 0;
  // A root with a zero background colour gets the system's button face colour.
  rec->bk = bk != 0 ? FromArgb(bk) : GetSysColor(COLOR_BTNFACE);
  rec->bkBrush = CreateSolidBrush(rec->bk);
  // With the colour key, every pixel painted in the background colour shows what lies behind the
  // window.
  if (window.HasTransparentBackground()) SetLayeredWindowAttributes(h, rec->bk, 255, LWA_COLORKEY);
  // The tooltip window is owned by the frame, so it goes when the frame is destroyed.
  rec->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, h,
                                 nullptr, impl_->instance, nullptr);
  Frame* f = rec.release();
  // From here on FrameProc finds this frame for the window's messages, before any child is
  // created.
  impl_->frames[h] = f;
  window.SetNativeData(f);
  ApplyRoundCorners(*f, false);
  if (window.Root() != nullptr) f->CreateSubtree(*window.Root());
  f->ApplyUiState();
  return true;
}

void Win32Backend::DestroyNativeWindow(Window& window) {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  if (window.Root() != nullptr) {
    // Every control's handle is cleared before the windows go away.
    for (Control* c : Subtree(window.Root())) c->SetNativeHandle(0);
  }
  HWND h = rec->hwnd;
  HWND owner = GetWindow(h, GW_OWNER);
  bool active = GetActiveWindow() == h;
  // Taken out of frames before DestroyWindow, so messages sent while destroying go to
  // DefWindowProcW.
  impl_->frames.erase(h);
  // The owner is activated before the frame is destroyed, so activation returns to it rather than
  // to another program.
  if (active && owner != nullptr) SetActiveWindow(owner);
  DestroyWindow(h);
  window.SetNativeData(nullptr);
  // The frame released to frames in CreateNativeWindow is freed here.
  delete rec;
}

void Win32Backend::ShowNativeWindow(Window& window, ShowCommand command) {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  // A pending layout is done before showing, so the window appears laid out.
  if (window.IsLayoutDirty()) window.UpdateLayout();
  switch (command) {
    // A minimised or maximised frame is shown without changing that state.
    case ShowCommand::Show: ShowWindow(rec->hwnd, IsIconic(rec->hwnd) || IsZoomed(rec->hwnd) ? SW_SHOWNA : SW_SHOW); break;
    case ShowCommand::Hide: ShowWindow(rec->hwnd, SW_HIDE); break;
    case ShowCommand::Minimize: ShowWindow(rec->hwnd, SW_MINIMIZE); break;
    case ShowCommand::Maximize: ShowWindow(rec->hwnd, SW_MAXIMIZE); break;
    case ShowCommand::Restore: ShowWindow(rec->hwnd, SW_RESTORE); break;
    case ShowCommand::Activate:
      ShowWindow(rec->hwnd, IsIconic(rec->hwnd) ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow(rec->hwnd);
      break;
  }
}

void Win32Backend::BusyChanged(bool busy) {
  impl_->busy = busy;
  // The cursor changes at once, without waiting for the mouse to move.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (busy) return;
  // The pointer's own cursor again where it is now (an edit's I-beam, a sizing edge).
  POINT p{};
  GetCursorPos(&p);
  HWND under = WindowFromPoint(p);
  // Only a window of one of this backend's frames is asked.
  if (under != nullptr && impl_->FrameOf(under) != nullptr) {
    // The hit test is computed again and WM_SETCURSOR sent as a mouse move would, so the window
    // sets its own cursor.
    LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
  }
}

void Win32Backend::EnableNativeWindow(Window& window, bool enable) {
  if (Frame* rec = Impl::Rec(window)) EnableWindow(rec->hwnd, enable);
}

void Win32Backend::WindowChanged(Window& window) {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  // The title is set only when it differs.
  if (WindowTextOf(rec->hwnd) != window.Title()) SetWindowTextW(rec->hwnd, Wide(window.Title()).c_str());
  RECT cr;
  GetClientRect(rec->hwnd, &cr);
  Size sz = window.ClientSize();
  if (cr.right != rec->Scale(sz.cx) || cr.bottom != rec->Scale(sz.cy)) {
    // A maximised or minimised frame keeps its size; the core's size waits.
    if (IsZoomed(rec->hwnd) || IsIconic(rec->hwnd)) return;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(rec->hwnd, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(rec->hwnd, GWL_EXSTYLE));
    RECT rc{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
    AdjustWindowRectEx(&rc, style, FALSE, ex);
    SetWindowPos(rec->hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Backend::CenterNativeWindow(Window& window) {
  Frame* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  RECT wr;
  GetWindowRect(rec->hwnd, &wr);
  RECT area{};
  HWND owner = GetWindow(rec->hwnd, GW_OWNER);
  // A frame is centred on its owner when that is visible and not minimised, otherwise on the work
  // area of its nearest monitor.
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
    GetWindowRect(owner, &area);
  } else {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(rec->hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    area = mi.rcWork;
  }
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  int x = area.left + (area.right - area.left - w) / 2;
  int y = area.top + (area.bottom - area.top - h) / 2;
  // Both coordinates are kept at 0 or more: a 900-high frame over a 600-high owner whose top is
  // 100 gives y = 100 + (600 - 900) / 2 = -50, which becomes 0.
  SetWindowPos(rec->hwnd, nullptr, std::max(x, 0), std::max(y, 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

platform::NativeWindow Win32Backend::NativeHandle(const Window& window) const {
  Frame* rec = Impl::Rec(window);
  // 0 when the window has no frame.
  return rec != nullptr ? reinterpret_cast<uintptr_t>(rec->hwnd) : 0;
}

}  // namespace velmora::ui::win32
