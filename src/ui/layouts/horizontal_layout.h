// horizontal_layout.h: one of the layouts (ui/layouts.h includes them all).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// Children side by side, left to right: fixed widths first, the rest shared.
class HorizontalLayout : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::HorizontalLayout; }
  std::string_view ClassName() const override { return "HorizontalLayout"; }
  bool IsA(std::string_view typeName) const override;
  void SetPos(const Rect& rect) override;
};

}  // namespace velmora::ui
