// The print spooler of the simulated machine: drivers per environment (their files,
// rules/driver_files.cpp), the driver store's packages, and the monitors.
#include <filesystem>
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"
#include "platform/sim/spooler/sim_spooler.h"

namespace velmora::sim {

using namespace platform;

namespace {

// The environment a call names: "" = the calling process's; null for an unknown one.
const PrintEnvironment* EnvironmentOf(const MachineState& state, const std::string& environment) {
  return FindPrintEnvironment(environment.empty() ? ProcessEnvironment(state.os) : environment);
}

// The fields of one level of a driver.
DriverInfo AtLevel(const DriverInfo& d, uint32_t level) {
  // Each level builds on the fields of the lower ones, with one exception. Level 1 is the name
  // only. Level 2 adds version, environment and the three files. Levels 3, 4 and 6 each add to the
  // level before them. Level 8 falls through and takes every field. For example, level 4 carries
  // the name, the level-2 fields, helpFile through defaultDataType, and previousNames.
  DriverInfo out;
  out.level = level;
  out.name = d.name;
  if (level == 1) return out;
  out.version = d.version;
  out.environment = d.environment;
  out.driverPath = d.driverPath;
  out.dataFile = d.dataFile;
  out.configFile = d.configFile;
  if (level == 2) return out;
  // Level 5 does not contain levels 3 and 4. After the level-2 fields it adds only the attributes
  // and the two version counters.
  if (level == 5) {
    out.driverAttributes = d.driverAttributes;
    out.configVersion = d.configVersion;
    out.driverFileVersion = d.driverFileVersion;
    return out;
  }
  out.helpFile = d.helpFile;
  out.dependentFiles = d.dependentFiles;
  out.monitorName = d.monitorName;
  out.defaultDataType = d.defaultDataType;
  if (level == 3) return out;
  out.previousNames = d.previousNames;
  if (level == 4) return out;
  out.driverDate = d.driverDate;
  out.driverVersion = d.driverVersion;
  out.mfgName = d.mfgName;
  out.oemUrl = d.oemUrl;
  out.hardwareId = d.hardwareId;
  out.provider = d.provider;
  // Any level that gets past this point receives every field, including the level-8 ones. The
  // enumerator only lets 8 get here.
  if (level == 6) return out;
  out.printProcessor = d.printProcessor;
  out.vendorSetup = d.vendorSetup;
  out.colorProfiles = d.colorProfiles;
  out.infPath = d.infPath;
  out.printerDriverAttributes = d.printerDriverAttributes;
  out.coreDriverDependencies = d.coreDriverDependencies;
  out.minInboxDriverVerDate = d.minInboxDriverVerDate;
  out.minInboxDriverVerVersion = d.minInboxDriverVerVersion;
  return out;
}

}  // namespace

uint32_t SimSpooler::EnumPrinterDrivers(const std::string& environment, uint32_t level,
                                        std::vector<DriverInfo>& drivers) {
  // The output is cleared before any check, so every error return leaves the caller with an empty
  // list.
  drivers.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  // Levels 1–6 and 8 are accepted. Level 7, and anything outside 1–8, fails before the environment
  // is looked at.
  if (level < 1 || level > 8 || level == 7) return kErrorInvalidLevel;
  const bool all = text::EqualsNoCase(environment, "all");
  // "all", in any case, skips the lookup, so env stays null. The `all ||` short-circuit in the
  // loop below keeps it from being dereferenced.
  const PrintEnvironment* env = all ? nullptr : EnvironmentOf(core_.state, environment);
  if (!all && !env) return kErrorInvalidEnvironment;
  for (const SimDriver& d : core_.state.spooler.drivers)
    if (all || text::EqualsNoCase(d.info.environment, env->name)) drivers.push_back(AtLevel(d.info, level));
  return kOk;
}

// Validation runs under the lock. The lock is then dropped while rules::InstallDriverFiles runs,
// and taken again to write the record. A failed install returns its error with the driver list
// untouched.
uint32_t SimSpooler::AddPrinterDriver(const DriverInfo& driver) {
  std::string environment;
  {
    std::lock_guard lock(core_.mutex);
    if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
    // A nonzero AdminCheck result is the error. Because it comes before the environment and field
    // checks, a caller without rights gets that error even for malformed input.
    if (AdminCheck()) return AdminCheck();
    const PrintEnvironment* env = EnvironmentOf(core_.state, driver.environment);
    if (!env) return kErrorInvalidEnvironment;
    // The environment's canonical name is stored, not the caller's spelling. An empty environment
    // therefore becomes the calling process's environment name.
    environment = env->name;
    // Name, driver path, data file and config file are all required. The monitor is optional, but
    // if one is named it must already be installed.
    if (driver.name.empty() || driver.driverPath.empty() || driver.dataFile.empty() || driver.configFile.empty())
      return kErrorInvalidParameter;
    if (!driver.monitorName.empty() && !core_.state.spooler.FindMonitor(driver.monitorName))
      return kErrorUnknownPrintMonitor;
  }
  // Level 6 leaves out the level-5 attributes and counters and every level-8 field. As a result,
  // anything the caller passed for printProcessor or infPath is not used.
  DriverInfo info = AtLevel(driver, 6);
  info.level = 0;
  info.environment = environment;
  if (uint32_t error = rules::InstallDriverFiles(core_, *FindPrintEnvironment(environment), info)) return error;
  {
    std::lock_guard lock(core_.mutex);
    // The same environment and name replace the existing record in place. Otherwise a new default
    // record is appended, and its infPath starts empty.
    SimDriver* d = core_.state.spooler.FindDriver(environment, info.name);
    if (!d) {
      core_.state.spooler.drivers.emplace_back();
      d = &core_.state.spooler.drivers.back();
    }
    const std::string infPath = d->info.infPath;  // kept from the package the driver came from
    d->info = info;
    d->info.infPath = infPath;
    d->info.printProcessor = "winprint";
    d->info.configVersion += 1;
    d->info.driverFileVersion += 1;
  }
  // Plug-and-play queue creation runs after the lock is released, and only for drivers that carry
  // a hardware ID.
  if (!info.hardwareId.empty()) rules::CreatePlugAndPlayQueues(core_);
  return kOk;
}

// The driver's absence, or a version mismatch, is reported before the rights check.
uint32_t SimSpooler::DeletePrinterDriverEx(const std::string& environment, const std::string& name, uint32_t flags,
                                           uint32_t version) {
  {
    std::lock_guard lock(core_.mutex);
    if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
    MachineState& state = core_.state;
    const PrintEnvironment* env = EnvironmentOf(state, environment);
    if (!env) return kErrorInvalidEnvironment;
    SimDriver* d = state.spooler.FindDriver(env->name, name);
    // With the specific-version flag set, a stored version of 3 and a requested version of 4 gives
    // unknown driver. Without the flag, the version argument is ignored.
    if (!d || ((flags & kDpdDeleteSpecificVersion) && d->info.version != version)) return kErrorUnknownPrinterDriver;
    if (AdminCheck()) return AdminCheck();
    // Printers are only checked against native-environment drivers. A driver for another
    // environment is removed even when a printer names a driver with the same name.
    if (text::EqualsNoCase(env->name, NativeEnvironment(state.os)))
      for (const SimPrinter& p : state.spooler.printers)
        if (text::EqualsNoCase(p.info.driverName, d->info.name)) return kErrorPrinterDriverInUse;
    // Files are removed while d still points into the list. After the erase below, d dangles and
    // is not used again.
    rules::RemoveDriverFiles(core_, *d, flags);
    auto& list = state.spooler.drivers;
    list.erase(list.begin() + (d - list.data()));
  }
  return kOk;
}

// Win32 errors come back wrapped by HResultFromWin32. The environment is only validated and does
// not narrow which package is found.
HResult SimSpooler::DeletePrinterDriverPackage(const std::string& infPath, const std::string& environment) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return HResultFromWin32(kRpcServerUnavailable);
  MachineState& state = core_.state;
  if (!EnvironmentOf(state, environment)) return HResultFromWin32(kErrorInvalidEnvironment);
  if (AdminCheck()) return HResultFromWin32(AdminCheck());
  SimDriverPackage* p = state.spooler.FindPackage(infPath);
  if (!p) return HResultFromWin32(kErrorFileNotFound);
  // A package is in use while a driver of any environment names its INF, compared
  // case-insensitively.
  for (const SimDriver& d : state.spooler.drivers)
    if (text::EqualsNoCase(d.info.infPath, p->infPath)) return kHrPrinterDriverPackageInUse;
  // The package's folder of the driver store goes with it (only a folder below
  // FileRepository: a package elsewhere keeps its files).
  const std::string inf = p->infPath;
  // The INF path is copied above because erasing the entry invalidates p.
  auto& list = state.spooler.packages;
  list.erase(list.begin() + (p - list.data()));
  const size_t slash = inf.rfind('\\');
  // The marker needs a backslash on both sides. "...\FileRepository\x.inf_1\x.inf" yields the
  // folder "...\FileRepository\x.inf_1", which is removed. "...\FileRepository\x.inf" yields
  // "...\FileRepository", which is kept.
  if (slash != std::string::npos && text::ContainsNoCase(inf.substr(0, slash), "\\DriverStore\\FileRepository\\")) {
    ResolvedPath folder = core_.Resolve(inf.substr(0, slash));
    std::error_code ec;
    // Resolve maps the guest path to a host path. A failure to remove is swallowed by ec, and the
    // call still returns S_OK.
    if (!folder.error) std::filesystem::remove_all(folder.host, ec);
  }
  return kSOk;
}

uint32_t SimSpooler::GetPrinterDriverDirectory(const std::string& environment, std::string& path) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  // No environment: the client asks for its own, the environment of the calling process.
  const PrintEnvironment* env = EnvironmentOf(core_.state, environment);
  if (!env) return kErrorInvalidEnvironment;
  // The path is built from the program's Windows folder and the environment that was found.
  path = DriverDirectory(core_.state.program.windowsFolder, *env);
  return kOk;
}

uint32_t SimSpooler::EnumMonitors(std::vector<MonitorInfo2>& monitors) {
  monitors.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  const std::string env = NativeEnvironment(core_.state.os);
  // Monitors keep no environment of their own, so every entry reports the machine's native one.
  for (const SimMonitor& m : core_.state.spooler.monitors) monitors.push_back({m.name, env, m.dll});
  return kOk;
}

// The rights check comes before the environment check here. DeleteMonitor runs them the other way
// round.
uint32_t SimSpooler::AddMonitor(const MonitorInfo2& monitor) {
  {
    std::lock_guard lock(core_.mutex);
    if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
    MachineState& state = core_.state;
    if (AdminCheck()) return AdminCheck();
    const PrintEnvironment* env = EnvironmentOf(state, monitor.environment);
    // Only the native environment is accepted. Naming another known environment gives invalid
    // environment.
    if (!env || !text::EqualsNoCase(env->name, NativeEnvironment(state.os))) return kErrorInvalidEnvironment;
    if (monitor.name.empty() || monitor.dllName.empty()) return kErrorInvalidParameter;
    if (state.spooler.FindMonitor(monitor.name)) return kErrorPrintMonitorAlreadyInstalled;
  }
  // The library lookup runs without the lock held. Its error is returned before anything is added.
  if (uint32_t error = rules::FindMonitorLibrary(core_, monitor.dllName)) return error;
  std::lock_guard lock(core_.mutex);
  SimMonitor m{monitor.name, monitor.dllName};
  core_.state.spooler.monitors.push_back(m);
  // The monitor's registry key is written after the in-memory list is updated, and inside the same
  // lock.
  rules::AddMonitorKey(core_.state, m);
  return kOk;
}

uint32_t SimSpooler::DeleteMonitor(const std::string& environment, const std::string& name) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  const PrintEnvironment* env = EnvironmentOf(state, environment);
  if (!env || !text::EqualsNoCase(env->name, NativeEnvironment(state.os))) return kErrorInvalidEnvironment;
  SimMonitor* m = state.spooler.FindMonitor(name);
  if (!m) return kErrorUnknownPrintMonitor;
  if (AdminCheck()) return AdminCheck();
  // In use: a queue whose driver names it as its language monitor, or a queue on one of
  // its ports, has it loaded.
  const rules::MonitorPortsKey* keyed = rules::FindMonitorPortsKey(m->name);
  // Monitors that keep their ports in registry keys can list those ports under a different monitor
  // name. That name is used for the port test below.
  const std::string listed = keyed ? keyed->listed : m->name;
  std::vector<PortInfo2> ports = rules::Ports(state);
  for (const SimPrinter& p : state.spooler.printers) {
    for (const SimDriver& d : state.spooler.drivers)
      if (text::EqualsNoCase(d.info.name, p.info.driverName) && text::EqualsNoCase(d.info.monitorName, m->name))
        return kErrorPrintMonitorInUse;
    for (const PortInfo2& port : ports)
      if (text::EqualsNoCase(port.portName, p.info.portName) && text::EqualsNoCase(port.monitorName, listed))
        return kErrorPrintMonitorInUse;
  }
  // The name is copied because erasing the entry invalidates m, and the registry key is removed by
  // name afterwards.
  const std::string removed = m->name;
  auto& list = state.spooler.monitors;
  list.erase(list.begin() + (m - list.data()));
  rules::RemoveMonitorKey(state, removed);
  return kOk;
}

}  // namespace velmora::sim
