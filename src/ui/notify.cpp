// Notification kinds (see notify.h).
#include "ui/notify.h"

#include "common/text.h"
#include "ui/control.h"

namespace velmora::ui {

// Each kind maps to a fixed lower-case name. A value outside the listed enumerators falls out of
// the switch and gets the empty string.
std::string_view NotifyKindName(NotifyKind kind) {
  switch (kind) {
    case NotifyKind::Click:
      return "click";
    case NotifyKind::ItemClick:
      return "itemclick";
    case NotifyKind::ItemRightClick:
      return "itemrclick";
    case NotifyKind::ItemActivate:
      return "itemactivate";
    case NotifyKind::Timer:
      return "timer";
    case NotifyKind::TextChanged:
      return "textchanged";
    case NotifyKind::SelectChanged:
      return "selectchanged";
    case NotifyKind::DrawItem:
      return "drawitem";
    case NotifyKind::WindowInit:
      return "windowinit";
    case NotifyKind::MenuCommand:
      return "menu";
    case NotifyKind::Return:
      return "return";
    case NotifyKind::Custom:
      return "custom";
  }
  return "";
}

// Without a sender this is false, even for an empty name.
bool Notify::SenderIs(std::string_view name) const {
  return sender != nullptr && text::EqualsNoCase(sender->Name(), name);
}

// Falls back to an empty view when there is no sender, matching SenderIs, which is false in that
// case.
std::string_view Notify::SenderName() const { return sender != nullptr ? std::string_view(sender->Name()) : ""; }

}  // namespace velmora::ui
