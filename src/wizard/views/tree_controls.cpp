/*
 * Gives the toolkit's tree view two more type names and registers both with the control factory so
 * layouts can create them.
 */
#include "wizard/views/tree_controls.h"

#include <memory>

#include "common/text.h"

namespace velmora::wizard {

// Its own name matches in any case; otherwise the tree's names apply, so lookups by the base type
// still find it.
bool CTreeShellUI::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TreeShellUI") || ui::TreeView::IsA(typeName);
}

bool CTreeDeviceUI::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TreeDeviceUI") || ui::TreeView::IsA(typeName);
}

void RegisterTreeControls(ui::Toolkit& toolkit) {
  toolkit.RegisterControlClass("CTreeShellUI", [] { return std::make_unique<CTreeShellUI>(); });
  toolkit.RegisterControlClass("CTreeDeviceUI", [] { return std::make_unique<CTreeDeviceUI>(); });
}

}  // namespace velmora::wizard
