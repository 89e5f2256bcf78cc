// label.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

class Label : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::Label; }
  std::string_view ClassName() const override { return "Label"; }
  bool IsA(std::string_view typeName) const override;
};

}  // namespace velmora::ui
