// A button, option or check box: a BUTTON window; a button or option with a
// "normalimage" is owner-drawn with the image of its state (an option: "selectedimage"
// when selected) (internal to ui/win32).
#pragma once

#include <string>

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class ButtonPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  void OnCommand(Control& c, UINT code) override;
  bool OnDrawItem(Control& c, const DRAWITEMSTRUCT& di) override;
  // An owner-drawn option: the width of the image its state shows (probes).
  int NativeValue(const Control& c) const override;

 private:
  std::string OptionImage(const Control& c) const;
  bool ownerDrawn_ = false;
};

}  // namespace velmora::ui::win32
