// A progress bar (see progress_peer.h).
#include "ui/win32/controls/progress_peer.h"

#include "ui/controls/controls.h"

namespace velmora::ui::win32 {

NativeSpec ProgressPeer::Spec(Control&) { return NativeSpec{PROGRESS_CLASSW, 0, 0, {}}; }

// Created pushes the core's current range and position at once by running the Value branch of
// Mirror.
void ProgressPeer::Created(Control& c) { Mirror(c, Change{ChangeKind::Value}); }

void ProgressPeer::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Value) {
    auto& p = static_cast<Progress&>(c);
    // The range is set before the position so that the position sent next is measured against the
    // new bounds; the control clamps a position to its range.
    SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(p.Min()), static_cast<LPARAM>(p.Max()));
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(p.Value()), 0);
  } else if (change.kind == ChangeKind::Look) {
    NativePeer::Mirror(c, change);
  }
}

// Reads the position back from the window, not from the core, so it shows what the control really
// holds.
int ProgressPeer::NativeValue(const Control&) const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }

}  // namespace velmora::ui::win32
