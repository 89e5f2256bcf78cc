// The installer service's portable code (see installer_service.h).
#include "installer_service/installer_service.h"

namespace velmora::tools {

uint32_t InstallerServiceConsoleMain(const std::vector<std::string>& args, ToolOutput& out) {
  if (args.empty()) {
    out.Write("DrvInstallerSvc: this program runs as the service \"");
    out.Write(kInstallerServiceName);
    out.Write("\"; it takes no command from a console.\n");
  } else {
    out.Write("DrvInstallerSvc: unknown command \"" + args[0] + "\".\n");
  }
  return kExitWrongUsage;
}

uint32_t InstallerServiceRun(ServiceStopSignal& stop) {
  // The service has no periodic work yet: it stays running until it is stopped.
  while (!stop.WaitForStop(60000)) {
  }
  return 0;
}

}  // namespace velmora::tools
