// vertical_layout.h: one of the layouts (ui/layouts.h includes them all).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// Children one below the other, top to bottom.
class VerticalLayout : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::VerticalLayout; }
  std::string_view ClassName() const override { return "VerticalLayout"; }
  bool IsA(std::string_view typeName) const override;
  void SetPos(const Rect& rect) override;
};

}  // namespace velmora::ui
