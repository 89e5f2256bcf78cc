// The grid control.
#include "ui/controls/grid.h"

#include <algorithm>
#include <numeric>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/message.h"

namespace velmora::ui {

namespace {
// RowUserData returns a reference, so a missing row needs a string that outlives the call.
const std::string kEmpty;
}

bool Grid::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Grid") || Control::IsA(t); }

// ---------------------------------------------------------------------------------
// Columns

int Grid::AddColumn(std::string_view title, int width, CellType type) {
  // Negative widths become 0. Existing rows are not extended here; CellAt adds cells when they are
  // first written.
  Column c;
  c.text = std::string(title);
  c.width = std::max(0, width);
  c.type = type;
  columns_.push_back(std::move(c));
  Changed(ChangeKind::Columns);
  return ColumnCount() - 1;
}

void Grid::RemoveAllColumns() {
  columns_.clear();
  // Rows stay, with their user data, tags, heights and selection; only their cells are dropped.
  for (Row& r : rows_) r.cells.clear();
  Changed(ChangeKind::Columns);
}

bool Grid::SetColumnText(int column, std::string_view title) {
  if (column < 0 || column >= ColumnCount()) return false;
  columns_[static_cast<size_t>(column)].text = std::string(title);
  Changed(ChangeKind::Columns, 0, column);
  return true;
}

bool Grid::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return false;
  columns_[static_cast<size_t>(column)].width = std::max(0, width);
  Changed(ChangeKind::Columns, 0, column);
  return true;
}

bool Grid::UserResizeColumn(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return false;
  // The user's resize keeps at least 1 pixel and raises no Changed, unlike SetColumnWidth.
  columns_[static_cast<size_t>(column)].width = std::max(1, width);
  return true;
}

bool Grid::SetColumnCellType(int column, CellType type) {
  if (column < 0 || column >= ColumnCount()) return false;
  columns_[static_cast<size_t>(column)].type = type;
  Changed(ChangeKind::Columns, 0, column);
  return true;
}

CellType Grid::ColumnCellType(int column) const {
  // A column out of range reads as Text.
  if (column < 0 || column >= ColumnCount()) return CellType::Text;
  return columns_[static_cast<size_t>(column)].type;
}

// ---------------------------------------------------------------------------------
// Rows

int Grid::AppendRow() {
  // Rows are numbered from 1 (row 0 is the column header) and stored at rows_[row - 1]. The return
  // value is the new row's number, which equals the new count.
  rows_.emplace_back();
  Changed(ChangeKind::Rows, DataRowCount());
  return DataRowCount();
}

int Grid::InsertRow(int row) {
  // Count + 1 is accepted and appends. The current row moves down when it is at or after the
  // insert point: current 3, insert at 2, gives current 4.
  if (row < 1 || row > DataRowCount() + 1) return -1;
  rows_.insert(rows_.begin() + (row - 1), Row{});
  if (currentRow_ >= row) ++currentRow_;
  Changed(ChangeKind::Rows, row);
  return row;
}

bool Grid::DeleteRow(int row) {
  if (row < 1 || row > DataRowCount()) return false;
  rows_.erase(rows_.begin() + (row - 1));
  // Deleting the current row clears it to -1. Rows below it move up by one.
  if (currentRow_ == row) currentRow_ = -1;
  else if (currentRow_ > row) --currentRow_;
  Changed(ChangeKind::Rows, row);
  return true;
}

void Grid::ClearRows() {
  rows_.clear();
  currentRow_ = -1;
  Changed(ChangeKind::Rows);
}

Grid::Row* Grid::RowAt(int row) {
  if (row < 1 || row > DataRowCount()) return nullptr;
  return &rows_[static_cast<size_t>(row - 1)];
}

const Grid::Row* Grid::RowAt(int row) const {
  if (row < 1 || row > DataRowCount()) return nullptr;
  return &rows_[static_cast<size_t>(row - 1)];
}

// Grows the row's cells up to the column on first write. Both rows and columns are checked first.
Grid::Cell* Grid::CellAt(int row, int column) {
  Row* r = RowAt(row);
  if (r == nullptr || column < 0 || column >= ColumnCount()) return nullptr;
  if (r->cells.size() <= static_cast<size_t>(column)) r->cells.resize(static_cast<size_t>(column) + 1);
  return &r->cells[static_cast<size_t>(column)];
}

const Grid::Cell* Grid::CellAt(int row, int column) const {
  const Row* r = RowAt(row);
  // The const version does not grow cells. A cell never written gives null, so the getters report
  // empty text, color 0 and unchecked.
  if (r == nullptr || column < 0 || static_cast<size_t>(column) >= r->cells.size()) return nullptr;
  return &r->cells[static_cast<size_t>(column)];
}

// ---------------------------------------------------------------------------------
// Cells

std::string Grid::CellText(int row, int column) const {
  // Row 0 reads the column title.
  if (row == 0) return column >= 0 && column < ColumnCount() ? columns_[static_cast<size_t>(column)].text : "";
  const Cell* c = CellAt(row, column);
  return c != nullptr ? c->text : "";
}

bool Grid::SetCellText(int row, int column, std::string_view cellText) {
  if (row == 0) return SetColumnText(column, cellText);
  Cell* c = CellAt(row, column);
  if (c == nullptr) return false;
  // Changed is raised only on a real change. The call still returns true and creates the cell if
  // it was missing.
  if (c->text != cellText) {
    c->text = std::string(cellText);
    Changed(ChangeKind::Cells, row, column);
  }
  return true;
}

uint32_t Grid::CellColor(int row, int column) const {
  const Cell* c = CellAt(row, column);
  return c != nullptr ? c->color : 0;
}

bool Grid::SetCellColor(int row, int column, uint32_t argb) {
  Cell* c = CellAt(row, column);
  if (c == nullptr) return false;
  if (c->color != argb) {
    c->color = argb;
    Changed(ChangeKind::Cells, row, column);
  }
  return true;
}

bool Grid::CellChecked(int row, int column) const {
  const Cell* c = CellAt(row, column);
  return c != nullptr && c->checked;
}

bool Grid::SetCellChecked(int row, int column, bool checked) {
  Cell* c = CellAt(row, column);
  if (c == nullptr) return false;
  if (c->checked != checked) {
    c->checked = checked;
    Changed(ChangeKind::Cells, row, column);
  }
  return true;
}

void Grid::UncheckAll(int column) {
  // CellChecked is used first so that unchecked or never-written cells are not created by the
  // non-const CellAt.
  for (int r = 1; r <= DataRowCount(); ++r) {
    if (CellChecked(r, column)) SetCellChecked(r, column, false);
  }
}

const std::string& Grid::RowUserData(int row) const {
  const Row* r = RowAt(row);
  // Rows out of range, including the header, give the shared empty string.
  return r != nullptr ? r->userData : kEmpty;
}

bool Grid::SetRowUserData(int row, std::string_view data) {
  Row* r = RowAt(row);
  if (r == nullptr) return false;
  r->userData = std::string(data);
  return true;
}

bool Grid::SetCellLines(int row, int column, const std::vector<std::string>& lines) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  // Lines are joined with '\n', and an empty list gives an empty text. Requiring row >= 1 keeps
  // this away from SetCellText's header path.
  return row >= 1 && SetCellText(row, column, joined);
}

int Grid::CellLineCount(int row, int column) const {
  const Cell* c = CellAt(row, column);
  if (c == nullptr || c->text.empty()) return 0;
  // Empty text counts 0 lines. "a\nb" counts 2, and so does "a\n".
  return 1 + static_cast<int>(std::count(c->text.begin(), c->text.end(), '\n'));
}

int Grid::RowLineCount(int row) const {
  int most = 0;
  for (int c = 0; c < ColumnCount(); ++c) most = std::max(most, CellLineCount(row, c));
  return most;
}

void Grid::SetDefaultRowHeight(int height) {
  rowHeight_ = std::max(0, height);
  Changed(ChangeKind::Cells);
}

int Grid::RowHeight(int row) const {
  const Row* r = RowAt(row);
  if (r == nullptr) return 0;
  // A row height of 0 means the default height is used.
  return r->height > 0 ? r->height : rowHeight_;
}

bool Grid::SetRowHeight(int row, int height) {
  Row* r = RowAt(row);
  if (r == nullptr) return false;
  height = std::max(0, height);
  if (r->height != height) {
    r->height = height;
    // Passes -1 as the column for a row-wide change.
    Changed(ChangeKind::Cells, row, -1);
  }
  return true;
}

int Grid::RowExtent(int row, int lineHeight, int padding, int scalePercent) const {
  int lines = std::max(1, RowLineCount(row));
  // At least one line even for empty rows. Example: height 20 at 150% gives 30; 3 lines of 16 plus
  // 2×2 padding gives 52; the result is 52.
  return std::max(RowHeight(row) * scalePercent / 100, lines * lineHeight + 2 * padding);
}

int64_t Grid::RowTag(int row) const {
  const Row* r = RowAt(row);
  return r != nullptr ? r->tag : 0;
}

bool Grid::SetRowTag(int row, int64_t tag) {
  Row* r = RowAt(row);
  if (r == nullptr) return false;
  r->tag = tag;
  return true;
}

// ---------------------------------------------------------------------------------
// Current row and selection

bool Grid::SetCurrentRow(int row) {
  // Accepts 0 (the header) and -1 (none). Selection flags are not touched, so SelectedRow may
  // differ afterwards.
  if (row < -1 || row > DataRowCount()) return false;
  currentRow_ = row;
  Changed(ChangeKind::Selection, row);
  return true;
}

bool Grid::SelectRow(int row) {
  // Single selection: every flag is cleared first. The header row is refused, and -1 clears the
  // selection.
  if (row < -1 || row == 0 || row > DataRowCount()) return false;
  for (Row& r : rows_) r.selected = false;
  if (row > 0) rows_[static_cast<size_t>(row - 1)].selected = true;
  currentRow_ = row;
  Changed(ChangeKind::Selection, row);
  return true;
}

bool Grid::IsRowSelected(int row) const {
  const Row* r = RowAt(row);
  return r != nullptr && r->selected;
}

int Grid::SelectedRow() const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Returns the first flagged row, or -1 when none is flagged.
    if (rows_[i].selected) return static_cast<int>(i) + 1;
  }
  return -1;
}

// ---------------------------------------------------------------------------------
// Virtual mode

void Grid::SetVirtual(bool isVirtual) {
  // Rows are kept when switching; only a redraw is requested.
  if (virtual_ == isVirtual) return;
  virtual_ = isVirtual;
  needsDraw_ = true;
  Changed(ChangeKind::Rows);
}

void Grid::SetVirtualRowCount(int count) {
  // Replaces every row with an empty one, dropping cells, user data and selection. A current row
  // past the new count is reset.
  rows_.assign(static_cast<size_t>(std::max(0, count)), Row{});
  if (currentRow_ > DataRowCount()) currentRow_ = -1;
  needsDraw_ = true;
  Changed(ChangeKind::Rows);
}

void Grid::Refresh() {
  needsDraw_ = true;
  Changed(ChangeKind::Rows);
}

void Grid::Draw(int firstRow, int lastRow) {
  // The flag is cleared even when not virtual; only virtual grids raise DrawItem.
  needsDraw_ = false;
  if (!virtual_) return;
  firstRow = std::max(1, firstRow);
  ControlGuard alive(*this);
  bool inWindow = GetWindow() != nullptr;
  // The count is read again each pass, and the upper limit is not clamped to it.
  for (int r = firstRow; r <= lastRow && r <= DataRowCount(); ++r) {
    RaiseNotify(NotifyKind::DrawItem, static_cast<uint64_t>(r));
    // A DrawItem handler can destroy the control. The guard is only checked when a window exists,
    // and the loop returns without touching members.
    if (inWindow && !alive.Alive()) return;
  }
}

void Grid::OnShown() {
  if (virtual_) needsDraw_ = true;
}

// ---------------------------------------------------------------------------------
// Sorting

bool Grid::SortRows(int column, int orderFlag) {
  // Virtual grids are not sorted. Keys are read once, compared without case, and stably sorted, so
  // equal keys keep their order. orderFlag 0 sorts ascending; any other value sorts descending.
  if (virtual_ || column < 0 || column >= ColumnCount()) return false;
  std::vector<size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<std::string> keys(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) keys[i] = CellText(static_cast<int>(i) + 1, column);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int c = text::CompareNoCase(keys[a], keys[b]);
    return orderFlag == 0 ? c < 0 : c > 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  // Current 0 or -1 is kept as it is. A data row is followed to its new place: keys "b","A","c"
  // with current 1 sort to A,b,c, and current becomes 2.
  int newCurrent = currentRow_ <= 0 ? currentRow_ : -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (currentRow_ > 0 && order[i] == static_cast<size_t>(currentRow_ - 1)) newCurrent = static_cast<int>(i) + 1;
    // Rows are moved whole, so selection flags, tags and user data travel with them.
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  currentRow_ = newCurrent;
  Changed(ChangeKind::Rows);
  return true;
}

// ---------------------------------------------------------------------------------
// User input

bool Grid::UserRowInput(NotifyKind kind, int row, int column) {
  if (!IsEnabled() || !IsVisible()) return false;
  if (row < 0 || row > DataRowCount()) return false;
  // With no columns, any column ≥ 0 is accepted.
  if (column < 0 || (ColumnCount() > 0 && column >= ColumnCount())) return false;
  // A header click sets current row 0 without touching the row selection. The notification carries
  // row and column.
  if (row > 0) SelectRow(row);
  else SetCurrentRow(0);
  RaiseNotify(kind, static_cast<uint64_t>(row), column);
  return true;
}

bool Grid::UserClickRow(int row, int column) { return UserRowInput(NotifyKind::Click, row, column); }
bool Grid::UserRightClickRow(int row, int column) { return UserRowInput(NotifyKind::ItemRightClick, row, column); }
bool Grid::UserDoubleClickRow(int row, int column) { return UserRowInput(NotifyKind::ItemActivate, row, column); }

bool Grid::UserKey(int virtualKey, int pageRows) {
  if (!IsEnabled() || !IsVisible() || DataRowCount() == 0) return false;
  const int last = DataRowCount();
  // Having no current row and having the header current are both treated as 0.
  const int cur = currentRow_ >= 1 ? currentRow_ : 0;
  if (virtualKey == kVkSpace) {
    if (cur < 1) return false;
    for (int c = 0; c < ColumnCount(); ++c) {
      // Space raises Click on the first checkbox column of the current row. It does not change the
      // checked state itself.
      if (columns_[static_cast<size_t>(c)].type == CellType::CheckBox) return UserClickRow(cur, c);
    }
    return false;
  }
  // Example: current 3, page 10, last 8 makes PageDown go to 8. Up or Down with no current row
  // goes to 1.
  const int page = std::max(1, pageRows);
  int next;
  switch (virtualKey) {
    case kVkUp: next = cur <= 1 ? 1 : cur - 1; break;
    case kVkDown: next = cur < 1 ? 1 : std::min(last, cur + 1); break;
    case kVkHome: next = 1; break;
    case kVkEnd: next = last; break;
    case kVkPageUp: next = std::max(1, cur - page); break;
    case kVkPageDown: next = cur < 1 ? 1 : std::min(last, cur + page); break;
    default: return false;
  }
  // Moving to the row already current (Home on row 1, for example) returns false and raises
  // nothing.
  if (next == cur) return false;
  return UserClickRow(next, 0);
}

bool Grid::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  // Both "virtual" and "itemheight" go through their setters, so Changed is raised at once. Both
  // names then still go to Control::SetAttribute.
  if (text::EqualsNoCase(name, "virtual")) {
    bool b = false;
    if (!ParseBoolAttr(value, b)) {
      if (error != nullptr) *error = "attribute \"virtual\": bad value \"" + std::string(value) + "\" (true or false expected)";
      return false;
    }
    SetVirtual(b);
  }
  if (text::EqualsNoCase(name, "itemheight")) {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return BadAttr(error, "itemheight", value, "a non-negative integer");
    SetDefaultRowHeight(v);
  }
  return Control::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
