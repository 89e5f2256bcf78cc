// menu.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/menu_item.h"

namespace velmora::ui {

// The root of a menu layout: a pop-up menu of MenuItems.
class Menu : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::Menu; }
  std::string_view ClassName() const override { return "Menu"; }
  bool IsA(std::string_view typeName) const override;
};

}  // namespace velmora::ui
