// The toolkit: resources, control classes, the UI-thread queue and the timers.
#include "ui/toolkit.h"

#include <algorithm>
#include <atomic>

#include "common/text.h"
#include "platform/platform.h"
#include "ui/layout_builder.h"

namespace velmora::ui {

namespace {

// Holds the most recently constructed toolkit. It is atomic so that Current can be read from any
// thread.
std::atomic<Toolkit*> g_current{nullptr};

// Used as the millisecond tick by Now when the platform offers no clock. steady_clock is
// monotonic, so due times computed from it never go backwards.
uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// done and result are set together under the mutex, so the waiter's predicate sees both at once.
// The notification is sent after the lock is released.
void Toolkit::SendSlot::Complete(int64_t r) {
  {
    std::lock_guard lock(mutex);
    done = true;
    result = r;
  }
  cv.notify_all();
}

// The constructing thread is recorded as the UI thread, and this toolkit becomes Current.
Toolkit::Toolkit(Backend& backend) : backend_(backend), uiThread_(std::this_thread::get_id()) {
  g_current.store(this);
}

Toolkit::~Toolkit() {
  // Windows still alive lose their native side; their objects belong to the program.
  for (Window* w : Windows()) w->DestroyImpl(false);
  // Under the queue lock, closing_ and quit_ are set, so Enqueue refuses anything new, and the
  // pending items are swapped out to be settled without the lock.
  std::deque<Item> rest;
  {
    std::lock_guard lock(queueMutex_);
    closing_ = true;
    quit_ = true;
    rest.swap(queue_);
  }
  // Every pending Send or cross-thread MessageBox waiter is released with 0. Owned payloads are
  // freed when rest is destroyed.
  for (Item& item : rest) {
    if (item.send) item.send->Complete(0);
  }
  queueCv_.notify_all();
  Toolkit* self = this;
  // Clears the global only while it still points here, so a newer toolkit stays current.
  g_current.compare_exchange_strong(self, nullptr);
}

Toolkit* Toolkit::Current() { return g_current.load(); }

// ---------------------------------------------------------------------------------
// Resources

void Toolkit::SetResourceSource(std::shared_ptr<ResourceSource> source) { resources_ = std::move(source); }

bool Toolkit::ReadResource(std::string_view path, std::vector<uint8_t>& out) {
  // No source, or a path that normalises to nothing (such as "/" or "./"), reads nothing.
  if (!resources_) return false;
  std::string normal = NormaliseResourcePath(path);
  if (normal.empty()) return false;
  return resources_->Read(normal, out);
}

bool Toolkit::MeasureImage(std::string_view path, Size& out) {
  std::vector<uint8_t> bytes;
  if (!ReadResource(path, bytes)) return false;
  // The backend gets the path as the caller spelled it, together with the bytes.
  return backend_.MeasureImage(std::string(path), bytes, out);
}

// The extension is replaced only when the last dot lies after the last slash. For example, folder
// "Lang\\English" and name "forms/main.xml" give "Lang\\English\\forms/main.lng", while
// "dir.v2/main" stays unchanged. An empty folder yields the name alone.
std::string Toolkit::LanguageFilePath(std::string_view layoutName) const {
  std::string name(layoutName);
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name = name.substr(0, dot) + ".lng";
  std::string path = languageFolder_;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

// ---------------------------------------------------------------------------------
// Control classes

void Toolkit::RegisterControlClass(std::string_view className, ControlCreator creator) {
  // Registering a name again, in any letter case, replaces the earlier creator.
  classes_[text::ToUpper(className)] = std::move(creator);
}

bool Toolkit::IsControlClassRegistered(std::string_view className) const {
  return classes_.count(text::ToUpper(className)) != 0;
}

// The plain element name is tried first, then "C" + name + "UI". A key with an empty creator, or a
// creator that returns null, falls through to the next key.
std::unique_ptr<Control> Toolkit::CreateRegisteredControl(std::string_view elementName) const {
  for (const std::string& key :
       {text::ToUpper(elementName), text::ToUpper("C" + std::string(elementName) + "UI")}) {
    auto it = classes_.find(key);
    if (it != classes_.end() && it->second) {
      if (std::unique_ptr<Control> c = it->second()) return c;
    }
  }
  return nullptr;
}

void Toolkit::MapMessageToNotify(uint32_t messageId, std::string_view notifyName) {
  // A later mapping for the same message id replaces the earlier name.
  messageNotifies_[messageId] = std::string(notifyName);
}

const std::string* Toolkit::NotifyNameFor(uint32_t messageId) const {
  auto it = messageNotifies_.find(messageId);
  return it == messageNotifies_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------
// Windows

WindowHandle Toolkit::RegisterWindow(Window* window) {
  std::lock_guard lock(windowsMutex_);
  // Handles come from a counter that starts at 1 and increases with each registration, so 0 never
  // names a registered window.
  WindowHandle h = nextHandle_++;
  windows_[h] = window;
  return h;
}

void Toolkit::UnregisterWindow(WindowHandle handle) {
  std::lock_guard lock(windowsMutex_);
  windows_.erase(handle);
}

bool Toolkit::IsWindow(WindowHandle handle) const {
  std::lock_guard lock(windowsMutex_);
  return windows_.count(handle) != 0;
}

Window* Toolkit::FromHandle(WindowHandle handle) const {
  std::lock_guard lock(windowsMutex_);
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<Window*> Toolkit::Windows() const {
  std::lock_guard lock(windowsMutex_);
  std::vector<Window*> out;
  // Copies the pointers under the lock, so callers may iterate while windows come and go. The map
  // order is handle order, which is creation order.
  for (const auto& [h, w] : windows_) out.push_back(w);
  return out;
}

// ---------------------------------------------------------------------------------
// The queue

bool Toolkit::Enqueue(Item item) {
  // The target is checked before the queue lock is taken. On refusal the item is destroyed here,
  // freeing any owned payload. A window may still vanish after this check; DispatchItem copes with
  // that.
  if (!IsWindow(item.target)) return false;  // the item, and its payload, go here
  {
    std::lock_guard lock(queueMutex_);
    // Once the destructor has set closing_, nothing more is queued.
    if (closing_) return false;
    queue_.push_back(std::move(item));
  }
  // queueCv_ releases WaitForPosted, and backend_.Wake signals the backend; both are needed
  // because either side may be waiting.
  queueCv_.notify_all();
  backend_.Wake();
  return true;
}

bool Toolkit::Post(WindowHandle target, Message message) {
  Item item;
  item.kind = Item::Kind::Message;
  item.target = target;
  item.message = std::move(message);
  return Enqueue(std::move(item));
}

int64_t Toolkit::Send(WindowHandle target, Message message) {
  // On the UI thread the message is dispatched directly. Queueing it and waiting there would block
  // the very thread that must handle it.
  if (IsUiThread()) {
    Window* w = FromHandle(target);
    if (w == nullptr) return 0;
    w->DispatchWindowMessage(message);
    return message.result;
  }
  // The slot is shared, so it outlives this call's stack frame on the dispatching side. The caller
  // gets 0 when the item is refused, when the window is gone at dispatch, or when the toolkit is
  // destroyed first.
  auto slot = std::make_shared<SendSlot>();
  Item item;
  item.kind = Item::Kind::Message;
  item.target = target;
  item.message = std::move(message);
  item.send = slot;
  if (!Enqueue(std::move(item))) return 0;
  std::unique_lock lock(slot->mutex);
  slot->cv.wait(lock, [&] { return slot->done; });
  return slot->result;
}

bool Toolkit::PostTask(WindowHandle target, std::function<void(Window&)> task) {
  Item item;
  item.kind = Item::Kind::Task;
  item.target = target;
  item.task = std::move(task);
  return Enqueue(std::move(item));
}

// Only the flag and the code change; the queue is left intact, and both WaitForPosted and the
// backend are woken.
void Toolkit::PostQuit(int exitCode) {
  {
    std::lock_guard lock(queueMutex_);
    quit_ = true;
    exitCode_ = exitCode;
  }
  queueCv_.notify_all();
  backend_.Wake();
}

bool Toolkit::QuitRequested() const {
  std::lock_guard lock(queueMutex_);
  return quit_;
}

int Toolkit::ExitCode() const {
  std::lock_guard lock(queueMutex_);
  return exitCode_;
}

void Toolkit::ResetQuit() {
  std::lock_guard lock(queueMutex_);
  // Once the toolkit is closing, the quit flag stays set. The exit code is cleared either way.
  if (!closing_) quit_ = false;
  exitCode_ = 0;
}

// Each item is popped under the lock but dispatched outside it, so handlers may Post or Send.
// Items they queue during this call are also handled, up to maxItems.
size_t Toolkit::DispatchPosted(size_t maxItems) {
  size_t n = 0;
  while (n < maxItems) {
    Item item;
    {
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) break;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    DispatchItem(item);
    ++n;
  }
  return n;
}

void Toolkit::DispatchItem(Item& item) {
  Window* w = FromHandle(item.target);
  // A window gone since queueing drops the item, but a waiting sender is still released with 0.
  if (w == nullptr) {
    if (item.send) item.send->Complete(0);
    return;
  }
  switch (item.kind) {
    case Item::Kind::Message:
      w->DispatchWindowMessage(item.message);
      if (item.send) item.send->Complete(item.message.result);
      break;
    case Item::Kind::Task:
      if (item.task) item.task(*w);
      if (item.send) item.send->Complete(0);
      break;
    case Item::Kind::Notify: {
      // The sender is found by control id at dispatch time; a control removed meanwhile drops the
      // notification.
      Control* sender = w->FindControlById(item.sender);
      if (sender == nullptr) break;
      Notify n;
      n.kind = item.notifyKind;
      n.sender = sender;
      n.window = w;
      n.wParam = item.message.wParam;
      n.lParam = item.message.lParam;
      w->SendNotify(n);
      break;
    }
  }
}

bool Toolkit::HasPosted() const {
  std::lock_guard lock(queueMutex_);
  return !queue_.empty();
}

bool Toolkit::WaitForPosted(std::chrono::milliseconds timeout) {
  std::unique_lock lock(queueMutex_);
  // Wakes on a queued item, a quit request or the timeout. The result reports only whether items
  // are waiting, so a quit with an empty queue returns false.
  queueCv_.wait_for(lock, timeout, [&] { return !queue_.empty() || quit_; });
  return !queue_.empty();
}

// ---------------------------------------------------------------------------------
// Timers

uint64_t Toolkit::Now() const {
  platform::Clock* clock = platform::Current().clock;
  // Uses the platform clock's tick when one is set, else SteadyMs.
  return clock != nullptr ? clock->TickMs() : SteadyMs();
}

bool Toolkit::SetTimer(WindowHandle window, ControlId control, uint32_t id, uint32_t elapseMs, bool internal) {
  // A zero period becomes 1 ms, so a fired timer is always due strictly later. A timer with the
  // same window, control, id and internal flag is restarted with the new period rather than
  // duplicated. A new timer gets the next seq, which breaks ties in RunDueTimers.
  uint32_t period = std::max<uint32_t>(1, elapseMs);
  uint64_t due = Now() + period;
  bool found = false;
  for (Timer& t : timers_) {
    if (t.window == window && t.control == control && t.id == id && t.internal == internal) {
      t.period = period;
      t.due = due;
      found = true;
      break;
    }
  }
  if (!found) timers_.push_back(Timer{window, control, id, internal, period, due, ++timerSeq_});
  TimersChanged();
  return true;
}

bool Toolkit::KillTimer(WindowHandle window, ControlId control, uint32_t id, bool internal) {
  size_t before = timers_.size();
  std::erase_if(timers_, [&](const Timer& t) {
    return t.window == window && t.control == control && t.id == id && t.internal == internal;
  });
  bool killed = timers_.size() != before;
  if (killed) TimersChanged();
  return killed;
}

void Toolkit::KillTimers(WindowHandle window, ControlId control) {
  size_t before = timers_.size();
  // Control 0 removes every timer of the window, internal ones included.
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window && (control == 0 || t.control == control); });
  if (timers_.size() != before) TimersChanged();
}

std::optional<uint64_t> Toolkit::NextTimerDue() const {
  std::optional<uint64_t> next;
  for (const Timer& t : timers_) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

size_t Toolkit::RunDueTimers() {
  uint64_t now = Now();
  size_t fired = 0;
  while (true) {
    Timer* due = nullptr;
    for (Timer& t : timers_) {
      // Picks the earliest due timer, and on equal due times the lower seq, which is the older
      // timer. For example, at now 1000 with seq 1 and seq 2 both due at 990 and period 50, seq 1
      // fires first, then seq 2, and both become due at 1050.
      if (t.due <= now && (due == nullptr || t.due < due->due || (t.due == due->due && t.seq < due->seq))) due = &t;
    }
    if (due == nullptr) break;
    // Rescheduling before firing means the timer is no longer due within this call, and a handler
    // that resets or kills it acts on the updated entry.
    due->due = now + due->period;  // fires once per pass; the next one a period from now
    // A copy is taken because a handler may set or kill timers, which can move or erase elements
    // of timers_ and leave the pointer dangling.
    Timer t = *due;
    Window* w = FromHandle(t.window);
    Control* c = w != nullptr ? w->FindControlById(t.control) : nullptr;
    // A timer whose window or control is gone is removed and is not counted as fired.
    if (c == nullptr) {
      KillTimer(t.window, t.control, t.id, t.internal);
      continue;
    }
    ++fired;
    if (t.internal) {
      c->OnInternalTimer(t.id);
    } else {
      Notify n;
      n.kind = NotifyKind::Timer;
      n.sender = c;
      n.window = w;
      n.wParam = t.id;
      w->SendNotify(n);
    }
  }
  // The backend is told the next due time even when nothing fired.
  TimersChanged();
  return fired;
}

void Toolkit::TimersChanged() { backend_.TimersChanged(NextTimerDue()); }

// ---------------------------------------------------------------------------------
// Boxes, menus, loop, warnings

int Toolkit::MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) {
  // On the UI thread the box goes straight to the backend. Elsewhere it goes through the handle
  // overload, which runs it on the UI thread.
  if (IsUiThread()) return backend_.MessageBox(owner, text, caption, flags);
  return MessageBox(owner != nullptr ? owner->Handle() : 0, text, caption, flags);
}

int Toolkit::MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags) {
  // Without an owner, even off the UI thread, the backend is called directly on the calling
  // thread, with no window.
  if (IsUiThread() || owner == 0) {
    Window* w = IsUiThread() ? FromHandle(owner) : nullptr;
    return backend_.MessageBox(w, text, caption, flags);
  }
  // Off the UI thread: the box runs there, owned by its window; this thread waits.
  struct Answer {
    bool shown = false;
    int id = 0;
  };
  // answer is shared with the task, so the result survives whichever side finishes first. shown
  // distinguishes a real answer from a box that never ran.
  auto answer = std::make_shared<Answer>();
  auto slot = std::make_shared<SendSlot>();
  Item item;
  item.kind = Item::Kind::Task;
  item.target = owner;
  item.send = slot;
  item.task = [this, answer, text, caption, flags](Window& w) {
    answer->id = backend_.MessageBox(&w, text, caption, flags);
    answer->shown = true;
  };
  if (Enqueue(std::move(item))) {
    std::unique_lock lock(slot->mutex);
    slot->cv.wait(lock, [&] { return slot->done; });
  }
  // Not shown means the item was refused, the window was gone at dispatch, or the destructor
  // released the wait.
  if (answer->shown) return answer->id;
  {
    std::lock_guard lock(queueMutex_);
    if (closing_) return 0;  // the toolkit ends: no box any more
  }
  // The owner went away first: the text still reaches the user.
  return backend_.MessageBox(nullptr, text, caption, flags);
}

platform::NativeWindow Toolkit::NativeHandle(const Window& window) const { return backend_.NativeHandle(window); }

std::string Toolkit::PopupMenu(Window& owner, std::string_view layoutFile, Point screenPoint) {
  LayoutBuilder builder(*this, nullptr);
  std::string error;
  std::unique_ptr<Control> root = builder.BuildFile(layoutFile, false, error);
  // A build failure, or a root that is not a Menu, is recorded through Warn and yields an empty
  // name.
  if (!root) {
    Warn(error);
    return "";
  }
  auto* menu = dynamic_cast<Menu*>(root.get());
  if (menu == nullptr) {
    Warn(std::string(layoutFile) + ": a menu layout has a <Menu> root");
    return "";
  }
  MenuItem* chosen = backend_.TrackPopupMenu(owner, *menu, screenPoint);
  // The owner may have been destroyed while the menu was tracking, and then no notification is
  // sent. The name is copied before the notification and returned however it was handled.
  if (chosen == nullptr || !owner.IsCreated()) return "";
  std::string name = chosen->Name();
  Notify n;
  n.kind = NotifyKind::MenuCommand;
  n.sender = chosen;
  n.window = &owner;
  owner.SendNotify(n);
  return name;
}

int Toolkit::Run() { return backend_.RunMessageLoop(*this); }

void Toolkit::BeginBusy() {
  // Only the changes from 0 to 1 and from 1 to 0 reach the backend, and an EndBusy without a
  // matching BeginBusy is ignored. For example, Begin, Begin, End leaves busy_ at 1 and the cursor
  // still busy.
  if (busy_++ == 0) backend_.BusyChanged(true);
}

void Toolkit::EndBusy() {
  if (busy_ == 0) return;
  if (--busy_ == 0) backend_.BusyChanged(false);
}

void Toolkit::Warn(std::string warning) {
  // Warnings have their own mutex, so any thread may add one. Warnings() returns a copy taken
  // under that lock.
  std::lock_guard lock(warningsMutex_);
  warnings_.push_back(std::move(warning));
}

std::vector<std::string> Toolkit::Warnings() const {
  std::lock_guard lock(warningsMutex_);
  return warnings_;
}

}  // namespace velmora::ui
