// check_box.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/option.h"

namespace velmora::ui {

// An option without a group: a check box.
class CheckBox : public Option {
 public:
  ControlKind Kind() const override { return ControlKind::CheckBox; }
  std::string_view ClassName() const override { return "CheckBox"; }
  bool IsA(std::string_view typeName) const override;
  bool IsChecked() const { return IsSelected(); }
  void SetCheck(bool check, bool notify = true) { Selected(check, notify); }
};

}  // namespace velmora::ui
