// A label (see label_peer.h).
#include "ui/win32/controls/label_peer.h"

namespace velmora::ui::win32 {

NativeSpec LabelPeer::Spec(Control& c) {
  NativeSpec s{L"STATIC", SS_LEFT | SS_NOPREFIX, 0, Wide(c.Text())};
  // Both checks run; any other align value, or none, keeps SS_LEFT.
  if (const std::string* a = c.Attribute("align"); a != nullptr && *a == "center") s.style |= SS_CENTER;
  if (const std::string* a = c.Attribute("align"); a != nullptr && *a == "right") s.style |= SS_RIGHT;
  return s;
}

int LabelPeer::Placing(Control& c, int scaledHeight) {
  // Short labels centre their line vertically, as the layouts expect.
  LONG_PTR st = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  // For example, a one-line label 40 tall is centred, but one 41 tall, or any text with a line
  // break, is not.
  bool centre = c.GetRect().Height() <= 40 && c.Text().find('\n') == std::string::npos;
  LONG_PTR want = centre ? (st | SS_CENTERIMAGE) : (st & ~static_cast<LONG_PTR>(SS_CENTERIMAGE));
  // The style is written only when it actually changes.
  if (want != st) SetWindowLongPtrW(hwnd_, GWL_STYLE, want);
  // The height is returned unchanged, since labels need no extra room.
  return scaledHeight;
}

}  // namespace velmora::ui::win32
