// The tab layout (see tab_layout.h).
#include "ui/layouts/tab_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool TabLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TabLayout") || Container::IsA(typeName);
}

// curSel_ can be out of range (set by the attribute or left after removals); ChildAt then gives
// nullptr.
Control* TabLayout::SelectedItem() const { return ChildAt(curSel_); }

// Out-of-range indices change nothing; selecting the current page again still raises the change
// and moves the focus.
bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= ChildCount()) return false;
  curSel_ = index;
  ApplySelection();
  Changed(ChangeKind::Selection);
  // Entering a page puts the focus on its first control that takes input.
  if (Window* w = GetWindow()) w->FocusFirstIn(SelectedItem());
  return true;
}

// The first child whose name matches ignoring case wins.
bool TabLayout::SelectItem(std::string_view childName) {
  for (int i = 0; i < ChildCount(); ++i) {
    if (text::EqualsNoCase(ChildAt(i)->Name(), childName)) return SelectItem(i);
  }
  return false;
}

// selectedid is not checked against the child count, since children may be added later;
// OnChildrenChanged applies it again.
bool TabLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  if (text::EqualsNoCase(name, "selectedid")) {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return BadAttr(error, "selectedid", value, "a non-negative integer");
    curSel_ = v;
    ApplySelection();
  }
  return Container::SetAttribute(name, value, error);
}

void TabLayout::OnChildrenChanged() { ApplySelection(); }

// Only the child at curSel_ is shown; when curSel_ is past the end, every child is hidden.
void TabLayout::ApplySelection() {
  for (int i = 0; i < ChildCount(); ++i) ChildAt(i)->SetVisible(i == curSel_);
}

}  // namespace velmora::ui
