// The Progress control (see progress.h).
#include "ui/controls/progress.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Progress::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Progress") || Label::IsA(t); }

// Reversed bounds are swapped, so (100, 0) becomes 0..100. The current value is pulled into the
// range, and a Value change is always reported.
void Progress::SetRange(int minValue, int maxValue) {
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  value_ = std::clamp(value_, min_, max_);
  Changed(ChangeKind::Value);
}

// Clamps first, then skips the change if it is unchanged. With 0..100, both 150 and 100 end as
// 100, and the second raises nothing.
void Progress::SetValue(int value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  Changed(ChangeKind::Value);
}

bool Progress::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "min" || n == "max" || n == "value") {
    int v = 0;
    if (!ParseIntAttr(value, v)) return BadAttr(error, n, value, "an integer");
    // Each bound keeps the other consistent: "min" 200 with max 100 gives 200..200, and "max" -5
    // with min 0 gives -5..-5.
    if (n == "min") SetRange(v, std::max(v, max_));
    if (n == "max") SetRange(std::min(min_, v), v);
    if (n == "value") SetValue(v);
  }
  return Label::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
