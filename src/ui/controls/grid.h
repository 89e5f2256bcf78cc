// The grid: a table with a header row (row 0, the column titles) and data rows from 1.
// A column can hold check boxes. Cells carry text, a text colour and a check state;
// rows carry user data and a tag. One row can be current (and selected).
//
// Clicks: a click on a row makes it current and selected and raises "click"
// (wParam = row, lParam = column); it does not change any check box: the program
// decides what a click means. A right click makes the row current and raises
// "itemrclick". A click on the header row makes row 0 current.
//
// Virtual mode: the grid holds only a row count; when rows are shown (after
// Refresh(), a row-count change or when the grid becomes visible), the backend asks
// the program to fill each shown row by raising "drawitem" (wParam = row); the handler
// sets that row's cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

enum class CellType { Text, CheckBox };

class Grid : public Control {
 public:
  struct Column {
    std::string text;
    int width = 0;  // 0: share the room left
    CellType type = CellType::Text;
    int textId = 0;
    std::string layoutText;
  };
  struct Cell {
    std::string text;
    uint32_t color = 0;  // 0xAARRGGBB; 0 = the grid's text colour
    bool checked = false;
  };
  struct Row {
    std::vector<Cell> cells;
    std::string userData;
    int64_t tag = 0;
    bool selected = false;
    int height = 0;  // layout pixels; 0 = the grid's row height
  };

  ControlKind Kind() const override { return ControlKind::Grid; }
  std::string_view ClassName() const override { return "Grid"; }
  bool IsA(std::string_view typeName) const override;

  // Columns.
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const Column& ColumnAt(int column) const { return columns_.at(static_cast<size_t>(column)); }
  int AddColumn(std::string_view title, int width = 0, CellType type = CellType::Text);
  void RemoveAllColumns();
  bool SetColumnText(int column, std::string_view title);
  bool SetColumnWidth(int column, int width);
  // The user dragged a column's edge to `width` layout pixels (at least 1): that is
  // the column's width from now on, kept by every layout pass and column rebuild
  // (a column that shared the room left no longer does). Raises nothing: the native
  // grid shows it already.
  bool UserResizeColumn(int column, int width);
  bool SetColumnCellType(int column, CellType type);
  CellType ColumnCellType(int column) const;

  // Rows. Data rows are 1..DataRowCount(); row 0 is the header.
  int DataRowCount() const { return static_cast<int>(rows_.size()); }
  // Appends a data row; returns its index.
  int AppendRow();
  // Inserts before data row `row` (1..DataRowCount()+1); returns the index or -1.
  int InsertRow(int row);
  bool DeleteRow(int row);
  // Removes every data row; the columns stay.
  void ClearRows();

  // Cells. Row 0 reads the column titles (and writing it sets them). Out-of-range
  // reads give "" / 0 / false; out-of-range writes return false.
  std::string CellText(int row, int column) const;
  bool SetCellText(int row, int column, std::string_view text);
  uint32_t CellColor(int row, int column) const;
  bool SetCellColor(int row, int column, uint32_t argb);
  bool CellChecked(int row, int column) const;
  bool SetCellChecked(int row, int column, bool checked);
  // Every data row's cell in that column unchecked.
  void UncheckAll(int column);

  // Multi-line cells: the values joined by line breaks ("\n"); the text of a cell
  // with line breaks is shown on that many lines.
  bool SetCellLines(int row, int column, const std::vector<std::string>& lines);
  // Lines of a cell's text (0 for an empty or missing cell) and the most of a row.
  int CellLineCount(int row, int column) const;
  int RowLineCount(int row) const;

  // Row heights in layout pixels: a row's own (SetRowHeight, 0 = none), else the
  // grid's (`itemheight` attribute; 0 = as the font gives). Backends show a row at
  // least this high and high enough for its lines (RowExtent).
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int height);
  int RowHeight(int row) const;
  bool SetRowHeight(int row, int height);
  // The height a row needs when a line of text is `lineHeight` high (with `padding`
  // above and below the lines); both in the caller's pixels, as is `scalePercent`
  // applied to the layout heights.
  int RowExtent(int row, int lineHeight, int padding, int scalePercent = 100) const;

  const std::string& RowUserData(int row) const;
  bool SetRowUserData(int row, std::string_view data);
  int64_t RowTag(int row) const;
  bool SetRowTag(int row, int64_t tag);

  // Current row: -1 none, 0 the header, 1.. a data row.
  int CurrentRow() const { return currentRow_; }
  bool SetCurrentRow(int row);
  // Single selection: selects the row (and makes it current), deselecting the others;
  // row -1 clears.
  bool SelectRow(int row);
  bool IsRowSelected(int row) const;
  int SelectedRow() const;

  // Virtual mode.
  bool IsVirtual() const { return virtual_; }
  void SetVirtual(bool isVirtual);
  // The number of data rows in virtual mode (cells of the rows kept are emptied and
  // filled again by "drawitem").
  void SetVirtualRowCount(int count);
  // Shows the rows again: in virtual mode the shown rows are asked for anew.
  void Refresh();
  // Whether the shown rows must be drawn again (backends clear it with Draw()).
  bool NeedsDraw() const { return needsDraw_; }
  // Backends: the rows first..last (inclusive, data rows) are being shown. In virtual
  // mode each raises "drawitem" first. Clears NeedsDraw().
  void Draw(int firstRow, int lastRow);

  // Sorts the data rows by the text of a column, ignoring case, stable; orderFlag 0
  // ascending, otherwise descending. Rows keep their cells, checks, data and
  // selection; the current row follows its row. False in virtual mode or for a
  // column that does not exist.
  bool SortRows(int column, int orderFlag);

  // User input (driver or native backend).
  bool UserClickRow(int row, int column);
  bool UserRightClickRow(int row, int column);
  bool UserDoubleClickRow(int row, int column);
  // A key pressed while the grid has the keyboard: Up, Down, Home, End, Page Up and
  // Page Down (by `pageRows`) make another data row current exactly as a click on it
  // does ("click" with column 0); Space is a click on the current row's check box
  // (the first check-box column), which the program toggles as it does for the
  // mouse. False (nothing happens) for other keys, a disabled or hidden grid, or a
  // move that stays on the current row.
  bool UserKey(int virtualKey, int pageRows = 10);

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 protected:
  void OnShown() override;

 private:
  friend class LayoutBuilder;
  friend class Window;
  Row* RowAt(int row);
  const Row* RowAt(int row) const;
  // A cell to write (made when the row has fewer cells), or nullptr.
  Cell* CellAt(int row, int column);
  const Cell* CellAt(int row, int column) const;
  bool UserRowInput(NotifyKind kind, int row, int column);

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int currentRow_ = -1;
  int rowHeight_ = 0;
  bool virtual_ = false;
  bool needsDraw_ = false;
};

}  // namespace velmora::ui
