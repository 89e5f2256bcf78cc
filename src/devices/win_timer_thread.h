// CWinTimerThread: a worker thread with its own message queue and thread timers
// without a window. Each timer is registered in one process-wide map from timer
// identifier to thread; when a timer is due, the map is consulted and a timer message
// (identifier, tick) is posted to that thread's queue, so the thread's own OnTimer
// runs on the thread. Destroying a timer thread kills and unregisters its timers.
//
// Time is the clock port's: the thread waits for its next due timer with
// Clock::Sleep in short slices, looking at its queue between slices, so a manual
// clock in tests runs the timers without real waiting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::devices {

inline constexpr uint32_t kThreadMsgQuit = 0x0012;   // WM_QUIT
inline constexpr uint32_t kThreadMsgTimer = 0x0113;  // WM_TIMER: wParam = timer id, lParam = tick
// The longest slice of a wait for the next timer (how late a posted message may be seen).
inline constexpr uint32_t kTimerThreadSliceMs = 20;

// What others hold of a running thread: its identifier, a quit request and a wait for
// its end. Stays valid after the thread object has deleted itself.
class ThreadHandle {
 public:
  explicit ThreadHandle(uint32_t id) : id_(id) {}
  uint32_t Id() const { return id_; }
  // Posts the quit message to the thread's queue (nothing when it has ended).
  void PostQuit();
  // Waits for the thread's end (a real wait on the thread's end, not a sleep); true when it ended.
  bool WaitEnded(uint32_t timeoutMs);
  bool Ended() const;

 private:
  friend class CWinTimerThread;
  void MarkEnded();
  uint32_t id_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  class CWinTimerThread* thread_ = nullptr;  // null once the thread is done
};

class CWinTimerThread {
 public:
  CWinTimerThread();
  // Kills and unregisters every timer of this thread.
  virtual ~CWinTimerThread();
  CWinTimerThread(const CWinTimerThread&) = delete;
  CWinTimerThread& operator=(const CWinTimerThread&) = delete;

  // Starts the thread: InitInstance, then (when it returned true) the message loop
  // until a quit message, then ExitInstance; a thread with autoDelete deletes itself.
  bool CreateThread();
  std::shared_ptr<ThreadHandle> Handle() const { return handle_; }
  uint32_t ThreadId() const { return handle_->Id(); }

  // Any thread: queues a message for the thread.
  void PostThreadMessage(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0);
  // On the thread: a timer firing every `periodMs` from now; its identifier.
  uint32_t SetTimer(uint32_t periodMs);
  void KillTimer(uint32_t timerId);

  bool autoDelete = true;

 protected:
  virtual bool InitInstance() { return true; }
  virtual void OnTimer(uint32_t /*timerId*/, uint64_t /*tick*/) {}
  virtual void ExitInstance() {}

 private:
  struct Msg {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
  };
  void Run();
  void MessageLoop();
  // Posts the timer messages of this thread's due timers; the time until the next one.
  uint32_t FireDueTimers();

  std::shared_ptr<ThreadHandle> handle_;
  std::mutex mutex_;
  std::deque<Msg> queue_;
  std::thread thread_;
};

// How many timers the process-wide map holds (for tests).
size_t RegisteredTimerCount();

}  // namespace velmora::devices
