// progress.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/label.h"

namespace velmora::ui {

// A progress bar from Min() to Max().
class Progress : public Label {
 public:
  ControlKind Kind() const override { return ControlKind::Progress; }
  std::string_view ClassName() const override { return "Progress"; }
  bool IsA(std::string_view typeName) const override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  void SetRange(int minValue, int maxValue);
  // Clamped to the range.
  void SetValue(int value);
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

}  // namespace velmora::ui
