// An edit: an EDIT window; Enter in a single-line edit is its "return" (internal to
// ui/win32).
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class EditPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  void OnCommand(Control& c, UINT code) override;
  bool OnKey(Control& c, const MSG& m) override;
};

}  // namespace velmora::ui::win32
