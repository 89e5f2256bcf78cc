// The Option control (see option.h).
#include "ui/controls/option.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Option::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Option") || Button::IsA(t); }

// The same name does nothing. Otherwise the window, if there is one, gets this option together
// with its old group name.
void Option::SetGroup(std::string_view group) {
  if (group == group_) return;
  std::string old = std::move(group_);
  group_ = std::string(group);
  if (GetWindow() != nullptr) GetWindow()->OptionGroupChanged(*this, old);
}

// selected_ is set before the others are touched, so a re-entrant call with the same value returns
// at once. The other selected options are gathered by id and looked up again one by one, because
// their handlers may remove controls. The guard stops the work if this option itself is gone.
// Deselections report before this option's Changed and notify.
void Option::Selected(bool select, bool notify) {
  if (select == selected_) return;
  selected_ = select;
  if (select && !group_.empty() && GetWindow() != nullptr) {
    ControlGuard alive(*this);
    Window* w = GetWindow();
    std::vector<ControlId> others;
    for (Option* other : w->GroupOptions(group_)) {
      if (other != this && other->selected_) others.push_back(other->Id());
    }
    for (ControlId id : others) {
      if (!alive.Alive()) return;  // a handler took this option or its window away
      if (auto* other = dynamic_cast<Option*>(w->FindControlById(id))) other->Selected(false, notify);
    }
    if (!alive.Alive()) return;
  }
  Changed(ChangeKind::Checked);
  if (notify) RaiseNotify(NotifyKind::SelectChanged, select ? 1 : 0);
}

// "click" is raised first. If a handler destroys an option that is in a window, it returns true
// without selecting. A grouped option is only ever selected by a click and never cleared; a lone
// one toggles.
bool Option::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  ControlGuard alive(*this);
  bool inWindow = GetWindow() != nullptr;
  RaiseNotify(NotifyKind::Click);
  if (inWindow && !alive.Alive()) return true;
  if (!group_.empty()) Selected(true);
  else Selected(!selected_);
  return true;
}

bool Option::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "group") {
    SetGroup(value);
  } else if (n == "selected") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    // Attribute-driven selection reports nothing. Both attributes still reach
    // Button::SetAttribute.
    Selected(b, false);
  }
  return Button::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
