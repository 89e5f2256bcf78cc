// A label: a STATIC window (internal to ui/win32).
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class LabelPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  int Placing(Control& c, int scaledHeight) override;
};

}  // namespace velmora::ui::win32
