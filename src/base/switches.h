// Process-wide switches: plain integers, 0 = off, readable from every thread.
#pragma once

#include <atomic>

namespace velmora::base {

struct Switches {
  std::atomic<int> debugMode{0};
  std::atomic<int> commandLineMode{0};
  std::atomic<int> noPackage{0};
  std::atomic<int> operationSuccess{0};
};

Switches& TheSwitches();

}  // namespace velmora::base
