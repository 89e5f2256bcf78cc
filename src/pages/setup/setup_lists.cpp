/*
 * Helpers shared by the model and list pages for single-choice grids, filtering and walking a
 * manufacturer's catalogue models.
 */
#include "pages/setup/setup_lists.h"

#include <string>

#include "common/text.h"

namespace velmora::pages {

void UseCheckColumn(ui::Grid* grid) {
  if (grid != nullptr && grid->ColumnCount() > 0) grid->SetColumnCellType(0, ui::CellType::CheckBox);
}

void SingleChoice(ui::Grid& grid, int row) {
  // Data rows are numbered from 1, so row 0 and rows past the end are ignored.
  if (row < 1 || row > grid.DataRowCount()) return;
  grid.UncheckAll(0);
  grid.SetCellChecked(row, 0, !grid.CellChecked(row, 0));
}

bool ChooseModelRow(ui::Grid* grid, engine::OperationState& op) {
  // A current row below 1 means no data row is current, so the selection is left untouched.
  if (grid == nullptr || grid->CurrentRow() < 1) return false;
  const int row = grid->CurrentRow();
  SingleChoice(*grid, row);
  op.selection.modelName = grid->CellText(row, 1);
  // The model is looked up under the current manufacturer, so the same model name under another
  // brand is a different node.
  op.selection.ref = op.catalogue.FindDriver(op.profile.Name, op.selection.modelName);
  return true;
}

bool PassesFilter(std::string_view name, std::string_view filter) {
  if (filter.empty()) return true;
  // Both sides are lower-cased, so "LX-300" passes the filter "lx".
  return text::ToLower(name).find(text::ToLower(filter)) != std::string::npos;
}

void ForEachModel(const catalogue::Catalogue& catalogue, std::string_view mode,
                  const std::function<void(const catalogue::CatalogueRef&)>& visit) {
  // Walks the models until the catalogue returns an empty reference.
  for (catalogue::CatalogueRef ref = catalogue.FirstDriver(mode); !ref.Empty(); ref = catalogue.NextDriver(mode, ref))
    visit(ref);
}

int AppendModelRow(ui::Grid& grid, const std::string& modelName, const std::string& chosenModel) {
  int row = grid.AppendRow();
  grid.SetCellText(row, 1, modelName);
  // Refilling after a filter change marks the earlier choice again when its row survives the
  // filter.
  if (modelName == chosenModel) {
    grid.SelectRow(row);
    grid.SetCellChecked(row, 0, true);
  }
  return row;
}

}  // namespace velmora::pages
