// The peer table of the Win32 backend (see native_peer.h): one entry per native
// control kind. A new kind is one file pair and one line here.
#include "ui/win32/native_peer.h"

#include "ui/layouts/container.h"

#include "ui/win32/controls/button_peer.h"
#include "ui/win32/controls/combo_peer.h"
#include "ui/win32/controls/edit_peer.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"
#include "ui/win32/controls/grid_peer.h"
#include "ui/win32/controls/ip_address_peer.h"
#include "ui/win32/controls/label_peer.h"
#include "ui/win32/controls/overlay_peer.h"
#include "ui/win32/controls/picture_peer.h"
#include "ui/win32/controls/progress_peer.h"
#include "ui/win32/controls/rich_edit_peer.h"
#include "ui/win32/controls/scroll_bar_peer.h"
#include "ui/win32/controls/tree_peer.h"

namespace velmora::ui::win32 {

namespace {

template <class P>
std::unique_ptr<NativePeer> Make(Frame& f) {
  return std::make_unique<P>(f);
}

struct PeerEntry {
  ControlKind kind;
  std::unique_ptr<NativePeer> (*make)(Frame&);
};

// Option and CheckBox share ButtonPeer; the first entry whose kind matches wins.
const PeerEntry kPeers[] = {
    {ControlKind::Label, Make<LabelPeer>},
    {ControlKind::Button, Make<ButtonPeer>},
    {ControlKind::Option, Make<ButtonPeer>},
    {ControlKind::CheckBox, Make<ButtonPeer>},
    {ControlKind::Edit, Make<EditPeer>},
    {ControlKind::IpAddress, Make<IpAddressPeer>},
    {ControlKind::RichEdit, Make<RichEditPeer>},
    {ControlKind::Progress, Make<ProgressPeer>},
    {ControlKind::AnimPicture, Make<PicturePeer>},
    {ControlKind::Combo, Make<ComboPeer>},
    {ControlKind::Grid, Make<GridPeer>},
    {ControlKind::Tree, Make<TreePeer>},
};

}  // namespace

// The table is checked first, so a table kind gets its own peer even when the control is also an
// overlay; only then come overlays and scrolling containers.
std::unique_ptr<NativePeer> MakePeer(const Control& c, Frame& frame) {
  for (const PeerEntry& e : kPeers) {
    if (e.kind == c.Kind()) return e.make(frame);
  }
  if (c.IsOverlay()) return std::make_unique<OverlayPeer>(frame);
  if (const auto* box = dynamic_cast<const Container*>(&c); box != nullptr && box->HasVScrollBar())
    return std::make_unique<ScrollBarPeer>(frame);
  return nullptr;
}

// Only table kinds count, so overlays and scrolling containers, though they get peers from
// MakePeer, report no native kind.
bool HasNativeKind(ControlKind kind) {
  for (const PeerEntry& e : kPeers) {
    if (e.kind == kind) return true;
  }
  return false;
}

void NativePeer::Mirror(Control& c, const Change& change) {
  switch (change.kind) {
    case ChangeKind::Text:
      // The text is set only when the window shows something else, and quietly so it is not taken
      // as user input; the font is applied again after it.
      if (WindowTextOf(hwnd_) != c.Text()) frame_.SetTextQuiet(hwnd_, c.Text());
      ApplyFont(frame_, c);
      break;
    case ChangeKind::Look:
      ApplyFont(frame_, c);
      InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    default:
      break;
  }
}

std::string NativePeer::NativeText(const Control&) const { return WindowTextOf(hwnd_); }

// No background brush is set, so windows of the class paint their own background.
void RegisterPeerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace velmora::ui::win32
