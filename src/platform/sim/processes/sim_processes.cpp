// Child processes on the simulated machine: the program of a command line runs when
// it is a registered tool (and, when given with a folder, exists as a file on the
// drives); anything else fails as a missing file does.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "common/cmdline.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;

ProcessOutcome SimProcesses::RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) {
  ProcessOutcome outcome;
  ToolCall call;
  call.commandLine = commandLine;
  call.output = output;

  // The program: up to the closing quote when quoted, else up to the first blank.
  size_t i = 0;
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  if (i < commandLine.size() && commandLine[i] == '"') {
    size_t close = commandLine.find('"', i + 1);
    size_t end = close == std::string::npos ? commandLine.size() : close;
    call.program = commandLine.substr(i + 1, end - i - 1);
    i = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    size_t start = i;
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
    call.program = commandLine.substr(start, i - start);
  }
  call.args = cmdline::SplitArguments(std::string_view(commandLine).substr(i));

  if (call.program.empty()) {
    outcome.error = kErrorPathNotFound;
    return outcome;
  }
  // CreateProcess adds ".exe" to a file name without an extension.
  std::string path = call.program;
  size_t slash = path.find_last_of("\\/");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.find('.') == std::string::npos) {
    file += ".exe";
    path += ".exe";
  }

  ToolHandler handler;
  {
    std::lock_guard lock(core_.mutex);
    auto it = core_.tools.find(text::ToLower(file));
    if (it == core_.tools.end()) {
      outcome.error = kErrorFileNotFound;
      return outcome;
    }
    if (call.program.find_first_of("\\/:") != std::string::npos) {
      if ((outcome.error = rules::FindProgramFile(core_, path)) != kOk) return outcome;
    }
    handler = it->second;
  }
  outcome.exitCode = handler(call, *core_.machine);
  outcome.ran = true;
  return outcome;
}

}  // namespace velmora::sim

namespace velmora::sim {
namespace {

// The capture pipe of the simulated machine: a byte queue between the tools that
// write into it (ToolCall::output) and the reading thread.
class SimOutputPipe : public platform::OutputPipe {
 public:
  size_t Read(std::span<uint8_t> buffer) override {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return readClosed_ || writeClosed_ || !bytes_.empty(); });
    if (readClosed_ || bytes_.empty()) return 0;
    size_t n = std::min(buffer.size(), bytes_.size());
    std::copy_n(bytes_.begin(), n, buffer.begin());
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  bool Write(std::string_view bytes) override {
    {
      std::lock_guard lock(mutex_);
      // A pipe whose read end is gone fails the write (ERROR_NO_DATA on Windows).
      if (writeClosed_ || readClosed_) return false;
      bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    cv_.notify_all();
    return true;
  }
  void CloseWriteEnd() override {
    {
      std::lock_guard lock(mutex_);
      writeClosed_ = true;
    }
    cv_.notify_all();
  }
  void CloseReadEnd() override {
    {
      std::lock_guard lock(mutex_);
      readClosed_ = true;
      bytes_.clear();
    }
    cv_.notify_all();
  }
  // The simulated process has no console handles of its own: the tools write
  // through ToolCall::output.
  bool MakeStandardOutput() override { return true; }
  void RestoreStandardOutput() override {}
  // The simulated machine's code page is UTF-8.
  std::string Decode(std::span<const uint8_t> bytes) const override {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<uint8_t> bytes_;
  bool writeClosed_ = false;
  bool readClosed_ = false;
};

}  // namespace

std::unique_ptr<platform::OutputPipe> SimProcesses::CreateOutputPipe(uint32_t& error) {
  error = 0;
  return std::make_unique<SimOutputPipe>();
}

}  // namespace velmora::sim
