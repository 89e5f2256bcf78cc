// The device-installer tool's portable code (see devcon.h).
#include "devcon/devcon.h"

namespace velmora::tools {

namespace {

constexpr const char* kUsage =
    "Usage: devcon [/r] <command> [arguments]\n"
    "  /r  restart the system when the command needs it\n";

}  // namespace

uint32_t DevconMain(const std::vector<std::string>& args, ToolOutput& out) {
  size_t i = 0;
  // "/r" (or "-r") comes before the command.
  while (i < args.size() && args[i].size() == 2 && (args[i][0] == '/' || args[i][0] == '-') &&
         (args[i][1] == 'r' || args[i][1] == 'R')) {
    ++i;
  }
  if (i == args.size()) {
    out.Write("devcon: no command given.\n");
  } else {
    out.Write("devcon: unknown command \"" + args[i] + "\".\n");
  }
  out.Write(kUsage);
  return kExitWrongUsage;
}

}  // namespace velmora::tools
