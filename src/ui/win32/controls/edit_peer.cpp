// An edit (see edit_peer.h).
#include "ui/win32/controls/edit_peer.h"

#include "ui/controls/controls.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

NativeSpec EditPeer::Spec(Control& c) {
  auto& e = static_cast<Edit&>(c);
  // ES_AUTOHSCROLL lets a single line scroll past the width. WS_EX_CLIENTEDGE gives the sunken
  // border.
  NativeSpec s{L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, Wide(c.Text())};
  if (e.IsPassword()) s.style |= ES_PASSWORD;
  if (e.IsReadOnly()) s.style |= ES_READONLY;
  // With ES_WANTRETURN, Enter adds a line break in a multi-line edit; OnKey leaves Enter alone
  // there.
  if (e.IsMultiLine()) s.style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
  if (e.IsNumberOnly()) s.style |= ES_NUMBER;
  return s;
}

// The Text change is passed on to the base Mirror.
void EditPeer::Created(Control& c) { Mirror(c, Change{ChangeKind::Text}); }

void EditPeer::Mirror(Control& c, const Change& change) {
  auto& e = static_cast<Edit&>(c);
  if (change.kind == ChangeKind::Tooltip) {
    // The tooltip is shown as the edit's grey cue banner while it is empty. TRUE keeps the banner
    // shown even when the edit has focus.
    SendMessageW(hwnd_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Wide(c.TipValue()).c_str()));
    return;
  }
  if (change.kind == ChangeKind::Look) {
    SendMessageW(hwnd_, EM_SETREADONLY, e.IsReadOnly(), 0);
    // A MaxChar of 0 or less leaves the window's current limit as it is.
    if (e.MaxChar() > 0) SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(e.MaxChar()), 0);
  }
  // Look changes reach the base Mirror after the edit's own messages; every other kind except
  // Tooltip goes there directly.
  NativePeer::Mirror(c, change);
}

void EditPeer::OnCommand(Control& c, UINT code) {
  if (code != EN_CHANGE) return;
  auto& e = static_cast<Edit&>(c);
  // UserType can run code that removes the control, so the guard is checked before c is touched
  // again.
  ControlGuard alive(c);
  // When the core does not take the typed text, the window is set back to the core's text without
  // raising a change.
  if (!e.UserType(WindowTextOf(hwnd_)) && alive.Alive()) frame_.SetTextQuiet(hwnd_, e.Text());
}

bool EditPeer::OnKey(Control& c, const MSG& m) {
  auto& e = static_cast<Edit&>(c);
  // Only Enter in a single-line edit is taken. Returning false passes every other key on.
  if (m.wParam != VK_RETURN || e.IsMultiLine()) return false;
  e.UserReturn();
  return true;
}

}  // namespace velmora::ui::win32
