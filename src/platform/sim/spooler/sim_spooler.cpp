// The print spooler of the simulated machine. Every call is a remote procedure call
// to the spooler service: with the "Spooler" service not running at that moment (its
// timed state changes included) it fails with 1722 (rules::SpoolerAnswers).
#include <mutex>

#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;

uint32_t SimSpooler::EnumLocalPrinters(std::vector<PrinterInfo2>& printers) {
  printers.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  for (const auto& p : core_.state.spooler.printers) {
    printers.push_back(p.info);
    printers.back().serverName.clear();  // local printers carry no server name
  }
  return kOk;
}

uint32_t SimSpooler::EnumPorts(std::vector<PortInfo2>& ports) {
  ports.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  ports = rules::Ports(core_.state);
  return kOk;
}

uint32_t SimSpooler::GetPrinterDriverDirectory(const std::string& environment, std::string& path) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  // No environment: the client asks for its own, the environment of the calling process.
  std::string name = environment.empty() ? ProcessEnvironment(core_.state.os) : environment;
  const PrintEnvironment* env = FindPrintEnvironment(name);
  if (!env) return kErrorInvalidEnvironment;
  path = core_.state.program.windowsFolder + "\\system32\\spool\\DRIVERS\\" + env->folder;
  return kOk;
}

}  // namespace velmora::sim
