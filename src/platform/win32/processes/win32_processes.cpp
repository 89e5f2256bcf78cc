/*
 * Runs a command line as a hidden child process and waits for it to end, optionally capturing its
 * standard output and error in an anonymous pipe. CreateOutputPipe makes the pipe.
 * RunHiddenAndWait uses the pipe's write end only when the OutputPipe is a Win32OutputPipe whose
 * write end is still open. The pipe's handles and redirect state sit behind one mutex, so closing
 * an end on one thread and writing on another do not race on the fields.
 */
#include "platform/win32/processes/win32_processes.h"

#include <mutex>

#include "platform/errors.h"
#include "platform/win32/win32_api.h"

namespace velmora::platform::win32 {
namespace {

// The capture pipe: an anonymous pipe with inheritable handles (default size).
class Win32OutputPipe : public OutputPipe {
 public:
  Win32OutputPipe(HANDLE read, HANDLE write) : read_(read), write_(write) {}
  // Standard output is put back before any handle is closed, so it never refers to a closed pipe
  // end.
  ~Win32OutputPipe() override {
    RestoreStandardOutput();
    CloseWriteEnd();
    CloseReadEnd();
  }

  // The handle is fetched under the lock, but ReadFile runs outside it, so a blocking read does
  // not hold up CloseWriteEnd. At most 0x10000 bytes are read per call. A return of 0 stands alike
  // for end of pipe, an error, a closed read end or an empty buffer.
  size_t Read(std::span<uint8_t> buffer) override {
    HANDLE h = ReadHandle();
    if (h == nullptr || buffer.empty()) return 0;
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(buffer.size() > 0x10000 ? 0x10000 : buffer.size());
    if (!::ReadFile(h, buffer.data(), want, &got, nullptr)) return 0;
    return got;
  }
  bool Write(std::string_view bytes) override {
    std::lock_guard lock(mutex_);
    if (write_ == nullptr) return false;
    DWORD done = 0;
    return ::WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
           done == bytes.size();
  }
  void CloseWriteEnd() override {
    std::lock_guard lock(mutex_);
    if (write_ != nullptr) ::CloseHandle(write_);
    write_ = nullptr;
  }
  void CloseReadEnd() override {
    std::lock_guard lock(mutex_);
    if (read_ != nullptr) ::CloseHandle(read_);
    read_ = nullptr;
  }
  bool MakeStandardOutput() override {
    std::lock_guard lock(mutex_);
    if (write_ == nullptr) return false;
    // The original handle is saved only on the first redirect, so a repeated call does not record
    // the pipe itself as the handle to restore.
    if (!redirected_) previous_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    redirected_ = ::SetStdHandle(STD_OUTPUT_HANDLE, write_) != FALSE;
    return redirected_;
  }
  void RestoreStandardOutput() override {
    std::lock_guard lock(mutex_);
    if (!redirected_) return;
    ::SetStdHandle(STD_OUTPUT_HANDLE, previous_);
    redirected_ = false;
  }
  // Reads the bytes in the system ANSI code page and converts them through UTF-16 with Narrow.
  // Empty or unconvertible input gives an empty string.
  std::string Decode(std::span<const uint8_t> bytes) const override {
    if (bytes.empty()) return {};
    const char* p = reinterpret_cast<const char*>(bytes.data());
    int n = static_cast<int>(bytes.size());
    int wide = ::MultiByteToWideChar(CP_ACP, 0, p, n, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring w(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, p, n, w.data(), wide);
    return Narrow(std::wstring_view(w));
  }
  HANDLE WriteHandle() {
    std::lock_guard lock(mutex_);
    return write_;
  }

 private:
  HANDLE ReadHandle() {
    std::lock_guard lock(mutex_);
    return read_;
  }

  std::mutex mutex_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
  HANDLE previous_ = nullptr;
  bool redirected_ = false;
};

}  // namespace

std::unique_ptr<OutputPipe> Win32Processes::CreateOutputPipe(uint32_t& error) {
  error = 0;
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof(sa);
  sa.bInheritHandle = TRUE;
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, &sa, 0)) {
    error = LastErrorOr(kErrorInvalidHandle);
    return nullptr;
  }
  return std::make_unique<Win32OutputPipe>(read, write);
}

ProcessOutcome Win32Processes::RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) {
  ProcessOutcome outcome;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  // Standard output and error into the capture pipe; standard input stays as it is.
  if (auto* pipe = dynamic_cast<Win32OutputPipe*>(output)) {
    HANDLE write = pipe->WriteHandle();
    if (write != nullptr) {
      startup.dwFlags |= STARTF_USESTDHANDLES;
      startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
      startup.hStdOutput = write;
      startup.hStdError = write;
    }
  }
  PROCESS_INFORMATION info{};
  std::wstring line = Wide(commandLine);  // CreateProcessW may write into the command line
  // Inheritance is on so the child gets the write end. The parent still holds its own copy, so a
  // reader sees end of pipe only once CloseWriteEnd has also run.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    outcome.error = LastErrorOr(kErrorFileNotFound);
    return outcome;
  }
  ::CloseHandle(info.hThread);
  // There is no timeout. outcome.ran is set only when the exit code could be read; otherwise
  // outcome.error holds the failure.
  if (::WaitForSingleObject(info.hProcess, INFINITE) == WAIT_FAILED) {
    outcome.error = LastErrorOr(kErrorInvalidHandle);
  } else {
    DWORD code = 0;
    if (::GetExitCodeProcess(info.hProcess, &code)) {
      outcome.ran = true;
      outcome.exitCode = code;
    } else {
      outcome.error = LastErrorOr(kErrorInvalidHandle);
    }
  }
  ::CloseHandle(info.hProcess);
  return outcome;
}

}  // namespace velmora::platform::win32
