// The printer-settings tool's portable code (see zivovod.h).
#include "zivovod/zivovod.h"

namespace velmora::tools {

namespace {

constexpr const char* kUsage =
    "Usage: ZivoVOD /check /printer <name>\n"
    "       ZivoVOD /import /printer <name> /path <file> [/peruser]\n"
    "       ZivoVOD /export /printer <name> /path <file>\n";

}  // namespace

uint32_t ZivoVodMain(const std::vector<std::string>& args, ToolOutput& out) {
  if (args.empty()) {
    out.Write("ZivoVOD: no command given.\n");
  } else {
    out.Write("ZivoVOD: unknown command \"" + args[0] + "\".\n");
  }
  out.Write(kUsage);
  return kExitWrongUsage;
}

}  // namespace velmora::tools
