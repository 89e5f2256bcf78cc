// The child layout (see child_layout.h).
#include "ui/layouts/child_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

// Matches its own type name ignoring case, then defers to Container, so a ChildLayout also answers
// to "Container" and to whatever Control accepts.
bool ChildLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "ChildLayout") || Container::IsA(typeName);
}

// Remembers "xmlfile" (any case) but still passes every attribute, this one included, on to
// Container, whose result is returned.
bool ChildLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  if (text::EqualsNoCase(name, "xmlfile")) xmlFile_ = std::string(value);
  return Container::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
