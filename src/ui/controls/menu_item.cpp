// The MenuItem control (see menu_item.h).
#include "ui/controls/menu_item.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool MenuItem::IsA(std::string_view t) const { return text::EqualsNoCase(t, "MenuItem") || Container::IsA(t); }

// Reports a Checked change even when the state is the same.
void MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  Changed(ChangeKind::Checked);
}

// Both attributes are parsed here and then still passed on to Container::SetAttribute. A value
// that is not a boolean returns through BadAttr first. Setting "checked" this way raises no
// Changed.
bool MenuItem::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "checked" || n == "separator") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    if (n == "checked") checked_ = b;
    else separator_ = b;
  }
  return Container::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
