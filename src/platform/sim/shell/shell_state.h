// What the shell records while the process runs.
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

struct ShellSession {
  std::vector<std::string> shellExecutions;  // "verb|file|parameters|show", every call in order
};

}  // namespace velmora::sim
