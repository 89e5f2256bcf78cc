// What the shell records while the process runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct ShellSession {
  std::vector<std::string> shellExecutions;  // "verb|file|parameters|show", every call in order
  // SHInvokePrinterCommand: "action|printer|second|modal", every call in order, and the
  // owner window of each.
  std::vector<std::string> printerCommands;
  std::vector<uintptr_t> printerCommandOwners;
  std::vector<std::string> printerNotifications;  // SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PRINTER)
};

}  // namespace velmora::sim
