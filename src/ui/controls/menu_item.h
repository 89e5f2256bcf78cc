// menu_item.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// A pop-up menu (the root of a menu layout) and its items. An item with children is
// a sub-menu.
class MenuItem : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::MenuItem; }
  std::string_view ClassName() const override { return "MenuItem"; }
  bool IsA(std::string_view typeName) const override;
  bool IsChecked() const { return checked_; }
  void SetChecked(bool checked);
  bool IsSeparator() const { return separator_; }
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  bool checked_ = false;
  bool separator_ = false;
};

}  // namespace velmora::ui
