// The Button control (see button.h).
#include "ui/controls/button.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Button::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Button") || Label::IsA(t); }

// A disabled or hidden button returns false and raises nothing. Otherwise it raises Click and
// returns true.
bool Button::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  RaiseNotify(NotifyKind::Click);
  return true;
}

}  // namespace velmora::ui
