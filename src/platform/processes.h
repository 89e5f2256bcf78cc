// Processes port: hidden child processes with an exit code, and the output-capture
// pipe their standard output and standard error go into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmora::platform {

// An anonymous pipe whose write end children inherit as standard output and error
// (CreatePipe with inheritable handles). The read end is drained by one thread.
// Closing the write end makes a blocked Read return 0 once the buffered bytes are
// read. Every call may come from any thread.
class OutputPipe {
 public:
  virtual ~OutputPipe() = default;
  // Reads up to `buffer.size()` bytes; blocks until bytes arrive or every write end
  // is closed. Returns the count, 0 at the end or after a failure.
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
  // Writes through the write end (what a child's output does); false once it is closed.
  virtual bool Write(std::string_view bytes) = 0;
  virtual void CloseWriteEnd() = 0;
  virtual void CloseReadEnd() = 0;
  // SetStdHandle(STD_OUTPUT_HANDLE, write end), remembering the previous handle;
  // RestoreStandardOutput puts the remembered one back.
  virtual bool MakeStandardOutput() = 0;
  virtual void RestoreStandardOutput() = 0;
  // A chunk of child output as UTF-8 (the Windows build converts from the ANSI code
  // page).
  virtual std::string Decode(std::span<const uint8_t> bytes) const = 0;
};

struct ProcessOutcome {
  bool ran = false;       // started and its exit code obtained
  uint32_t exitCode = 0;  // when ran
  uint32_t error = 0;     // Win32 error when not ran
};

class Processes {
 public:
  virtual ~Processes() = default;
  // CreateProcess(command line, inherit handles, hidden window, standard output and
  // error to `output` when given), wait without a time limit, read the exit code.
  virtual ProcessOutcome RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) = 0;
  // A new capture pipe (default buffer size); null with the Win32 error when it
  // cannot be created.
  virtual std::unique_ptr<OutputPipe> CreateOutputPipe(uint32_t& error) = 0;
};

}  // namespace velmora::platform
