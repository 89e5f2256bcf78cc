#include "engine/output_capture.h"

#include <array>
#include <mutex>

#include "base/report.h"
#include "base/switches.h"
#include "platform/platform.h"

namespace velmora::engine {
namespace {

// The process-wide capture state shared by the runners and the main window.
struct CaptureState {
  std::mutex mutex;
  std::shared_ptr<platform::OutputPipe> pipe;
  std::unique_ptr<CThreadPipe> reader;
};

CaptureState& State() {
  static CaptureState state;
  return state;
}

}  // namespace

CThreadPipe::CThreadPipe(std::shared_ptr<platform::OutputPipe> pipe) : pipe_(std::move(pipe)) {
  thread_ = std::thread([this] { Run(); });
  id_ = thread_.get_id();
}

CThreadPipe::~CThreadPipe() { Join(); }

void CThreadPipe::Join() {
  if (thread_.joinable()) thread_.join();
}

void CThreadPipe::Run() {
  // 4095 bytes at most into a zeroed buffer of 4096.
  std::array<uint8_t, 4096> buffer{};
  while (true) {
    buffer.fill(0);
    size_t n = pipe_->Read(std::span<uint8_t>(buffer.data(), buffer.size() - 1));
    if (n == 0) break;
    if (base::TheSwitches().debugMode) {
      base::ReportMessage(base::kColorInfo, pipe_->Decode(std::span<const uint8_t>(buffer.data(), n)));
    }
  }
}

void StartOutputCapture() {
  CaptureState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.pipe) return;
  uint32_t error = 0;
  std::unique_ptr<platform::OutputPipe> pipe = platform::Current().processes->CreateOutputPipe(error);
  if (!pipe) return;
  s.pipe = std::move(pipe);
  s.pipe->MakeStandardOutput();
  s.reader = std::make_unique<CThreadPipe>(s.pipe);
}

void StopOutputCapture() {
  std::shared_ptr<platform::OutputPipe> pipe;
  std::unique_ptr<CThreadPipe> reader;
  {
    CaptureState& s = State();
    std::lock_guard lock(s.mutex);
    pipe = std::move(s.pipe);
    reader = std::move(s.reader);
  }
  if (!pipe) return;
  // Closing the write end ends the reader's blocking read once the buffered output
  // is read; the read end is closed only after the reader ended, so no read runs on
  // a closed handle.
  pipe->RestoreStandardOutput();
  pipe->CloseWriteEnd();
  if (reader) reader->Join();
  pipe->CloseReadEnd();
}

std::shared_ptr<platform::OutputPipe> CapturePipe() {
  CaptureState& s = State();
  std::lock_guard lock(s.mutex);
  return s.pipe;
}

RunResult RunProcessAndWait(const std::string& commandLine) {
  if (base::TheSwitches().debugMode) base::ReportMessage(base::kColorInfo, commandLine);
  // Standard output and error go into the capture pipe while the main window runs
  // one; in command-line mode there is none.
  std::shared_ptr<platform::OutputPipe> pipe = CapturePipe();
  platform::ProcessOutcome outcome = platform::Current().processes->RunHiddenAndWait(commandLine, pipe.get());
  return RunResult{outcome.ran, outcome.exitCode, outcome.error};
}

}  // namespace velmora::engine
