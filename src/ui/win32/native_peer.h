// The native peer of one control: the small interface every native control kind of
// the Win32 backend implements, and the table that picks the peer for a control kind.
//
// A frame makes one peer per control that has a native window (frame.h). The peer
// says what window to create, mirrors the core's state into it, adjusts its placing,
// and turns the window's commands and notifications into calls on the core. Internal
// to ui/win32.
#pragma once

#include "ui/win32/native.h"

#include <memory>
#include <string>

namespace velmora::ui::win32 {

struct Frame;

// The window a peer asks for.
struct NativeSpec {
  const wchar_t* windowClass = nullptr;
  DWORD style = 0;  // besides WS_CHILD | WS_CLIPSIBLINGS
  DWORD exStyle = 0;
  std::wstring text;
};

class NativePeer {
 public:
  explicit NativePeer(Frame& frame) : frame_(frame) {}
  virtual ~NativePeer() = default;
  NativePeer(const NativePeer&) = delete;
  NativePeer& operator=(const NativePeer&) = delete;

  // Create: what window to make; then Created once it exists (the control's native
  // handle is set), for the first mirror of the kind's own state.
  virtual NativeSpec Spec(Control& c) = 0;
  virtual void Created(Control&) {}
  // Mirror the core's state. The default handles Text (the window text, then the
  // font) and Look (font, repaint); the frame handles Visible, Enabled and the
  // tooltip for every kind before calling this.
  virtual void Mirror(Control& c, const Change& change);
  // The part of the control's rectangle (layout pixels) the window covers.
  virtual Rect Area(Control& c) { return c.GetRect(); }
  // Place: about to be placed (styles that follow the size; returns the native
  // height for the layout's scaled height); whether the window
  // has to be made anew for a new size; after every control moved.
  virtual int Placing(Control&, int scaledHeight) { return scaledHeight; }
  virtual bool RecreateForSize(Control&, int /*cx*/, int /*cy*/) { return false; }
  virtual void Placed(Control&) {}
  // Input: WM_COMMAND codes, WM_NOTIFY, WM_DRAWITEM, and keys before translation
  // (true: consumed).
  virtual void OnCommand(Control&, UINT /*code*/) {}
  virtual LRESULT OnNotify(Control&, NMHDR*) { return 0; }
  virtual bool OnDrawItem(Control&, const DRAWITEMSTRUCT&) { return false; }
  virtual bool OnKey(Control&, const MSG&) { return false; }
  // A scroll bar's WM_VSCROLL code (SB_LINEDOWN, ...).
  virtual void OnScroll(Control&, int /*code*/) {}
  // Whether what the window shows needs the CJK face.
  virtual bool ShowsCjk(const Control& c) const { return HasCjk(c.Text()); }
  // Probes for tests: the text the window shows, a kind's number (-1: none).
  virtual std::string NativeText(const Control& c) const;
  virtual int NativeValue(const Control&) const { return -1; }

  HWND Hwnd() const { return hwnd_; }
  void SetHwnd(HWND h) { hwnd_ = h; }

 protected:
  Frame& frame_;
  HWND hwnd_ = nullptr;
};

// The peer for a control; nullptr for kinds without a native window (containers,
// layouts, plain boxes, menus) unless the control is an overlay, whose box gets a
// window of its own to be drawn above the native controls (overlay_peer.h), or a
// container that scrolls, which gets its scroll bar (scroll_bar_peer.h).
std::unique_ptr<NativePeer> MakePeer(const Control& c, Frame& frame);
// Whether controls of a kind have a native window of their own.
bool HasNativeKind(ControlKind kind);
// Registers the window class of a peer drawn by the backend itself (arrow cursor).
void RegisterPeerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc);

}  // namespace velmora::ui::win32
