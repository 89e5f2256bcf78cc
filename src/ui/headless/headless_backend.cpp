/*
 * Implements the backend for tests that need no display: it realises no windows and only keeps
 * what a test reads back, namely the transparent windows by handle, the last shown window, a
 * change counter, the next timer tick, key states and busy changes. Pump alternates dispatching
 * posted items with a paint pass until a round does nothing; the message and modal loops are built
 * on it and fall back on real-time waits bounded by the watchdog. Message boxes and popup menus
 * take answers from queues a test fills from any thread under mutex_, and every box and menu is
 * recorded. Anything that would otherwise hang, such as an endless queue or a loop that hears
 * nothing, goes into failures_ instead.
 */
#include "ui/headless/headless_backend.h"

#include <thread>

#include "ui/controls/grid.h"
#include "ui/toolkit.h"

namespace velmora::ui::headless {

namespace {
// Counts rounds, not items: one round dispatches everything posted and then paints, and Pump stops
// early at the first round that does no work.
constexpr int kMaxPumpRounds = 100000;  // a handler that posts to itself forever ends here
}

HeadlessBackend::HeadlessBackend() = default;

// FailNextCreate makes only the next create fail: the message is moved out and cleared explicitly,
// because a moved-from string is not guaranteed to be empty. The owner is ignored, and
// transparency is recorded so that RealisedTransparent can answer for this handle.
bool HeadlessBackend::CreateNativeWindow(Window& window, Window*, std::string& error) {
  if (!failNextCreate_.empty()) {
    error = std::move(failNextCreate_);
    failNextCreate_.clear();
    return false;
  }
  if (window.HasTransparentBackground()) transparent_.insert(window.Handle());
  return true;
}

// Resetting lastShown_ makes ActiveWindow fall back to the toolkit's window list instead of a
// handle that no longer resolves.
void HeadlessBackend::DestroyNativeWindow(Window& window) {
  transparent_.erase(window.Handle());
  if (lastShown_ == window.Handle()) lastShown_ = 0;
}

// Hiding or minimising does not restore the window shown before; lastShown_ only moves forward to
// the most recent shown window.
void HeadlessBackend::ShowNativeWindow(Window& window, ShowCommand command) {
  if (command != ShowCommand::Hide && command != ShowCommand::Minimize) lastShown_ = window.Handle();
}

void HeadlessBackend::EnableNativeWindow(Window&, bool) {}
void HeadlessBackend::WindowChanged(Window&) {}
void HeadlessBackend::CenterNativeWindow(Window&) {}
// Only the number of notifications is kept, which is what ChangeCount reports.
void HeadlessBackend::ControlAdded(Control&) { ++changes_; }
void HeadlessBackend::ControlRemoving(Control&) { ++changes_; }
void HeadlessBackend::ControlChanged(Control&, const Change&) { ++changes_; }
void HeadlessBackend::LayoutChanged(Window&) {}
void HeadlessBackend::LayoutInvalidated(Window&) {}
void HeadlessBackend::Wake() {}
// Only stored for NextTimerDue; nothing fires here, because timers run when the driver advances
// the clock.
void HeadlessBackend::TimersChanged(std::optional<uint64_t> nextDueTick) { nextDue_ = nextDueTick; }

// Paint lays out dirty windows even when they are hidden, since that check comes before the shown
// check. It then collects grids that need drawing, walking depth first and skipping any subtree
// whose own flag is hidden. Grids are kept as ids and looked up again before each draw, so a grid
// removed by an earlier draw is skipped and nothing stale is used.
size_t HeadlessBackend::Paint(Toolkit& toolkit) {
  size_t drawn = 0;
  for (Window* w : toolkit.Windows()) {
    if (w->IsLayoutDirty()) w->UpdateLayout();
    if (!w->IsShown() || w->Root() == nullptr) continue;
    WindowHandle h = w->Handle();
    std::vector<ControlId> grids;
    std::vector<Control*> stack{w->Root()};
    while (!stack.empty()) {
      Control* c = stack.back();
      stack.pop_back();
      if (!c->OwnVisible()) continue;
      // Only grids that report NeedsDraw are collected; other controls have nothing to draw
      // headless.
      if (auto* g = dynamic_cast<Grid*>(c); g != nullptr && g->NeedsDraw()) grids.push_back(g->Id());
      for (int i = 0; i < c->ChildCount(); ++i) stack.push_back(c->ChildAt(i));
    }
    for (ControlId id : grids) {
      // If an earlier draw destroyed the window, its handle no longer maps to it, so the remaining
      // grids are dropped.
      if (toolkit.FromHandle(h) != w) break;
      auto* g = dynamic_cast<Grid*>(w->FindControlById(id));
      if (g == nullptr || !g->NeedsDraw() || !g->IsVisible()) continue;
      int last = g->DataRowCount();
      // Emulates a viewport: with 500 data rows and visibleGridRows_ of 20 this calls Draw(1, 20);
      // with 0 it calls Draw(1, 500).
      if (visibleGridRows_ > 0 && last > visibleGridRows_) last = visibleGridRows_;
      g->Draw(1, last);
      ++drawn;
    }
  }
  return drawn;
}

// Returns the total of items dispatched and grids drawn over all rounds.
size_t HeadlessBackend::Pump(Toolkit& toolkit) {
  size_t total = 0;
  for (int round = 0; round < kMaxPumpRounds; ++round) {
    size_t n = toolkit.DispatchPosted();
    n += Paint(toolkit);
    total += n;
    // Draws count as work, so a draw that posts new items gets one more round to dispatch them.
    if (n == 0) return total;
  }
  std::lock_guard lock(mutex_);
  failures_.push_back("the message queue never ran empty (a handler keeps posting)");
  return total;
}

// Quits only once the queue is empty, so items posted before the quit request still run. A
// watchdog timeout without a quit request records a failure and returns -1 instead of blocking the
// test forever.
int HeadlessBackend::RunMessageLoop(Toolkit& toolkit) {
  while (true) {
    Pump(toolkit);
    if (toolkit.QuitRequested() && !toolkit.HasPosted()) return toolkit.ExitCode();
    if (!toolkit.WaitForPosted(watchdog_) && !toolkit.QuitRequested()) {
      std::lock_guard lock(mutex_);
      failures_.push_back("the message loop got no input within the watchdog time");
      return -1;
    }
  }
}

// Each modal run takes the oldest script queued by OnNextModal, if there is one. Pushing the
// dialog onto modalStack_ is what makes ActiveWindow return it while it runs. alive compares the
// handle's window with the dialog's address, so a destroyed dialog ends the loop without being
// dereferenced.
void HeadlessBackend::RunModalLoop(Window& dialog) {
  Toolkit& toolkit = *dialog.GetToolkit();
  WindowHandle h = dialog.Handle();
  std::function<void(Window&)> script;
  if (!modalScripts_.empty()) {
    script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
  }
  modalStack_.push_back(&dialog);
  auto alive = [&] { return toolkit.FromHandle(h) == &dialog; };
  while (alive() && !dialog.IsModalEnded() && !toolkit.QuitRequested()) {
    // The script waits until the queue is idle, so the dialog's initialisation has fully run
    // before the test acts on it.
    if (Pump(toolkit) > 0) continue;
    if (!alive() || dialog.IsModalEnded()) break;
    if (script) {
      // Cleared before the call so the script runs at most once per modal run; whatever it posts
      // is pumped on the next turn of the loop.
      auto run = std::move(script);
      script = nullptr;
      run(dialog);
      continue;
    }
    // Waits in real time for another thread's post; a quit request also keeps the loop going, so
    // the while condition can end it.
    if (toolkit.WaitForPosted(watchdog_) || toolkit.QuitRequested()) continue;
    if (!alive() || dialog.IsModalEnded()) break;
    {
      std::lock_guard lock(mutex_);
      failures_.push_back("the modal window \"" + dialog.LayoutFile() + "\" got no input within the watchdog time");
    }
    // Ends the dialog with -1 after the watchdog runs out, so the caller of the modal run gets
    // control back.
    dialog.EndModal(-1);
  }
  // Pops only when the dialog is on top, leaving the stack alone if it was already changed
  // underneath.
  if (!modalStack_.empty() && modalStack_.back() == &dialog) modalStack_.pop_back();
}

// The low four bits pick the row and bits 8 to 11 pick the column. A type above 6 falls back to
// row 0, and a default past column 2 or on an empty slot falls back to the first button. For
// example, flags 0x104 give row 4 {6,7,0} and column 1, so the answer is 7; flags 0x201 give row 1
// {1,2,0} and column 2, which is 0, so the answer becomes 1.
int HeadlessBackend::DefaultAnswer(uint32_t flags) {
  // The buttons of each box type in order, and the default button's position.
  static const int kButtons[][3] = {
      {1, 0, 0},  // MB_OK
      {1, 2, 0},  // MB_OKCANCEL
      {3, 4, 5},  // MB_ABORTRETRYIGNORE
      {6, 7, 2},  // MB_YESNOCANCEL
      {6, 7, 0},  // MB_YESNO
      {4, 2, 0},  // MB_RETRYCANCEL
      {2, 10, 11},  // MB_CANCELTRYCONTINUE
  };
  uint32_t type = flags & 0xF;
  if (type > 6) type = 0;
  uint32_t def = (flags >> 8) & 0xF;  // MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200
  if (def > 2 || kButtons[type][def] == 0) def = 0;
  return kButtons[type][def];
}

platform::NativeWindow HeadlessBackend::NativeHandle(const Window& window) const { return window.Handle(); }

// Answers in order of precedence: a queued answer, then the handler, then the default button. The
// handler is copied under the lock but called outside it, because std::mutex is not recursive and
// a handler that queues answers or reads records would otherwise deadlock.
int HeadlessBackend::MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) {
  MessageBoxRecord rec;
  rec.owner = owner != nullptr ? owner->Handle() : 0;
  rec.text = text;
  rec.caption = caption;
  rec.flags = flags;
  Toolkit* tk = Toolkit::Current();
  rec.onUiThread = tk != nullptr && tk->IsUiThread();
  std::function<int(const MessageBoxRecord&)> handler;
  {
    std::lock_guard lock(mutex_);
    if (!boxAnswers_.empty()) {
      rec.answer = boxAnswers_.front();
      rec.answered = true;
      boxAnswers_.pop_front();
    } else {
      handler = boxHandler_;
    }
  }
  if (!rec.answered && handler) {
    rec.answer = handler(rec);
    rec.answered = true;
  }
  // A box that nobody answered keeps answered=false, which is how a test sees that the default
  // button was taken.
  if (!rec.answered) rec.answer = DefaultAnswer(flags);
  std::lock_guard lock(mutex_);
  boxes_.push_back(rec);
  return rec.answer;
}

// Item names are listed depth first in document order, with children pushed in reverse so the
// first child pops first: a menu with A (holding A1) and B gives A, A1, B. If no answer is queued
// the menu is dismissed without a failure. A queued name that matches no MenuItem, or matches a
// disabled item or a separator, also dismisses the menu but records a failure.
MenuItem* HeadlessBackend::TrackPopupMenu(Window& owner, Menu& menu, Point) {
  MenuRecord rec;
  rec.owner = owner.Handle();
  rec.menuName = menu.Name();
  std::vector<Control*> stack{&menu};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (c != &menu) rec.items.push_back(c->Name());
    for (int i = c->ChildCount() - 1; i >= 0; --i) stack.push_back(c->ChildAt(i));
  }
  std::string answer;
  {
    std::lock_guard lock(mutex_);
    if (!menuAnswers_.empty()) {
      answer = std::move(menuAnswers_.front());
      menuAnswers_.pop_front();
    }
  }
  MenuItem* chosen = nullptr;
  if (!answer.empty()) {
    chosen = dynamic_cast<MenuItem*>(menu.FindSubControl(answer));
    if (chosen != nullptr && (!chosen->IsEnabled() || chosen->IsSeparator())) chosen = nullptr;
  }
  rec.chosen = chosen != nullptr ? chosen->Name() : "";
  std::lock_guard lock(mutex_);
  if (!answer.empty() && chosen == nullptr)
    failures_.push_back("the menu \"" + rec.menuName + "\" has no enabled item \"" + answer + "\"");
  menus_.push_back(std::move(rec));
  return chosen;
}

// Reports only keys the driver set with SetKeyDown.
bool HeadlessBackend::IsKeyDown(int virtualKey) { return keysDown_.count(virtualKey) != 0; }

void HeadlessBackend::SetKeyDown(int virtualKey, bool down) {
  if (down) keysDown_.insert(virtualKey);
  else keysDown_.erase(virtualKey);
}

void HeadlessBackend::AnswerNextMessageBox(int answer) {
  std::lock_guard lock(mutex_);
  boxAnswers_.push_back(answer);
}

void HeadlessBackend::SetMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
  std::lock_guard lock(mutex_);
  boxHandler_ = std::move(handler);
}

std::vector<MessageBoxRecord> HeadlessBackend::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

void HeadlessBackend::AnswerNextMenu(std::string itemName) {
  std::lock_guard lock(mutex_);
  menuAnswers_.push_back(std::move(itemName));
}

std::vector<MenuRecord> HeadlessBackend::Menus() const {
  std::lock_guard lock(mutex_);
  return menus_;
}

void HeadlessBackend::OnNextModal(std::function<void(Window&)> script) { modalScripts_.push_back(std::move(script)); }

std::vector<std::string> HeadlessBackend::Failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

// A modal dialog that is no longer created is passed over for the next one out. After the modal
// stack come the last shown window, if its handle still resolves, then the newest window in the
// toolkit's list, then nullptr when there are none.
Window* HeadlessBackend::ActiveWindow(Toolkit& toolkit) const {
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
    if ((*it)->IsCreated()) return *it;
  }
  if (Window* w = toolkit.FromHandle(lastShown_)) return w;
  std::vector<Window*> all = toolkit.Windows();
  return all.empty() ? nullptr : all.back();
}

}  // namespace velmora::ui::headless
