// option.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/button.h"

namespace velmora::ui {

// A radio button: selecting one option of a group (in the same window, group names
// ignoring case) deselects the others. Without a group it toggles like a check box.
// Selection changes raise "selectchanged" (wParam 1 selected, 0 deselected); the
// option that loses the selection reports before the one that gains it.
class Option : public Button {
 public:
  ControlKind Kind() const override { return ControlKind::Option; }
  std::string_view ClassName() const override { return "Option"; }
  bool IsA(std::string_view typeName) const override;

  const std::string& Group() const { return group_; }
  void SetGroup(std::string_view group);
  bool IsSelected() const { return selected_; }
  // Selects or deselects; with notify=false nothing is reported.
  void Selected(bool select, bool notify = true);

  // Click: "click", then a group option is selected, a lone one toggled.
  bool Activate() override;
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  std::string group_;
  bool selected_ = false;
};

}  // namespace velmora::ui
