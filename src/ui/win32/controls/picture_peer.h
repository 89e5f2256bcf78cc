// An animated picture: a window of the backend's own class "VelmoraPicture" painting
// the current frame, centred and scaled down to fit (internal to ui/win32).
#pragma once

#include "ui/win32/images.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

class PicturePeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  static const wchar_t kClass[];
  // Registers the window class (once per process).
  static void Register(HINSTANCE instance);

  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  int NativeValue(const Control& c) const override;  // the shown image's width, 0 for none

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void Paint(HDC dc);
  const Image* image_ = nullptr;
};

}  // namespace velmora::ui::win32
