// The Combo control (see combo.h).
#include "ui/controls/combo.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Combo::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Combo") || Control::IsA(t); }

// Returns the new item's index, which is always the last one. Duplicate texts are allowed, and the
// selection is left unchanged.
int Combo::AddItem(std::string_view itemText, std::string_view userData, int64_t tag) {
  Item item;
  item.text = std::string(itemText);
  item.userData = std::string(userData);
  item.tag = tag;
  items_.push_back(std::move(item));
  Changed(ChangeKind::Items);
  return static_cast<int>(items_.size()) - 1;
}

void Combo::SetItemText(int index, std::string_view itemText) {
  if (index < 0 || index >= ItemCount()) return;
  items_[static_cast<size_t>(index)].text = std::string(itemText);
  Changed(ChangeKind::Items);
  // If the renamed item is selected, the box text follows it.
  if (index == curSel_) Control::SetText(itemText);
}

bool Combo::RemoveItem(int index) {
  if (index < 0 || index >= ItemCount()) return false;
  items_.erase(items_.begin() + index);
  // Keeps curSel_ on the same item. With a selection at 3, removing 1 gives 2. Removing the
  // selected item clears the selection without notifying and leaves Text() as it was.
  if (curSel_ == index) curSel_ = -1;
  else if (curSel_ > index) --curSel_;
  Changed(ChangeKind::Items);
  return true;
}

void Combo::RemoveAll() {
  items_.clear();
  curSel_ = -1;
  Changed(ChangeKind::Items);
}

int Combo::FindItem(std::string_view itemText) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text == itemText) return static_cast<int>(i);
  }
  return -1;
}

// -1 is accepted here to clear the selection. Clearing leaves the text unchanged.
bool Combo::SelectItem(int index, bool notify) {
  if (index < -1 || index >= ItemCount()) return false;
  // Choosing the current index again returns true and raises nothing.
  if (index == curSel_) return true;
  int old = curSel_;
  curSel_ = index;
  if (index >= 0) Control::SetText(items_[static_cast<size_t>(index)].text);
  Changed(ChangeKind::Selection);
  // The new index is sign-extended, so -1 arrives as all ones; the old index is passed as the
  // second value.
  if (notify) RaiseNotify(NotifyKind::SelectChanged, static_cast<uint64_t>(static_cast<int64_t>(index)), old);
  return true;
}

// Unlike SelectItem, -1 is refused here, and a change always notifies.
bool Combo::UserSelect(int index) {
  if (!IsEnabled() || !IsVisible() || index < 0 || index >= ItemCount()) return false;
  return SelectItem(index, true);
}

bool Combo::UserType(std::string_view typed) {
  if (!IsEnabled() || !IsVisible() || !editable_) return false;
  // Typing the text already shown raises nothing. Typed text does not change CurSel().
  if (typed == Text()) return true;
  SetText(typed);
  RaiseNotify(NotifyKind::TextChanged);
  return true;
}

bool Combo::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  // "editable" is checked here, then the name is passed on to Control::SetAttribute like every
  // other name.
  if (n == "editable") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    editable_ = b;
  }
  return Control::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
