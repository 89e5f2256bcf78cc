// A progress bar: an msctls_progress32 window (internal to ui/win32).
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class ProgressPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  int NativeValue(const Control& c) const override;  // the position
};

}  // namespace velmora::ui::win32
