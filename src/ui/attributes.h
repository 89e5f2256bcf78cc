// Value forms of layout attributes (docs/layout-schema.md): booleans, integers,
// sizes, rectangles, edge insets and colours. Each parser returns false on a value
// that does not have its form, leaving the output untouched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace velmora::ui {

// "true"/"false" (any case), "1"/"0", "yes"/"no".
bool ParseBoolAttr(std::string_view value, bool& out);
// Optionally signed decimal, or hexadecimal after "0x".
bool ParseIntAttr(std::string_view value, int& out);
// "cx,cy".
bool ParseSizeAttr(std::string_view value, Size& out);
// "left,top,right,bottom" (also used for insets and padding).
bool ParseRectAttr(std::string_view value, Rect& out);
bool ParseInsetsAttr(std::string_view value, Insets& out);
// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB", or decimal.
bool ParseColorAttr(std::string_view value, uint32_t& out);
// Splits on ';' (the frame list form), trimming blanks and dropping empty parts.
std::vector<std::string> SplitList(std::string_view value, char separator = ';');
// Describes a value that does not have the form an attribute expects in *error (when
// error is not null) and returns false: `return BadAttr(error, name, value, "an integer");`.
bool BadAttr(std::string* error, std::string_view name, std::string_view value, std::string_view expected);

}  // namespace velmora::ui
