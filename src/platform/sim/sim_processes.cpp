// Child processes on the simulated machine: the program of a command line runs when
// it is a registered tool (and, when given with a folder, exists as a file on the
// drives); anything else fails as a missing file does.
#include <mutex>

#include "common/cmdline.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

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
      ResolvedPath r = core_.Resolve(path);
      if (r.error || !r.Exists() || r.lastFoundIsFolder) {
        outcome.error = r.error ? r.error : (r.Exists() ? kErrorAccessDenied : r.MissingError());
        return outcome;
      }
    }
    handler = it->second;
  }
  outcome.exitCode = handler(call, *core_.machine);
  outcome.ran = true;
  return outcome;
}

}  // namespace velmora::sim
