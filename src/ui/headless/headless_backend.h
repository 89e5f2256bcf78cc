// The headless backend: realises nothing, needs no display. It keeps what a test
// must see (the active window, message boxes, menus, modal runs) and answers message
// boxes and menus from answers the test queued. Driver (driver.h) is the test's API.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/window.h"

namespace velmora::ui::headless {

struct MessageBoxRecord {
  WindowHandle owner = 0;
  std::string text;
  std::string caption;
  uint32_t flags = 0;
  int answer = 0;
  bool answered = false;  // false: nobody answered, the default button was taken
  bool onUiThread = true;
};

struct MenuRecord {
  WindowHandle owner = 0;
  std::string menuName;
  std::vector<std::string> items;  // names of every item, depth first
  std::string chosen;              // "" when dismissed
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // Backend.
  bool CreateNativeWindow(Window& window, Window* owner, std::string& error) override;
  void DestroyNativeWindow(Window& window) override;
  void ShowNativeWindow(Window& window, ShowCommand command) override;
  void EnableNativeWindow(Window& window, bool enable) override;
  void WindowChanged(Window& window) override;
  void CenterNativeWindow(Window& window) override;
  void ControlAdded(Control& control) override;
  void ControlRemoving(Control& control) override;
  void ControlChanged(Control& control, const Change& change) override;
  void LayoutChanged(Window& window) override;
  void LayoutInvalidated(Window& window) override;
  int RunMessageLoop(Toolkit& toolkit) override;
  void RunModalLoop(Window& dialog) override;
  void Wake() override;
  void TimersChanged(std::optional<uint64_t> nextDueTick) override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) override;
  // Headless windows have no system handle: the toolkit's handle stands for it.
  platform::NativeWindow NativeHandle(const Window& window) const override;
  MenuItem* TrackPopupMenu(Window& owner, Menu& menu, Point screenPoint) override;
  bool IsKeyDown(int virtualKey) override;
  void BusyChanged(bool busy) override { busyChanges_.push_back(busy); }

  // The loop: posted items, then a paint pass (layouts, virtual grid rows), until
  // nothing is left. Returns how many items and draws ran.
  size_t Pump(Toolkit& toolkit);

  // Answers (any thread).
  void AnswerNextMessageBox(int answer);
  void SetMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler);
  std::vector<MessageBoxRecord> MessageBoxes() const;
  void AnswerNextMenu(std::string itemName);
  std::vector<MenuRecord> Menus() const;
  // Runs inside the next modal loop once its window is initialised and idle.
  void OnNextModal(std::function<void(Window&)> script);
  // Problems a test should see (a modal run that got no input, ...).
  std::vector<std::string> Failures() const;

  // The innermost running modal window, else the last shown one still alive.
  Window* ActiveWindow(Toolkit& toolkit) const;
  std::vector<Window*> ModalStack() const { return modalStack_; }

  // Keys held down (the driver sets them around a key message).
  void SetKeyDown(int virtualKey, bool down);
  // How many data rows of a virtual grid a paint draws (0: all).
  void SetVisibleGridRows(int rows) { visibleGridRows_ = rows; }
  // Real time a modal or message loop waits for another thread before giving up.
  void SetWatchdog(std::chrono::milliseconds watchdog) { watchdog_ = watchdog; }
  std::chrono::milliseconds Watchdog() const { return watchdog_; }
  // The next CreateNativeWindow fails (to test the core's clean-up).
  void FailNextCreate(std::string error) { failNextCreate_ = std::move(error); }
  // The busy cursor's changes in turn (true: shown, false: gone).
  const std::vector<bool>& BusyChanges() const { return busyChanges_; }
  // Whether the window was realised with a see-through background (the layout's
  // `transparent`); false for a window not realised.
  bool RealisedTransparent(WindowHandle window) const { return transparent_.count(window) != 0; }
  // How many changes the core reported (for tests that check a mirror stays fed).
  size_t ChangeCount() const { return changes_; }
  std::optional<uint64_t> NextTimerDue() const { return nextDue_; }

 private:
  size_t Paint(Toolkit& toolkit);
  static int DefaultAnswer(uint32_t flags);

  mutable std::mutex mutex_;  // boxes, menus, failures (any thread)
  std::deque<int> boxAnswers_;
  std::function<int(const MessageBoxRecord&)> boxHandler_;
  std::vector<MessageBoxRecord> boxes_;
  std::deque<std::string> menuAnswers_;
  std::vector<MenuRecord> menus_;
  std::vector<std::string> failures_;

  std::deque<std::function<void(Window&)>> modalScripts_;
  std::vector<Window*> modalStack_;
  WindowHandle lastShown_ = 0;
  std::set<int> keysDown_;
  int visibleGridRows_ = 0;
  std::chrono::milliseconds watchdog_{5000};
  std::string failNextCreate_;
  size_t changes_ = 0;
  std::vector<bool> busyChanges_;
  std::set<WindowHandle> transparent_;
  std::optional<uint64_t> nextDue_;
};

}  // namespace velmora::ui::headless
