// A combo box: a ComboBox window, CBS_DROPDOWN when editable, else CBS_DROPDOWNLIST;
// the window is 200 px taller than the layout's rectangle for its list (internal to
// ui/win32).
#pragma once

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class ComboPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  int Placing(Control& c, int scaledHeight) override;
  void OnCommand(Control& c, UINT code) override;
  bool ShowsCjk(const Control& c) const override;
  int NativeValue(const Control& c) const override;  // the selected item
};

}  // namespace velmora::ui::win32
