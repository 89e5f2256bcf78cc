// A realised top-level window of the Win32 backend: its HWND, dpi, fonts, the peers
// of its native controls (one per control, by control id), its painted background.
// Kept in Window::NativeData. Internal to ui/win32.
#pragma once

#include "ui/win32/native.h"

#include <map>
#include <memory>
#include <unordered_map>

#include "ui/window.h"
#include "ui/win32/backend_state.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

struct Frame {
  explicit Frame(Win32Backend::Impl& b) : backend(b) {}
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  Win32Backend::Impl& backend;
  Window* window = nullptr;
  HWND hwnd = nullptr;
  UINT dpi = 96;
  bool layoutPosted = false;
  bool customCaption = false;
  // Focus rectangles show once the keyboard moved the focus (Tab), not for the mouse.
  bool keyboardCues = false;
  int nextId = kFirstChildId;
  std::unordered_map<HWND, ControlId> controls;
  std::unordered_map<ControlId, std::unique_ptr<NativePeer>> peers;
  std::map<std::pair<int, bool>, HFONT> fonts;  // (font index, CJK face)
  HBRUSH bkBrush = nullptr;
  COLORREF bk = 0;
  // The frame's painted background (colours and images of the windowless boxes) as a
  // brush, for native children that sit on an image; made on demand, dropped by
  // every layout pass.
  HBITMAP bgBitmap = nullptr;
  HBRUSH bgPattern = nullptr;
  HWND tooltip = nullptr;

  int Scale(int v) const { return MulDiv(v, static_cast<int>(dpi), 96); }
  Control* ControlOf(HWND child) const;
  NativePeer* PeerOf(const Control& c) const;

  // Native children (controls.cpp): made by the peer registered for the control's
  // kind; windowless kinds (containers, layouts, boxes, menus) are painted instead.
  HWND CreateChild(Control& c);
  void CreateSubtree(Control& root);
  void DestroySubtree(Control& root);
  void Mirror(Control& c, const Change& change);
  void PlaceAll();
  // Overlays (Control::IsOverlay) and the native controls inside them go to the top
  // of the z-order, after every creation and placing.
  void RaiseOverlays();
  // A windowless box inside an overlay changed: the overlay's window repaints.
  void InvalidateOverlayOf(const Control& c);
  // Tells the frame and its children whether focus rectangles show (keyboardCues).
  void ApplyUiState();
  // Sets a child's text without it counting as the user's input.
  void SetTextQuiet(HWND h, const std::string& text);
};

// The frame window's procedure (frame.cpp).
LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// A frame that draws its own title bar and has "roundcorner" gets a rounded region.
void ApplyRoundCorners(const Frame& r, bool maximized);
UINT DpiOf(HWND h);

}  // namespace velmora::ui::win32
