// The headless test driver: owns a toolkit on the calling thread (which becomes the UI
// thread) with the headless backend and an in-memory resource source, and acts as the
// user: clicks named controls, types, picks grid rows, presses keys, pumps messages,
// advances the clock port (firing due timers), answers message boxes and menus, and
// reads what every control shows.
//
// Every input action checks that the control exists, is visible and enabled and its
// window takes input (false and LastError() otherwise), then pumps the queue.
// Controls are looked up by name ignoring case in the given window, by default the
// active one (the innermost modal dialog, else the last shown window).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/grid.h"
#include "ui/headless/headless_backend.h"
#include "ui/resource_source.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"

namespace velmora::ui::headless {

// What one control shows.
struct ControlState {
  bool found = false;
  std::string name;
  std::string className;
  ControlKind kind = ControlKind::Control;
  int depth = 0;  // 0 = the root
  std::string text;
  std::string tooltip;
  std::string tipValue;
  std::string userData;
  int64_t tag = 0;
  bool visible = false;     // own flag and every ancestor's
  bool ownVisible = false;  // own flag
  bool enabled = false;     // own flag and every ancestor's
  bool checked = false;     // option, check box, menu item
  int value = 0;            // progress position; combo / tab current index; anim frame
  int count = 0;            // progress max; combo items; anim frames; rich edit lines; grid rows; tree nodes
  bool playing = false;     // animated picture
  bool focused = false;     // has the window's keyboard focus
  bool overlay = false;     // drawn above every other control of its window
  Rect rect;
};

struct GridState {
  bool found = false;
  bool isVirtual = false;
  int currentRow = -1;
  int selectedRow = -1;
  std::vector<Grid::Column> columns;
  std::vector<Grid::Row> rows;  // data rows; rows[0] is row 1
  std::string Text(int row, int column) const;
  bool Checked(int row, int column) const;
  uint32_t Color(int row, int column) const;
  // Data rows whose cell in `column` is checked.
  std::vector<int> CheckedRows(int column = 0) const;
};

// A tree node as a test reads it, in display order.
struct TreeNodeState {
  uint64_t id = 0;
  int depth = 0;  // top-level nodes are 1
  std::string text;
  std::string icon;
  bool expanded = false;
  bool selected = false;
  bool operator==(const TreeNodeState&) const = default;
};

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  Toolkit& toolkit() { return *toolkit_; }
  HeadlessBackend& backend() { return backend_; }
  MemoryResourceSource& resources() { return *resources_; }
  // Adds a package entry (layout, language file, image).
  void AddResource(std::string_view path, std::string_view content) { resources_->Add(path, content); }

  // Windows.
  Window* ActiveWindow();
  Control* FindControl(std::string_view name, Window* window = nullptr);

  // Input.
  bool Click(std::string_view name, Window* window = nullptr);
  bool Type(std::string_view name, std::string_view text, Window* window = nullptr);
  bool PressReturn(std::string_view name, Window* window = nullptr);
  bool ClickGridRow(std::string_view name, int row, int column = 0, Window* window = nullptr);
  bool RightClickGridRow(std::string_view name, int row, int column = 0, Window* window = nullptr);
  bool DoubleClickGridRow(std::string_view name, int row, int column = 0, Window* window = nullptr);
  bool SelectComboItem(std::string_view name, int index, Window* window = nullptr);
  // The user drags a grid column's edge to `width` layout pixels.
  bool ResizeGridColumn(std::string_view name, int column, int width, Window* window = nullptr);
  // A tree node by the texts from the top level, separated by '/'.
  bool ClickTreeNode(std::string_view name, std::string_view path, Window* window = nullptr);
  bool RightClickTreeNode(std::string_view name, std::string_view path, Window* window = nullptr);
  // A key pressed while the named control has the keyboard (a grid's arrows, Space).
  bool PressKey(std::string_view name, int virtualKey, Window* window = nullptr);
  // A key-down window message with the given modifier keys held.
  bool KeyDown(int virtualKey, bool ctrl = false, bool shift = false, bool alt = false, Window* window = nullptr);
  // Offers a window message as the system would (filter, forms, defaults); returns
  // whether it was consumed.
  bool SendWindowMessage(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0, Window* window = nullptr);

  // The loop.
  size_t Pump();
  // Pumps, waiting for other threads' posts, until `done` or the watchdog (real time)
  // runs out; false on the watchdog.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds watchdog = std::chrono::milliseconds(10000));
  // Advances the clock port (which must be a manual clock: it advances by Sleep)
  // to every due timer in turn, firing it and pumping, then to the end.
  void AdvanceClock(uint64_t ms);

  // Message boxes, menus, modal runs.
  void AnswerNextMessageBox(int answer) { backend_.AnswerNextMessageBox(answer); }
  std::vector<MessageBoxRecord> MessageBoxes() const { return backend_.MessageBoxes(); }
  void AnswerNextMenu(std::string itemName) { backend_.AnswerNextMenu(std::move(itemName)); }
  std::vector<MenuRecord> Menus() const { return backend_.Menus(); }
  void OnNextModal(std::function<void(Window&)> script) { backend_.OnNextModal(std::move(script)); }
  std::vector<std::string> Failures() const { return backend_.Failures(); }

  // What controls show. A missing control gives found=false.
  ControlState State(std::string_view name, Window* window = nullptr);
  GridState ReadGrid(std::string_view name, Window* window = nullptr);
  // A tree's nodes in display order (empty for a missing control).
  std::vector<TreeNodeState> ReadTree(std::string_view name, Window* window = nullptr);
  // The name of the control with the window's keyboard focus ("" for none).
  std::string Focused(Window* window = nullptr);
  // Every control of the window, parents first.
  std::vector<ControlState> AllControls(Window* window = nullptr);
  // One line per control, indented by depth (for test failure messages).
  std::string Dump(Window* window = nullptr);

  const std::string& LastError() const { return lastError_; }

 private:
  template <typename T>
  T* Input(std::string_view name, Window* window, const char* what);
  bool Fail(std::string message);
  static ControlState Describe(Control& c, int depth);

  HeadlessBackend backend_;
  std::unique_ptr<Toolkit> toolkit_;
  std::shared_ptr<MemoryResourceSource> resources_;
  std::string lastError_;
};

}  // namespace velmora::ui::headless
