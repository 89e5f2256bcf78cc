// The packaged tools on the simulated machine (see packaged_tools.h).
#include "packaged_tools.h"

#include <string>

#include "devcon/devcon.h"
#include "installer_service/installer_service.h"
#include "platform/sim/machine.h"
#include "zivovod/zivovod.h"

namespace velmora::tools {

namespace {

using Main = uint32_t (*)(const ToolRun& run);

// The child's output into the capture pipe it was given (none: dropped).
class PipeOutput final : public ToolOutput {
 public:
  explicit PipeOutput(platform::OutputPipe* pipe) : pipe_(pipe) {}
  void Write(std::string_view text) override {
    if (pipe_) pipe_->Write(text);
  }

 private:
  platform::OutputPipe* pipe_;
};

// The tool acts on the machine that runs it. When that machine's ports are not the
// current ones (a test that runs a tool on a machine of its own), they are for the
// length of the run, the program's resources and console kept.
class MachinePorts {
 public:
  explicit MachinePorts(sim::Machine& machine) : saved_(platform::Current()) {
    platform::Platform ports = machine.Ports();
    swapped_ = ports.spooler != saved_.spooler;
    if (!swapped_) return;
    ports.resources = saved_.resources;
    ports.console = saved_.console;
    platform::Install(ports);
  }
  ~MachinePorts() {
    if (swapped_) platform::Install(saved_);
  }
  MachinePorts(const MachinePorts&) = delete;
  MachinePorts& operator=(const MachinePorts&) = delete;

 private:
  platform::Platform saved_;
  bool swapped_ = false;
};

void Register(sim::Machine& machine, const std::string& name, Main main) {
  machine.RegisterTool(name, [main](const sim::ToolCall& call, sim::Machine& m) -> uint32_t {
    MachinePorts ports(m);
    PipeOutput out(call.output);
    ToolRun run{call.program, call.args, out};
    return main(run);
  });
}

}  // namespace

void RegisterPackagedTools(sim::Machine& machine) {
  for (const char* name : {"devcon32.exe", "devcon64.exe", "devconARM64.exe", "devconXP32.exe"})
    Register(machine, name, &DevconMain);
  for (const char* name : {"ZivoVODx86.exe", "ZivoVODx64.exe", "ZivoVODarm64.exe"})
    Register(machine, name, &ZivoVodMain);
  Register(machine, "DrvInstallerSvc.exe", &InstallerServiceConsoleMain);
}

}  // namespace velmora::tools
