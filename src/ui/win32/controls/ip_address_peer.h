// An IP address field: a SysIPAddress32 window, made anew when its size changes (the
// control lays its four fields out only when it is created). Internal to ui/win32.
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class IpAddressPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  bool RecreateForSize(Control& c, int cx, int cy) override;
  void OnCommand(Control& c, UINT code) override;
  std::string NativeText(const Control& c) const override;
};

}  // namespace velmora::ui::win32
