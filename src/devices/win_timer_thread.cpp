/*
 * Runs worker threads that each drain their own message queue and fire window-less timers kept in
 * one process-wide map keyed by timer id. FireDueTimers turns a due timer into a timer message on
 * its owner's queue. MessageLoop calls OnTimer only if that id still belongs to the thread when
 * the message is taken. Locks are always taken map first, then queue. ThreadHandle outlives a
 * self-deleting thread, so others can still post quit or wait for its end.
 */
#include "devices/win_timer_thread.h"

#include <map>

#include "platform/platform.h"

namespace velmora::devices {
namespace {

struct Timer {
  CWinTimerThread* thread;
  uint32_t periodMs;
  uint64_t dueTick;
};

// The process-wide timer map.
struct TimerMap {
  std::mutex mutex;
  std::map<uint32_t, Timer> timers;
  uint32_t nextId = 1;
};

TimerMap& Timers() {
  static TimerMap map;
  return map;
}

std::atomic<uint32_t> g_nextThreadId{1};

uint64_t Now() { return platform::Current().clock->TickMs(); }

}  // namespace

size_t RegisteredTimerCount() {
  std::lock_guard lock(Timers().mutex);
  return Timers().timers.size();
}

void ThreadHandle::PostQuit() {
  std::lock_guard lock(mutex_);
  if (thread_ != nullptr) thread_->PostThreadMessage(kThreadMsgQuit);
}

bool ThreadHandle::WaitEnded(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
}

bool ThreadHandle::Ended() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void ThreadHandle::MarkEnded() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
    thread_ = nullptr;
  }
  ended_.notify_all();
}

CWinTimerThread::CWinTimerThread() : handle_(std::make_shared<ThreadHandle>(g_nextThreadId++)) {
  handle_->thread_ = this;
}

CWinTimerThread::~CWinTimerThread() {
  {
    std::lock_guard lock(Timers().mutex);
    for (auto it = Timers().timers.begin(); it != Timers().timers.end();) {
      it = it->second.thread == this ? Timers().timers.erase(it) : std::next(it);
    }
  }
  if (thread_.joinable()) {
    // A self-deleting thread reaches here from its own Run. Joining itself is not possible, so it
    // only lets go of the std::thread.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

bool CWinTimerThread::CreateThread() {
  // The thread starts once its std::thread is in place (it may detach it).
  std::lock_guard lock(mutex_);
  // mutex_ is held across this assignment, and Run first takes the same mutex. So Run cannot
  // detach thread_ before it has been stored.
  thread_ = std::thread([this] { Run(); });
  return true;
}

void CWinTimerThread::PostThreadMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  std::lock_guard lock(mutex_);
  queue_.push_back({message, wParam, lParam});
}

uint32_t CWinTimerThread::SetTimer(uint32_t periodMs) {
  std::lock_guard lock(Timers().mutex);
  uint32_t id = Timers().nextId++;
  Timers().timers[id] = Timer{this, periodMs, Now() + periodMs};
  return id;
}

void CWinTimerThread::KillTimer(uint32_t timerId) {
  std::lock_guard lock(Timers().mutex);
  auto it = Timers().timers.find(timerId);
  if (it != Timers().timers.end() && it->second.thread == this) Timers().timers.erase(it);
}

uint32_t CWinTimerThread::FireDueTimers() {
  uint64_t now = Now();
  uint64_t wait = kTimerThreadSliceMs;
  std::lock_guard lock(Timers().mutex);
  for (auto& [id, timer] : Timers().timers) {
    if (timer.thread != this) continue;
    if (timer.dueTick <= now) {
      // The next due tick counts from now, not from the missed tick. With period 100, due 1000 and
      // now 1030, the next is 1130, and only one message is posted however late the check is.
      timer.dueTick = now + timer.periodMs;
      // The timer callback's work: look the identifier up, post to its thread.
      PostThreadMessage(kThreadMsgTimer, id, static_cast<int64_t>(now));
      wait = 0;
    } else if (timer.dueTick - now < wait) {
      wait = timer.dueTick - now;
    }
  }
  return static_cast<uint32_t>(wait);
}

void CWinTimerThread::Run() {
  { std::lock_guard lock(mutex_); }
  // This copy keeps the handle alive across delete this below, since MarkEnded still needs it.
  std::shared_ptr<ThreadHandle> handle = handle_;
  if (InitInstance()) MessageLoop();
  ExitInstance();
  {
    std::lock_guard lock(Timers().mutex);
    for (auto it = Timers().timers.begin(); it != Timers().timers.end();) {
      it = it->second.thread == this ? Timers().timers.erase(it) : std::next(it);
    }
  }
  {
    // From here on nobody reaches the thread object through its handle.
    std::lock_guard lock(handle->mutex_);
    // Cleared under the handle's mutex, so a PostQuit from another thread either finishes before
    // the object goes or sees null.
    handle->thread_ = nullptr;
  }
  if (autoDelete) {
    thread_.detach();
    delete this;
  }
  handle->MarkEnded();
}

void CWinTimerThread::MessageLoop() {
  for (;;) {
    Msg msg{};
    bool have = false;
    {
      std::lock_guard lock(mutex_);
      if (!queue_.empty()) {
        msg = queue_.front();
        queue_.pop_front();
        have = true;
      }
    }
    if (have) {
      if (msg.message == kThreadMsgQuit) return;
      if (msg.message == kThreadMsgTimer) {
        bool live = false;
        {
          std::lock_guard lock(Timers().mutex);
          // A timer killed after its message was queued is dropped here, so OnTimer is not run for
          // it.
          auto it = Timers().timers.find(static_cast<uint32_t>(msg.wParam));
          live = it != Timers().timers.end() && it->second.thread == this;
        }
        if (live) OnTimer(static_cast<uint32_t>(msg.wParam), static_cast<uint64_t>(msg.lParam));
      }
      continue;
    }
    uint32_t wait = FireDueTimers();
    if (wait > 0) platform::Current().clock->Sleep(wait);
  }
}

}  // namespace velmora::devices
