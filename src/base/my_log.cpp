/*
 * Write stamps each line with the local time and queues it under one mutex. In thread mode the
 * writer thread, started by Start, wakes on newLine_ and drains the queue into the day's file with
 * WritePending, then signals idle_ once the queue is empty. WaitIdle and Shutdown coordinate with
 * that loop through the same lock and condition variables.
 */
#include "base/my_log.h"

#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::base {

CMyLog& CMyLog::Instance() {
  static CMyLog log;
  return log;
}

CMyLog::CMyLog(Writer writer) : writerMode_(writer) {}

CMyLog::~CMyLog() { Shutdown(); }

void CMyLog::Start(const std::string& modulePath, const std::string& prefix) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (started_) return;
  }
  // GetModuleFileName with a buffer of 260 characters keeps at most 259 of them.
  std::u16string wide = text::Utf8ToUtf16(modulePath);
  if (wide.size() > 259) wide.resize(259);
  std::string path = text::Utf16ToUtf8(wide);
  // The folder is everything up to and including the last backslash, so C:\App\tool.exe gives
  // C:\App\Log\; a path without a backslash gives the relative folder Log\.
  size_t slash = path.rfind('\\');
  std::string folder = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "Log\\";
  platform::Current().files->CreateFolder(folder);  // an existing folder is fine; failures show as failed opens

  // Checked again because another thread may have started the log while the folder was being made;
  // the first to get here keeps its folder and prefix.
  std::lock_guard<std::mutex> guard(lock_);
  if (started_) return;
  folder_ = folder;
  prefix_ = prefix;
  started_ = true;
  stop_ = false;
  if (writerMode_ == Writer::Thread && !writer_.joinable()) writer_ = std::thread(&CMyLog::WriterLoop, this);
}

bool CMyLog::Started() const {
  std::lock_guard<std::mutex> guard(lock_);
  return started_;
}

void CMyLog::Write(std::string_view text) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_) return;
    platform::LocalTime t = platform::Current().clock->Now();
    queue_.push_back(text::Format("%04d-%02d-%02d %02d:%02d:%02d.%03d : %s", t.year, t.month, t.day, t.hour,
                                  t.minute, t.second, t.millisecond, text));
    newLine_ = true;
  }
  wake_.notify_one();
}

void CMyLog::WritePending() {
  platform::Platform& p = platform::Current();
  platform::LocalTime t = p.clock->Now();
  // The file is chosen by the date of the pass, not of the lines: a line queued just before
  // midnight and written after it lands in the next day's file.
  std::string name = text::Format("%s\\%s %s.log", folder_, prefix_, text::Format("%04d-%02d-%02d", t.year, t.month, t.day));

  uint32_t error = 0;
  // CreateNew succeeds only for a new file, which then gets the UTF-16LE byte-order mark; an
  // existing file is opened instead, so each file gets the mark once.
  std::unique_ptr<platform::File> file = p.files->Open(name, platform::CreateDisposition::CreateNew, error);
  if (file) {
    static const uint8_t kBom[] = {0xFF, 0xFE};
    file->Write(kBom, sizeof kBom);
  } else if (error == platform::kErrorFileExists) {
    file = p.files->Open(name, platform::CreateDisposition::OpenAlways, error);
  }
  if (file) file->SeekToEnd();

  // The lock is held for the whole write, so a Write on another thread waits until this pass ends.
  std::lock_guard<std::mutex> guard(lock_);
  for (const std::string& line : queue_) {
    if (!file) break;  // the pending lines are lost with the file
    std::u16string wide = text::Utf8ToUtf16(line);
    wide += u"\r\n";
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    // Each UTF-16 unit is written low byte first, e.g. u'A' (0x0041) gives the bytes 41 00.
    for (char16_t c : wide) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    file->Write(bytes.data(), bytes.size());
  }
  queue_.clear();
  if (file) file->SetEndOfFile();
  file.reset();
}

void CMyLog::WriterLoop() {
  std::unique_lock<std::mutex> lock(lock_);
  while (true) {
    // newLine_ is cleared here under the lock, so several Writes before one wake-up are all
    // drained by a single pass.
    wake_.wait(lock, [this] { return newLine_ || stop_; });
    if (!newLine_) break;  // stopped with nothing signalled
    newLine_ = false;
    writing_ = true;
    // The lock is released because WritePending takes it itself; writing_ keeps WaitIdle waiting
    // until the pass ends.
    lock.unlock();
    WritePending();
    lock.lock();
    writing_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  writing_ = false;
  idle_.notify_all();
}

void CMyLog::WaitIdle() {
  std::unique_lock<std::mutex> lock(lock_);
  // Also returns when there is no writer thread (manual mode) or the log is stopping, so the
  // caller never waits on a writer that will not come.
  idle_.wait(lock, [this] { return (queue_.empty() && !writing_ && !newLine_) || !writer_.joinable() || stop_; });
}

void CMyLog::Shutdown() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // started_ is cleared first so that Write stops queueing before the writer is told to stop.
    started_ = false;
    stop_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  // If newLine_ was still set, the loop does one more pass before it sees stop_, so the join waits
  // for that pass.
  if (writer_.joinable()) writer_.join();
  std::lock_guard<std::mutex> guard(lock_);
  queue_.clear();  // lines the writer never reached are lost
}

}  // namespace velmora::base
