// What a packaged tool (devcon, ZivoVOD, DrvInstallerSvc) sees of its run, shared by
// its Windows program and by the simulated machine, which runs the same code.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora::tools {

// Exit code of every packaged tool for a command it does not know or arguments it
// cannot use ("wrong usage").
inline constexpr uint32_t kExitWrongUsage = 3;

// Where a tool's console output goes: standard output of the Windows program, or
// the child output of the simulated machine.
class ToolOutput {
 public:
  virtual ~ToolOutput() = default;
  virtual void Write(std::string_view text) = 0;
};

// Output nobody reads.
class NullToolOutput final : public ToolOutput {
 public:
  void Write(std::string_view) override {}
};

}  // namespace velmora::tools
