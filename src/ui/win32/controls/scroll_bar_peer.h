// A container that scrolls (`vscrollbar="true"`): a native vertical scroll bar
// ("SCROLLBAR", SBS_VERT) along the container's right edge, shown while its children
// need more height than it has. Its arrows, page clicks and dragging, and the mouse
// wheel over the container (the frame's WM_MOUSEWHEEL), move the core's scroll
// position (Container::SetScrollPos); the next layout pass moves the children.
// Internal to ui/win32.
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class ScrollBarPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  // Pixels one wheel notch (WHEEL_DELTA) and one arrow click move.
  static constexpr int kWheelStep = 48;
  static constexpr int kLineStep = 16;

  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  Rect Area(Control& c) override;
  void Placed(Control& c) override;
  void OnScroll(Control& c, int code) override;
  int NativeValue(const Control& c) const override;  // the scroll bar's position (layout pixels)

 private:
  void Update(Control& c);
};

}  // namespace velmora::ui::win32
