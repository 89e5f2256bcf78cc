// A rich edit: a read-only RichEdit20W window (RICHEDIT50W, else EDIT, where that is
// missing) showing the core's coloured runs; a box that names its own class
// (RichEdit::NativeClassName) gets a rich edit registered under that name. The window
// covers the rectangle less the layout's "inset", so that a layout border stays
// visible around it (internal to ui/win32).
#pragma once

#include <string_view>

#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class RichEditPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  int NativeValue(const Control& c) const override;  // the number of lines
  Rect Area(Control& c) override;

 private:
  // Appends a run; text with CJK characters gets a face that has them.
  void Append(std::string_view text, uint32_t colorref);
  std::wstring class_;
};

}  // namespace velmora::ui::win32
