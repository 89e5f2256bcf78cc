// An IP address field (see ip_address_peer.h).
#include "ui/win32/controls/ip_address_peer.h"

#include "ui/controls/controls.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

// The window has no text of its own; Created mirrors the address as a Text change.
NativeSpec IpAddressPeer::Spec(Control&) { return NativeSpec{WC_IPADDRESSW, WS_TABSTOP, 0, {}}; }

void IpAddressPeer::Created(Control& c) { Mirror(c, Change{ChangeKind::Text}); }

void IpAddressPeer::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Text) {
    uint32_t a = 0;
    Quiet q(frame_.backend);
    // Address fills a only when it returns true; otherwise all four fields are cleared.
    if (static_cast<IpAddress&>(c).Address(a)) SendMessageW(hwnd_, IPM_SETADDRESS, 0, static_cast<LPARAM>(a));
    else SendMessageW(hwnd_, IPM_CLEARADDRESS, 0, 0);
    return;
  }
  NativePeer::Mirror(c, change);
}

// Returns true whenever the client size differs from the requested cx by cy, so every size change
// gets a fresh window.
bool IpAddressPeer::RecreateForSize(Control&, int cx, int cy) {
  RECT now{};
  GetClientRect(hwnd_, &now);
  return now.right != cx || now.bottom != cy;
}

void IpAddressPeer::OnCommand(Control& c, UINT code) {
  // Only EN_CHANGE and EN_KILLFOCUS are handled.
  if (code != EN_CHANGE && code != EN_KILLFOCUS) return;
  DWORD a = 0;
  // IPM_GETADDRESS returns how many of the four fields are not blank.
  auto fields = static_cast<int>(SendMessageW(hwnd_, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)));
  // Only an empty (0) or complete (4) address reaches the core, as an empty string or dotted text.
  // A partial entry such as two typed fields is not reported.
  if (fields == 0 || fields == 4) static_cast<IpAddress&>(c).UserType(fields == 4 ? NativeText(c) : std::string());
}

std::string IpAddressPeer::NativeText(const Control&) const {
  DWORD a = 0;
  // Anything but four filled fields gives an empty string.
  if (SendMessageW(hwnd_, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)) != 4) return {};
  return std::to_string(FIRST_IPADDRESS(a)) + "." + std::to_string(SECOND_IPADDRESS(a)) + "." +
         std::to_string(THIRD_IPADDRESS(a)) + "." + std::to_string(FOURTH_IPADDRESS(a));
}

}  // namespace velmora::ui::win32
