// button.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/label.h"

namespace velmora::ui {

// Raises "click" when activated.
class Button : public Label {
 public:
  ControlKind Kind() const override { return ControlKind::Button; }
  std::string_view ClassName() const override { return "Button"; }
  bool IsA(std::string_view typeName) const override;
  bool Activate() override;
};

}  // namespace velmora::ui
