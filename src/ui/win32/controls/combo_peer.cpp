// A combo box (see combo_peer.h).
#include "ui/win32/controls/combo_peer.h"

#include "ui/controls/controls.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

// Editable combos use CBS_DROPDOWN so the user can type, and CBS_AUTOHSCROLL lets the typed text
// run past the width. Other combos use CBS_DROPDOWNLIST, where the user can only pick an item.
// WS_VSCROLL gives the drop-down list a scroll bar when the items overflow it.
NativeSpec ComboPeer::Spec(Control& c) {
  DWORD style = WS_TABSTOP | WS_VSCROLL |
                (static_cast<Combo&>(c).IsEditable() ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
  return NativeSpec{WC_COMBOBOXW, style, 0, Wide(c.Text())};
}

// Mirroring an Items change fills the list, applies the font, and sets the selection and the text
// in one pass.
void ComboPeer::Created(Control& c) { Mirror(c, Change{ChangeKind::Items}); }

void ComboPeer::Mirror(Control& c, const Change& change) {
  auto& cb = static_cast<Combo&>(c);
  switch (change.kind) {
    case ChangeKind::Text:
      // Only an editable combo shows free text. The comparison skips the write when the window
      // already holds the core's text, such as text the user just typed and the core took as it
      // was.
      if (cb.IsEditable() && WindowTextOf(hwnd_) != c.Text()) frame_.SetTextQuiet(hwnd_, c.Text());
      break;
    case ChangeKind::Items:
    case ChangeKind::Selection: {
      Quiet q(frame_.backend);
      // Items rebuilds the whole list, while Selection skips straight to setting the current item.
      if (change.kind == ChangeKind::Items) {
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        // The style has no CBS_SORT, so CB_ADDSTRING appends each item and native index i stays
        // the core's item i. The temporary wide string lives until the message returns.
        for (const auto& it : cb.Items()) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(it.text).c_str()));
        ApplyFont(frame_, c);
      }
      // CB_SETCURSEL treats -1 as no selection.
      SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(cb.CurSel()), 0);
      // Picking an item replaces an editable combo's text with that item's text, so the core's
      // text is written back when the two differ.
      if (cb.IsEditable() && WindowTextOf(hwnd_) != cb.Text()) SetWindowTextW(hwnd_, Wide(cb.Text()).c_str());
      break;
    }
    case ChangeKind::Look:
      NativePeer::Mirror(c, change);
      break;
    default:
      break;
  }
}

int ComboPeer::Placing(Control& c, int) {
  // For example, a layout rectangle 24 tall gives Scale(224).
  return frame_.Scale(c.GetRect().Height() + 200);  // room for the drop-down list
}

void ComboPeer::OnCommand(Control& c, UINT code) {
  auto& cb = static_cast<Combo&>(c);
  // The native index is the core's item index, because Items added them in the same order.
  if (code == CBN_SELCHANGE) cb.UserSelect(static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
  else if (code == CBN_EDITCHANGE) cb.UserType(WindowTextOf(hwnd_));
}

bool ComboPeer::ShowsCjk(const Control& c) const {
  bool cjk = HasCjk(c.Text());
  for (const auto& it : static_cast<const Combo&>(c).Items()) cjk = cjk || HasCjk(it.text);
  return cjk;
}

// CB_GETCURSEL gives -1 (CB_ERR) when nothing is selected.
int ComboPeer::NativeValue(const Control&) const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

}  // namespace velmora::ui::win32
