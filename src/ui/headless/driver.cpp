/*
 * Drives the toolkit without a screen. A Driver owns a toolkit bound to its headless backend and
 * to an in-memory resource source. It imitates user input on named controls, reads control state
 * back, and runs the loop. Each input method goes through Input, which resolves the window, finds
 * and type-checks the control, checks that the window, the control's visibility and the control's
 * enabled state all allow input, and then focuses the control. The method then calls the control's
 * User* entry and pumps, so handlers have run before it returns. Failures return false and leave a
 * message in lastError_. Readers pump first, so they see the state after pending work.
 */
#include "ui/headless/driver.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/attributes.h"

namespace velmora::ui::headless {

// ---------------------------------------------------------------------------------
// GridState

std::string GridState::Text(int row, int column) const {
  // Row 0 is the header row and holds column captions. Data rows are 1-based, so row r reads
  // rows[r-1].
  if (row == 0) return column >= 0 && column < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(column)].text : "";
  // Negative or past-the-end rows, negative columns, and columns beyond a row's cells all read as
  // "".
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 0) return "";
  const auto& cells = rows[static_cast<size_t>(row - 1)].cells;
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)].text : "";
}

bool GridState::Checked(int row, int column) const {
  // The header row 0 and any cell out of range count as unchecked.
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 0) return false;
  const auto& cells = rows[static_cast<size_t>(row - 1)].cells;
  return static_cast<size_t>(column) < cells.size() && cells[static_cast<size_t>(column)].checked;
}

uint32_t GridState::Color(int row, int column) const {
  // Out-of-range cells give 0, which cannot be told apart from a stored color of 0.
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 0) return 0;
  const auto& cells = rows[static_cast<size_t>(row - 1)].cells;
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)].color : 0;
}

std::vector<int> GridState::CheckedRows(int column) const {
  std::vector<int> out;
  // Collects 1-based row numbers in ascending order.
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    if (Checked(r, column)) out.push_back(r);
  }
  return out;
}

// ---------------------------------------------------------------------------------

Driver::Driver()
    : toolkit_(std::make_unique<Toolkit>(backend_)), resources_(std::make_shared<MemoryResourceSource>()) {
  // The toolkit loads its resources from the in-memory source that the driver also keeps.
  toolkit_->SetResourceSource(resources_);
}

Driver::~Driver() = default;

// Returns false so that a caller can store the message and fail in one statement.
bool Driver::Fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

Window* Driver::ActiveWindow() { return backend_.ActiveWindow(*toolkit_); }

Control* Driver::FindControl(std::string_view name, Window* window) {
  // With no window given, the backend's active window is used. A miss returns null without
  // touching lastError_.
  if (window == nullptr) window = ActiveWindow();
  return window != nullptr ? window->FindControl(name) : nullptr;
}

template <typename T>
T* Driver::Input(std::string_view name, Window* window, const char* what) {
  // The checks run in a fixed order: window, then control, then type, then the window's enabled
  // state, then the control's visibility, then the control's enabled state. The error therefore
  // names the first reason the input cannot happen, and focus moves only when all checks pass.
  lastError_.clear();
  if (window == nullptr) window = ActiveWindow();
  if (window == nullptr || !window->IsCreated()) {
    Fail("no window to find \"" + std::string(name) + "\" in");
    return nullptr;
  }
  Control* c = window->FindControl(name);
  if (c == nullptr) {
    Fail("no control \"" + std::string(name) + "\" in the window \"" + window->LayoutFile() + "\"");
    return nullptr;
  }
  auto* typed = dynamic_cast<T*>(c);
  if (typed == nullptr) {
    Fail("\"" + std::string(name) + "\" is a " + std::string(c->ClassName()) + ", not " + what);
    return nullptr;
  }
  // A window is disabled while a modal window runs over it.
  if (!window->IsEnabled()) {
    Fail("the window \"" + window->LayoutFile() + "\" takes no input (a modal window runs)");
    return nullptr;
  }
  if (!c->IsVisible()) {
    Fail("\"" + std::string(name) + "\" is hidden");
    return nullptr;
  }
  if (!c->IsEnabled()) {
    Fail("\"" + std::string(name) + "\" is disabled");
    return nullptr;
  }
  // The user's click or typing puts the keyboard focus there, as on a screen.
  window->NoteUserFocus(c);
  return typed;
}

bool Driver::Click(std::string_view name, Window* window) {
  Control* c = Input<Control>(name, window, "a control");
  if (c == nullptr) return false;
  // Activate returning false means the control does not take clicks. The pump after it runs
  // whatever the click posted.
  if (!c->Activate()) return Fail("\"" + std::string(name) + "\" takes no clicks");
  Pump();
  return true;
}

bool Driver::Type(std::string_view name, std::string_view text, Window* window) {
  Control* c = Input<Control>(name, window, "a text box");
  if (c == nullptr) return false;
  bool ok = false;
  // Input accepted any control, so the kinds that take typing are told apart here: only edits and
  // combo boxes do.
  if (auto* e = dynamic_cast<Edit*>(c)) ok = e->UserType(text);
  else if (auto* cb = dynamic_cast<Combo*>(c)) ok = cb->UserType(text);
  else return Fail("\"" + std::string(name) + "\" takes no typing");
  // The control's own UserType decides whether the text is accepted. A refusal is reported along
  // with the text.
  if (!ok) return Fail("\"" + std::string(name) + "\" refused the text \"" + std::string(text) + "\"");
  Pump();
  return true;
}

bool Driver::PressReturn(std::string_view name, Window* window) {
  Edit* e = Input<Edit>(name, window, "an edit");
  if (e == nullptr) return false;
  // Only edits take Return.
  e->UserReturn();
  Pump();
  return true;
}

bool Driver::ClickGridRow(std::string_view name, int row, int column, Window* window) {
  Grid* g = Input<Grid>(name, window, "a grid");
  if (g == nullptr) return false;
  // Any refusal from the grid is reported as a missing cell.
  if (!g->UserClickRow(row, column))
    return Fail("\"" + std::string(name) + "\" has no cell " + std::to_string(row) + "," + std::to_string(column));
  Pump();
  return true;
}

bool Driver::RightClickGridRow(std::string_view name, int row, int column, Window* window) {
  Grid* g = Input<Grid>(name, window, "a grid");
  if (g == nullptr) return false;
  if (!g->UserRightClickRow(row, column))
    return Fail("\"" + std::string(name) + "\" has no cell " + std::to_string(row) + "," + std::to_string(column));
  Pump();
  return true;
}

bool Driver::DoubleClickGridRow(std::string_view name, int row, int column, Window* window) {
  Grid* g = Input<Grid>(name, window, "a grid");
  if (g == nullptr) return false;
  if (!g->UserDoubleClickRow(row, column))
    return Fail("\"" + std::string(name) + "\" has no cell " + std::to_string(row) + "," + std::to_string(column));
  Pump();
  return true;
}

bool Driver::ResizeGridColumn(std::string_view name, int column, int width, Window* window) {
  Grid* g = Input<Grid>(name, window, "a grid");
  if (g == nullptr) return false;
  // Any refusal from the grid is reported as a missing column.
  if (!g->UserResizeColumn(column, width)) return Fail("\"" + std::string(name) + "\" has no column " + std::to_string(column));
  Pump();
  return true;
}

bool Driver::SelectComboItem(std::string_view name, int index, Window* window) {
  Combo* cb = Input<Combo>(name, window, "a combo box");
  if (cb == nullptr) return false;
  // Any refusal from the combo box is reported as a missing item.
  if (!cb->UserSelect(index)) return Fail("\"" + std::string(name) + "\" has no item " + std::to_string(index));
  Pump();
  return true;
}

bool Driver::ClickTreeNode(std::string_view name, std::string_view path, Window* window) {
  TreeView* t = Input<TreeView>(name, window, "a tree");
  if (t == nullptr) return false;
  // The path is split at '/' and followed from the top level by node text. For example, "a/b"
  // means the node "b" under the top-level node "a".
  TreeNode* node = t->FindPath(SplitList(path, '/'));
  // A missing node and a refused click give the same error.
  if (node == nullptr || !t->UserClickNode(node))
    return Fail("\"" + std::string(name) + "\" has no node \"" + std::string(path) + "\"");
  Pump();
  return true;
}

bool Driver::RightClickTreeNode(std::string_view name, std::string_view path, Window* window) {
  TreeView* t = Input<TreeView>(name, window, "a tree");
  if (t == nullptr) return false;
  TreeNode* node = t->FindPath(SplitList(path, '/'));
  if (node == nullptr || !t->UserRightClickNode(node))
    return Fail("\"" + std::string(name) + "\" has no node \"" + std::string(path) + "\"");
  Pump();
  return true;
}

bool Driver::PressKey(std::string_view name, int virtualKey, Window* window) {
  lastError_.clear();
  // PressKey does not go through Input. Only grids take keys here, and only the window's enabled
  // state is checked; the control's visibility and enabled state are not, and focus does not move.
  Control* c = FindControl(name, window);
  if (c == nullptr) return false;
  auto* grid = dynamic_cast<Grid*>(c);
  if (grid == nullptr) return Fail("\"" + std::string(name) + "\" takes no keys here");
  if (grid->GetWindow() == nullptr || !grid->GetWindow()->IsEnabled())
    return Fail("the window takes no input (a modal window runs)");
  bool taken = grid->UserKey(virtualKey);
  Pump();
  // The pump runs even when the grid ignored the key; a key that was not taken then returns false.
  return taken || Fail("the key changed nothing");
}

bool Driver::KeyDown(int virtualKey, bool ctrl, bool shift, bool alt, Window* window) {
  lastError_.clear();
  if (window == nullptr) window = ActiveWindow();
  if (window == nullptr || !window->IsCreated()) return Fail("no window for the key");
  if (!window->IsEnabled()) return Fail("the window takes no input (a modal window runs)");
  // The modifiers are held in the backend's key state during the dispatch and the pump, so
  // handlers that ask for them see them down.
  if (ctrl) backend_.SetKeyDown(kVkControl, true);
  if (shift) backend_.SetKeyDown(kVkShift, true);
  if (alt) backend_.SetKeyDown(kVkMenu, true);
  backend_.SetKeyDown(virtualKey, true);
  // The key goes to the window as a key-down message with the virtual key in wParam, not to a
  // single control.
  Message m(kMsgKeyDown, static_cast<uint64_t>(virtualKey));
  window->DispatchWindowMessage(m);
  Pump();
  // Keys are released only after the pump, so posted handlers still see them down. All three
  // modifiers are released whether or not they were pressed.
  backend_.SetKeyDown(virtualKey, false);
  backend_.SetKeyDown(kVkControl, false);
  backend_.SetKeyDown(kVkShift, false);
  backend_.SetKeyDown(kVkMenu, false);
  return true;
}

bool Driver::SendWindowMessage(uint32_t id, uint64_t wParam, int64_t lParam, Window* window) {
  if (window == nullptr) window = ActiveWindow();
  if (window == nullptr || !window->IsCreated()) return Fail("no window for the message");
  Message m(id, wParam, lParam);
  // The result is whether the message was consumed. False can therefore mean either no window
  // (with an error) or a message nobody consumed (lastError_ untouched).
  bool consumed = window->DispatchWindowMessage(m);
  Pump();
  return consumed;
}

// ---------------------------------------------------------------------------------
// The loop

size_t Driver::Pump() { return backend_.Pump(*toolkit_); }

bool Driver::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds watchdog) {
  // The deadline is on the steady clock, in real time, not on the toolkit's clock.
  auto deadline = std::chrono::steady_clock::now() + watchdog;
  while (true) {
    Pump();
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Fail("the condition did not come true within the watchdog time");
    // Instead of spinning, it waits for posted work up to the time left, then pumps and tests the
    // condition again.
    toolkit_->WaitForPosted(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

void Driver::AdvanceClock(uint64_t ms) {
  platform::Clock* clock = platform::Current().clock;
  // With no clock port installed, the only trace of the failure is lastError_, since the method
  // returns nothing.
  if (clock == nullptr) {
    Fail("no clock port is installed");
    return;
  }
  auto sleepFor = [clock](uint64_t delta) {
    while (delta > 0) {
      // Sleep takes 32 bits, so long advances go in steps of at most 0x7FFFFFFF ms.
      uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(delta, 0x7FFFFFFF));
      clock->Sleep(step);
      delta -= step;
    }
  };
  uint64_t target = toolkit_->Now() + ms;
  while (true) {
    std::optional<uint64_t> next = toolkit_->NextTimerDue();
    uint64_t now = toolkit_->Now();
    // Timers due at or before the target fire one at a time, in due order, each followed by a
    // pump. For example, with now at 1000, ms 250, and timers at 1100 and 1200, it sleeps 100,
    // fires, sleeps 100, fires, then sleeps 50 to 1250. A timer that is already due fires without
    // a sleep.
    if (!next || *next > target) break;
    if (*next > now) sleepFor(*next - now);
    toolkit_->RunDueTimers();
    Pump();
  }
  uint64_t now = toolkit_->Now();
  // After the last timer, it sleeps the rest of the way to the target, then runs and pumps once
  // more.
  if (target > now) sleepFor(target - now);
  toolkit_->RunDueTimers();
  Pump();
}

// ---------------------------------------------------------------------------------
// Reading

ControlState Driver::Describe(Control& c, int depth) {
  ControlState s;
  // State returns a default ControlState when the name is missing, so found is set only here.
  s.found = true;
  s.name = c.Name();
  s.className = std::string(c.ClassName());
  s.kind = c.Kind();
  s.depth = depth;
  s.text = c.Text();
  s.tooltip = c.Tooltip();
  s.tipValue = c.TipValue();
  s.userData = c.UserData();
  s.tag = c.Tag();
  s.visible = c.IsVisible();
  s.ownVisible = c.OwnVisible();
  s.enabled = c.IsEnabled();
  s.rect = c.GetRect();
  s.overlay = c.IsOverlay();
  // A control counts as focused only when its own window reports it as the focused control.
  s.focused = c.GetWindow() != nullptr && c.GetWindow()->FocusedControl() == &c;
  if (auto* o = dynamic_cast<Option*>(&c)) s.checked = o->IsSelected();
  if (auto* m = dynamic_cast<MenuItem*>(&c)) s.checked = m->IsChecked();
  // The meaning of value and count depends on the control: position and maximum for progress,
  // selection and item count for combo boxes, selected page and child count for tabs, and frame
  // and frame count for animations. Rich edits and trees fill only count; grids give the current
  // row and the data row count.
  if (auto* p = dynamic_cast<Progress*>(&c)) {
    s.value = p->Value();
    s.count = p->Max();
  }
  if (auto* cb = dynamic_cast<Combo*>(&c)) {
    s.value = cb->CurSel();
    s.count = cb->ItemCount();
  }
  if (auto* tab = dynamic_cast<TabLayout*>(&c)) {
    s.value = tab->CurSel();
    s.count = tab->ChildCount();
  }
  if (auto* a = dynamic_cast<AnimPicture*>(&c)) {
    s.value = a->CurrentFrame();
    s.count = static_cast<int>(a->Frames().size());
    s.playing = a->IsPlaying();
  }
  if (auto* r = dynamic_cast<RichEdit*>(&c)) s.count = static_cast<int>(r->LineCount());
  if (auto* g = dynamic_cast<Grid*>(&c)) {
    s.value = g->CurrentRow();
    s.count = g->DataRowCount();
  }
  if (auto* t = dynamic_cast<TreeView*>(&c)) s.count = t->NodeCount();
  return s;
}

std::string Driver::Focused(Window* window) {
  Pump();
  if (window == nullptr) window = ActiveWindow();
  // Gives "" when there is no window or nothing has focus.
  Control* c = window != nullptr ? window->FocusedControl() : nullptr;
  return c != nullptr ? c->Name() : std::string();
}

ControlState Driver::State(std::string_view name, Window* window) {
  Pump();
  Control* c = FindControl(name, window);
  if (c == nullptr) return ControlState{};
  int depth = 0;
  // Depth counts parents, so the window's root control is 0, the same as in AllControls.
  for (Control* p = c->Parent(); p != nullptr; p = p->Parent()) ++depth;
  return Describe(*c, depth);
}

std::vector<TreeNodeState> Driver::ReadTree(std::string_view name, Window* window) {
  Pump();
  std::vector<TreeNodeState> out;
  auto* t = dynamic_cast<TreeView*>(FindControl(name, window));
  // Gives an empty list when the name is missing or the control is not a tree.
  if (t == nullptr) return out;
  for (TreeNode* n : t->AllNodes()) {
    // Nodes come in AllNodes order, depth first, and each carries whether it is the selected node.
    out.push_back(TreeNodeState{n->Id(), n->Depth(), n->Text(), n->Icon(), n->IsExpanded(), n == t->SelectedNode()});
  }
  return out;
}

GridState Driver::ReadGrid(std::string_view name, Window* window) {
  Pump();
  GridState s;
  auto* g = dynamic_cast<Grid*>(FindControl(name, window));
  // found stays false unless the control is a grid.
  if (g == nullptr) return s;
  s.found = true;
  s.isVirtual = g->IsVirtual();
  s.currentRow = g->CurrentRow();
  s.selectedRow = g->SelectedRow();
  for (int c = 0; c < g->ColumnCount(); ++c) s.columns.push_back(g->ColumnAt(c));
  // Data rows are copied 1-based, with one cell for every column, so every row in the snapshot has
  // the same width.
  for (int r = 1; r <= g->DataRowCount(); ++r) {
    Grid::Row row;
    for (int c = 0; c < g->ColumnCount(); ++c) {
      Grid::Cell cell;
      cell.text = g->CellText(r, c);
      cell.color = g->CellColor(r, c);
      cell.checked = g->CellChecked(r, c);
      row.cells.push_back(std::move(cell));
    }
    row.userData = g->RowUserData(r);
    row.tag = g->RowTag(r);
    row.selected = g->IsRowSelected(r);
    row.height = g->RowHeight(r);
    s.rows.push_back(std::move(row));
  }
  return s;
}

std::vector<ControlState> Driver::AllControls(Window* window) {
  Pump();
  std::vector<ControlState> out;
  if (window == nullptr) window = ActiveWindow();
  if (window == nullptr || window->Root() == nullptr) return out;
  // An explicit stack walks the tree in pre-order. Children are pushed last to first so the first
  // child is popped next. For example, with root children A and B, B is pushed, then A; A and its
  // whole subtree come out before B.
  std::vector<std::pair<Control*, int>> stack{{window->Root(), 0}};
  while (!stack.empty()) {
    auto [c, depth] = stack.back();
    stack.pop_back();
    out.push_back(Describe(*c, depth));
    for (int i = c->ChildCount() - 1; i >= 0; --i) stack.emplace_back(c->ChildAt(i), depth + 1);
  }
  return out;
}

std::string Driver::Dump(Window* window) {
  std::string out;
  for (const ControlState& s : AllControls(window)) {
    // Each control gets one line, indented two spaces per level, with its text cut to 60
    // characters.
    out += std::string(static_cast<size_t>(s.depth) * 2, ' ') + "<" + s.className;
    if (!s.name.empty()) out += " name=\"" + s.name + "\"";
    if (!s.text.empty()) out += " text=\"" + s.text.substr(0, 60) + "\"";
    // "hidden" comes from ownVisible, so it marks only controls hidden themselves, not those
    // hidden by a parent.
    if (!s.ownVisible) out += " hidden";
    if (!s.enabled) out += " disabled";
    if (s.checked) out += " checked";
    out += ">\n";
  }
  return out;
}

}  // namespace velmora::ui::headless
