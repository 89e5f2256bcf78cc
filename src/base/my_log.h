// CMyLog: the diagnostic log of debug mode. One UTF-16LE text file per day in the
// folder "Log" beside the executable, written by a background thread so that callers
// on any thread only queue a line.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/text.h"

namespace velmora::base {

class CMyLog {
 public:
  enum class Writer { Thread, Manual };

  // The process-wide log, created on first use.
  static CMyLog& Instance();

  // A log with its own writer thread (Writer::Thread) or one whose writer pass the
  // caller runs with WritePending (Writer::Manual, for tests).
  explicit CMyLog(Writer writer = Writer::Thread);
  ~CMyLog();
  CMyLog(const CMyLog&) = delete;
  CMyLog& operator=(const CMyLog&) = delete;

  // Begins logging to "<folder of modulePath>\Log\<prefix> <date>.log". Only the
  // first call has an effect.
  void Start(const std::string& modulePath, const std::string& prefix);
  bool Started() const;
  // Queues one line stamped with the current local time (ignored until started).
  void Write(std::string_view text);
  // printf-style; the formatting is skipped while not started.
  template <typename... Args>
  void WriteFormat(std::string_view format, const Args&... args) {
    if (!Started()) return;
    Write(text::Format(format, args...));
  }

  // One pass of the writer: opens the file of the current date, appends every queued
  // line, closes the file. The writer thread runs this on each wake-up.
  void WritePending();
  // Blocks until every queued line has been taken by the writer (thread mode).
  void WaitIdle();
  // Ends the writer thread: lines queued before are written first when the writer
  // gets to them; the log is no longer started afterwards. Called at destruction and
  // when the process ends.
  void Shutdown();

  const std::string& Folder() const { return folder_; }
  const std::string& Prefix() const { return prefix_; }

 private:
  void WriterLoop();

  std::string folder_;
  std::string prefix_;
  Writer writerMode_;
  bool started_ = false;
  std::thread writer_;
  bool newLine_ = false;  // auto-reset event
  bool stop_ = false;     // manual-reset event
  bool writing_ = false;
  std::deque<std::string> queue_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
};

}  // namespace velmora::base
