// An overlay box (`overlay="true"` on a control without a native window of its own):
// a window of the backend's own class "VelmoraOverlay" over the box's rectangle that
// paints the box and the windowless boxes inside it as the frame would. The frame
// keeps it, and the native controls inside it, above every other child window
// (Frame::RaiseOverlays), so it shows over a list view. Internal to ui/win32.
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class OverlayPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  static const wchar_t kClass[];
  // Registers the window class (once per process).
  static void Register(HINSTANCE instance);

  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void Paint(HDC dc);
  ControlId id_ = 0;
};

}  // namespace velmora::ui::win32
