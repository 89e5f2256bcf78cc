// tab_layout.h: one of the layouts (ui/layouts.h includes them all).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// Shows one child at a time; the others are hidden. Children are selected by index
// or by name (ignoring case).
class TabLayout : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::TabLayout; }
  std::string_view ClassName() const override { return "TabLayout"; }
  bool IsA(std::string_view typeName) const override;

  int CurSel() const { return curSel_; }
  Control* SelectedItem() const;
  bool SelectItem(int index);
  bool SelectItem(std::string_view childName);
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 protected:
  void OnChildrenChanged() override;

 private:
  void ApplySelection();
  int curSel_ = 0;
};

}  // namespace velmora::ui
