// The toolkit: one per UI thread (one per process in the program). It owns the
// resource source, the control factory's registered classes, the language folder,
// the registry of windows, the UI-thread message queue and the timers, and it talks
// to the backend.
//
// Threads: the thread that constructs the Toolkit is the UI thread. Post, Send,
// PostTask, PostQuit, IsWindow and MessageBox may be called from any thread;
// everything else belongs to the UI thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ui/backend.h"
#include "ui/message.h"
#include "ui/resource_source.h"
#include "ui/window.h"

namespace velmora::ui {

class Toolkit {
 public:
  explicit Toolkit(Backend& backend);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // The toolkit of the process (the last constructed one still alive), or nullptr.
  static Toolkit* Current();
  Backend& GetBackend() { return backend_; }

  // Resources: layouts, language files and images.
  void SetResourceSource(std::shared_ptr<ResourceSource> source);
  bool ReadResource(std::string_view path, std::vector<uint8_t>& out);
  // Width and height of an image in the resources (false: missing or not an image).
  bool MeasureImage(std::string_view path, Size& out);

  // Control factory: custom classes by name. A layout element E is built by the
  // class registered as E or as "C" + E + "UI" (ignoring case), so "MsgWnd2" finds
  // "CMsgWnd2UI".
  using ControlCreator = std::function<std::unique_ptr<Control>()>;
  void RegisterControlClass(std::string_view className, ControlCreator creator);
  bool IsControlClassRegistered(std::string_view className) const;
  std::unique_ptr<Control> CreateRegisteredControl(std::string_view elementName) const;

  // Language folder of the layout language files ("Lang\\English"); "" = none.
  void SetLanguageFolder(std::string_view folder) { languageFolder_ = std::string(folder); }
  const std::string& LanguageFolder() const { return languageFolder_; }
  // The run-time translation of texts (the program's lookup by source text); window
  // titles from layouts pass through it. Without one a text stands for itself.
  using Translator = std::function<std::string(std::string_view)>;
  void SetTranslator(Translator translator) { translator_ = std::move(translator); }
  std::string TranslateText(std::string_view source) const {
    return translator_ ? translator_(source) : std::string(source);
  }
  // Where a layout's language file is: folder, backslash, the layout name with its
  // last extension replaced by ".lng" (a name without a dot unchanged).
  std::string LanguageFilePath(std::string_view layoutName) const;

  // A private message whose wParam is a control id becomes the custom notification
  // `notifyName` of that control, with the message's payload (freed afterwards
  // unless the handler takes it). The conversion is the toolkit's default handling:
  // filters and forms see the message first.
  void MapMessageToNotify(uint32_t messageId, std::string_view notifyName);

  // Threads.
  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }
  // Any thread. Queues the message for the window; false when the window does not
  // exist (the payload is then freed). Messages are handled in posting order.
  bool Post(WindowHandle target, Message message);
  // Any thread. Handles the message on the UI thread and returns its result; the
  // caller waits. On the UI thread it is handled at once. 0 when the window does not
  // exist or goes away first.
  int64_t Send(WindowHandle target, Message message);
  // Any thread: runs `task` on the UI thread with the window (the toolkit's
  // cross-thread control requests). False when the window does not exist.
  bool PostTask(WindowHandle target, std::function<void(Window&)> task);
  // Any thread.
  bool IsWindow(WindowHandle handle) const;
  // Any thread: the message loop ends with this code once the queue is empty.
  void PostQuit(int exitCode);
  bool QuitRequested() const;
  int ExitCode() const;
  // Clears a quit request (a test that goes on after the program's loop ended).
  void ResetQuit();

  // For backends and the headless driver (UI thread).
  // Handles queued items in order; returns how many.
  size_t DispatchPosted(size_t maxItems = SIZE_MAX);
  bool HasPosted() const;
  // Blocks until something is queued or quit is requested, at most `timeout` of real
  // time (a watchdog, never a pacing device). True when something is there.
  bool WaitForPosted(std::chrono::milliseconds timeout);

  // Timers, on the clock port's millisecond tick.
  uint64_t Now() const;
  std::optional<uint64_t> NextTimerDue() const;
  // Fires every timer due by now, earliest first, each at most once; returns how many.
  size_t RunDueTimers();

  // Any thread: a message box owned by `owner` (nullptr / 0: none), through the
  // backend. From another thread the box is opened on the UI thread, owned by the
  // window there (so it never opens behind it), while the calling thread waits for
  // the answer — the rule of Send applies: the UI thread must not wait for that
  // thread meanwhile. An owner gone before its turn: the box is shown without one.
  int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags);
  int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags);
  // The system's handle of a realised window (Backend::NativeHandle); any thread.
  platform::NativeWindow NativeHandle(const Window& window) const;
  // Builds the menu layout, shows it and, when an item is chosen, sends the
  // "menu" notification (sender: the item) to the owner's forms and the owner.
  // Returns the chosen item's name ("" when dismissed or when the layout is bad).
  std::string PopupMenu(Window& owner, std::string_view layoutFile, Point screenPoint);

  // Whether a key is held down now (Ctrl for Ctrl+F9); UI thread.
  bool IsKeyDown(int virtualKey) { return backend_.IsKeyDown(virtualKey); }

  // The UI thread does long work: the busy cursor shows from the first Begin to the
  // last End (scopes nest); UI thread. BusyCursor is the scoped form.
  void BeginBusy();
  void EndBusy();
  bool IsBusy() const { return busy_ > 0; }
  class BusyCursor {
   public:
    BusyCursor() : toolkit_(Current()) {
      if (toolkit_ != nullptr) toolkit_->BeginBusy();
    }
    ~BusyCursor() {
      if (toolkit_ != nullptr) toolkit_->EndBusy();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

   private:
    Toolkit* toolkit_;
  };

  // The program's message loop (returns the quit code).
  int Run();

  // Windows (UI thread).
  Window* FromHandle(WindowHandle handle) const;
  // Live windows in creation order.
  std::vector<Window*> Windows() const;

  // Problems that were not errors of a call (a language file that does not parse,
  // a posted message for a window that is gone, ...). Kept for tests and the log.
  void Warn(std::string text);
  std::vector<std::string> Warnings() const;

 private:
  friend class Window;

  struct SendSlot {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int64_t result = 0;
    void Complete(int64_t r);
  };
  struct Item {
    enum class Kind { Message, Task, Notify } kind = Kind::Message;
    WindowHandle target = 0;
    Message message;
    std::function<void(Window&)> task;
    std::shared_ptr<SendSlot> send;
    NotifyKind notifyKind = NotifyKind::Click;
    ControlId sender = 0;
  };
  struct Timer {
    WindowHandle window = 0;
    ControlId control = 0;
    uint32_t id = 0;
    bool internal = false;
    uint32_t period = 0;
    uint64_t due = 0;
    uint64_t seq = 0;
  };

  WindowHandle RegisterWindow(Window* window);
  void UnregisterWindow(WindowHandle handle);
  bool Enqueue(Item item);
  void DispatchItem(Item& item);
  bool SetTimer(WindowHandle window, ControlId control, uint32_t id, uint32_t elapseMs, bool internal);
  bool KillTimer(WindowHandle window, ControlId control, uint32_t id, bool internal);
  void KillTimers(WindowHandle window, ControlId control);  // control 0: every timer of the window
  void TimersChanged();
  const std::string* NotifyNameFor(uint32_t messageId) const;

  Backend& backend_;
  std::thread::id uiThread_;
  std::shared_ptr<ResourceSource> resources_;
  std::map<std::string, ControlCreator> classes_;  // upper-cased class name
  std::string languageFolder_;
  Translator translator_;
  std::map<uint32_t, std::string> messageNotifies_;

  mutable std::mutex windowsMutex_;
  std::map<WindowHandle, Window*> windows_;
  WindowHandle nextHandle_ = 1;

  mutable std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::deque<Item> queue_;
  bool quit_ = false;
  int exitCode_ = 0;
  bool closing_ = false;
  int busy_ = 0;

  std::vector<Timer> timers_;
  uint64_t timerSeq_ = 0;

  mutable std::mutex warningsMutex_;
  std::vector<std::string> warnings_;
};

}  // namespace velmora::ui
