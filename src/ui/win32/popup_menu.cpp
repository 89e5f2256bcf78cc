// Pop-up menus of the Win32 backend: a built Menu as a native pop-up menu tracked
// with TPM_RETURNCMD (text, checked, separators, grey when disabled, sub-menus).
#include "ui/controls/controls.h"
#include "ui/win32/backend_state.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

// Builds a native pop-up from the menu's visible MenuItem children, recursing into items that have
// children. It shows the menu with TPM_RETURNCMD and maps the returned command back to a leaf
// item. The result is null when the menu is cancelled or the owner has no frame.
MenuItem* Win32Backend::TrackPopupMenu(Window& owner, Menu& menu, Point screenPoint) {
  Frame* rec = Impl::Rec(owner);
  if (rec == nullptr) return nullptr;
  std::vector<MenuItem*> items;
  auto build = [&](auto& self, Control& parent) -> HMENU {
    HMENU hm = CreatePopupMenu();
    for (int i = 0; i < parent.ChildCount(); ++i) {
      auto* it = dynamic_cast<MenuItem*>(parent.ChildAt(i));
      if (it == nullptr || !it->OwnVisible()) continue;
      if (it->IsSeparator()) {
        AppendMenuW(hm, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      std::wstring text = Wide(it->Text());
      UINT flags = MF_STRING | (it->IsChecked() ? MF_CHECKED : 0) | (it->IsEnabled() ? 0 : MF_GRAYED);
      if (it->ChildCount() > 0) {
        HMENU sub = self(self, *it);
        AppendMenuW(hm, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
      } else {
        items.push_back(it);
        // The id is the leaf's 1-based place in items, which keeps 0 free for "cancelled": the
        // third leaf gets 3 and maps back to items[2].
        AppendMenuW(hm, flags, items.size(), text.c_str());
      }
    }
    return hm;
  };
  HMENU root = build(build, menu);
  POINT pt{screenPoint.x, screenPoint.y};
  // A negative coordinate means "at the pointer".
  if (pt.x < 0 || pt.y < 0) GetCursorPos(&pt);
  SetForegroundWindow(rec->hwnd);
  UINT cmd = static_cast<UINT>(
      ::TrackPopupMenu(root, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, rec->hwnd, nullptr));
  // Bringing the owner forward before tracking and posting WM_NULL after it let the menu close
  // when the user clicks outside it.
  PostMessageW(rec->hwnd, WM_NULL, 0, 0);
  DestroyMenu(root);  // destroys the sub-menus with it
  if (cmd == 0 || cmd > items.size()) return nullptr;
  return items[cmd - 1];
}

void Win32Backend::CloseMenus() { EndMenu(); }

}  // namespace velmora::ui::win32
