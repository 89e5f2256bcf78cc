// The packaged tools on the simulated machine (see packaged_tools.h).
#include "packaged_tools.h"

#include <string>

#include "devcon/devcon.h"
#include "installer_service/installer_service.h"
#include "platform/sim/machine.h"
#include "zivovod/zivovod.h"

namespace velmora::tools {

namespace {

using Main = uint32_t (*)(const std::vector<std::string>& args, ToolOutput& out);

void Register(sim::Machine& machine, const std::string& name, Main main) {
  machine.RegisterTool(name, [main](const sim::ToolCall& call, sim::Machine&) -> uint32_t {
    // The machine's output pipe has no reader for tool output yet; it is dropped.
    NullToolOutput out;
    return main(call.args, out);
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
