// The device installer on the simulated machine: installing an INF's printer driver for
// the present devices of a hardware id (the INF into the driver store, the driver's
// files into the driver directory, the driver registered with the spooler, Plug and
// Play then making the queues), removing device nodes and re-enumerating the tree.
#include "platform/sim/devices/sim_device_install.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/clock_calendar.h"
#include "platform/sim/core.h"
#include "platform/sim/devices/inf_package.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The models-section decoration, the source-files architecture and the driver-store
// folder's architecture of the native machine.
struct MachineNames {
  const char* decoration;
  const char* arch;
};
MachineNames NamesOf(uint16_t nativeMachine) {
  switch (nativeMachine) {
    case kMachineAmd64:
      return {"NTamd64", "amd64"};
    case kMachineArm64:
      return {"NTarm64", "arm64"};
    default:
      return {"NTx86", "x86"};
  }
}

std::string FolderOf(const std::string& windowsPath) {
  size_t slash = windowsPath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : windowsPath.substr(0, slash);
}

std::string FileNameOf(const std::string& windowsPath) {
  size_t slash = windowsPath.find_last_of('\\');
  return slash == std::string::npos ? windowsPath : windowsPath.substr(slash + 1);
}

// The driver store's folder name of an INF: "<name>_<arch>_<16 hex digits of its bytes'
// hash>", as the store names a package after its INF and contents.
std::string StoreFolderName(const std::string& infName, const char* arch, const std::vector<uint8_t>& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return text::ToLower(infName) + "_" + arch + "_" + hex;
}

// "mm/dd/yyyy,a.b.c.d": the driver date as a FILETIME and the packed version.
void ParseDriverVer(const std::string& driverVer, uint64_t& date, uint64_t& version) {
  date = version = 0;
  size_t comma = driverVer.find(',');
  int month = 0, day = 0, year = 0;
  if (std::sscanf(driverVer.substr(0, comma).c_str(), "%d/%d/%d", &month, &day, &year) == 3 && month >= 1 &&
      month <= 12 && day >= 1 && day <= 31 && year >= 1601) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    date = static_cast<uint64_t>(calendar::ToMs(t)) * 10000u;
  }
  if (comma == std::string::npos) return;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(driverVer.c_str() + comma + 1, "%u.%u.%u.%u", &a, &b, &c, &d) == 4)
    version = (static_cast<uint64_t>(a & 0xFFFF) << 48) | (static_cast<uint64_t>(b & 0xFFFF) << 32) |
              (static_cast<uint64_t>(c & 0xFFFF) << 16) | (d & 0xFFFF);
}

// Copies a host file to a Windows path of the machine, its folders made as needed.
uint32_t CopyOnto(const fs::path& from, Core& core, const std::string& to) {
  ResolvedPath target = core.Resolve(to);
  if (target.error) return target.error;
  std::error_code ec;
  fs::create_directories(target.host.parent_path(), ec);
  if (fs::exists(target.host, ec) && fs::equivalent(from, target.host, ec)) return kOk;
  return CopyHostFile(from, target.host);
}

}  // namespace

uint32_t SimDeviceInstall::UpdateDriverForPlugAndPlayDevices(const std::string& hardwareId, const std::string& infPath,
                                                             bool& restartNeeded) {
  restartNeeded = false;
  if (hardwareId.empty() || infPath.empty()) return kErrorInvalidParameter;

  // The INF, as the system's device installer reads it (no file-system redirection).
  ResolvedPath inf = core_.Resolve(infPath);
  if (inf.error) return inf.error;
  if (!inf.Exists()) return inf.MissingError();
  if (inf.lastFoundIsFolder) return kErrorAccessDenied;
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(inf.host, std::ios::binary);
    if (!in) return kErrorAccessDenied;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  SimInf parsed;
  if (uint32_t error = ParseSimInf(bytes, parsed)) return error;

  MachineNames names{};
  std::string windows;
  bool restart = false;
  {
    std::lock_guard lock(core_.mutex);
    bool any = false;
    for (const SimDevice& d : core_.state.devices) {
      if (!DevicesState::NodePresent(d) || !text::EqualsNoCase(d.hardwareId, hardwareId)) continue;
      any = true;
      restart = restart || d.needsRestart;
    }
    if (!any) return kErrorNoSuchDevinst;
    names = NamesOf(core_.state.os.nativeMachine);
    windows = core_.state.program.windowsFolder;
  }
  InfPrinterDriver driver;
  if (!FindInfPrinterDriver(parsed, names.decoration, hardwareId, driver)) return kErrorNoCompatDrivers;
  if (driver.model.empty() || driver.driverFile.empty() || driver.configFile.empty() || driver.dataFile.empty())
    return kErrorInvalidParameter;

  // Every source file first: a missing one changes nothing.
  const std::string infFolder = FolderOf(inf.WindowsPath());
  struct Copy {
    fs::path from;
    std::string name;
    bool system;
  };
  std::vector<Copy> copies;
  for (bool system : {false, true}) {
    for (const std::string& file : system ? driver.systemFiles : driver.driverDirectoryFiles) {
      std::string sub = InfSourceFolder(parsed, names.arch, file);
      ResolvedPath source = core_.Resolve(infFolder + "\\" + (sub.empty() ? "" : sub + "\\") + file);
      if (source.error) return source.error;
      if (!source.Exists() || source.lastFoundIsFolder) return kErrorFileNotFound;
      copies.push_back({source.host, file, system});
    }
  }

  std::string environment;
  std::string driverDirectory;
  {
    std::lock_guard lock(core_.mutex);
    // The printer class installer hands the driver to the spooler.
    if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
    environment = NativeEnvironment(core_.state.os);
    driverDirectory = DriverDirectory(windows, *FindPrintEnvironment(environment));
  }

  // The package into the driver store, the files where the driver and the monitor
  // expect them.
  const std::string infName = FileNameOf(inf.WindowsPath());
  const std::string storeInf = windows + "\\System32\\DriverStore\\FileRepository\\" +
                               StoreFolderName(infName, names.arch, bytes) + "\\" + infName;
  if (uint32_t error = CopyOnto(inf.host, core_, storeInf)) return error;
  for (const Copy& c : copies) {
    const std::string target = (c.system ? windows + "\\System32" : driverDirectory) + "\\" + c.name;
    if (uint32_t error = CopyOnto(c.from, core_, target)) return error;
  }

  if (!driver.monitorName.empty()) {
    uint32_t error = core_.spooler.AddMonitor({driver.monitorName, environment, driver.monitorDll});
    if (error && error != kErrorPrintMonitorAlreadyInstalled) return error;
  }

  DriverInfo info;
  info.version = 3;
  info.name = driver.model;
  info.environment = environment;
  info.driverPath = driver.driverFile;
  info.dataFile = driver.dataFile;
  info.configFile = driver.configFile;
  info.helpFile = driver.helpFile;
  for (const std::string& f : driver.driverDirectoryFiles)
    if (!text::EqualsNoCase(f, driver.driverFile) && !text::EqualsNoCase(f, driver.dataFile) &&
        !text::EqualsNoCase(f, driver.configFile) && !text::EqualsNoCase(f, driver.helpFile))
      info.dependentFiles.push_back(f);
  info.monitorName = driver.monitorName;
  info.defaultDataType = driver.defaultDataType;
  info.mfgName = driver.manufacturer;
  info.provider = driver.provider;
  info.hardwareId = hardwareId;
  ParseDriverVer(driver.driverVer, info.driverDate, info.driverVersion);
  if (uint32_t error = core_.spooler.AddPrinterDriver(info)) return error;

  SimDriverPackage package;
  package.infPath = storeInf;
  package.drivers = {driver.model};
  package.hardwareIds = driver.hardwareIds;
  rules::InstallDriverPackage(core_, package);
  restartNeeded = restart;
  return kOk;
}

uint32_t SimDeviceInstall::RemoveDevice(const std::string& instanceId, bool& restartNeeded) {
  restartNeeded = false;
  // An instance id has an enumerator, a device id and an instance part.
  if (instanceId.empty() || instanceId.find('\\') == std::string::npos || instanceId.front() == '\\')
    return kErrorInvalidDevinstName;
  std::lock_guard lock(core_.mutex);
  // A PrintQueue software device goes at once (a queue it served stays).
  auto& queues = core_.state.printQueueDevices;
  for (size_t i = 0; i < queues.size(); ++i) {
    if (!text::EqualsNoCase(queues[i].instanceId, instanceId)) continue;
    queues.erase(queues.begin() + static_cast<std::ptrdiff_t>(i));
    return kOk;
  }
  // The printing node, or the USB node (its child goes with it): one record holds both.
  auto& list = core_.state.devices;
  for (size_t i = 0; i < list.size(); ++i) {
    SimDevice& d = list[i];
    const bool usbNode = text::EqualsNoCase(d.UsbNode(), instanceId);
    if (!usbNode && (!DevicesState::NodeExists(d) || !text::EqualsNoCase(d.instanceId, instanceId))) continue;
    restartNeeded = d.needsRestart;
    if (d.present) {
      d.removed = true;  // back at the next re-enumeration while it stays plugged in
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return kOk;
  }
  return kErrorNoSuchDevinst;
}

ConfigRet SimDeviceInstall::RescanDevices() {
  {
    std::lock_guard lock(core_.mutex);
    MachineState& state = core_.state;
    for (SimDevice& d : state.devices) {
      if (!d.present) continue;
      d.removed = false;
      // The USB monitor makes the port of a printing device that arrives.
      if (d.port.empty() || !rules::KeepsPortsInRegistry(state, "USB Monitor")) continue;
      bool exists = false;
      for (const PortInfo2& p : rules::Ports(state)) exists = exists || text::EqualsNoCase(p.portName, d.port);
      if (!exists) rules::AddRegistryPort(state, "USB Monitor", d.port);
    }
  }
  rules::CreatePlugAndPlayQueues(core_);
  return ConfigRet::kSuccess;
}

uint32_t SimDeviceInstall::EnumUsbPrintingDevices(std::vector<UsbPrintingDevice>& devices) {
  devices.clear();
  std::lock_guard lock(core_.mutex);
  for (const SimDevice& d : core_.state.devices)
    if (DevicesState::NodePresent(d)) devices.push_back({d.instanceId, d.hardwareId, d.port});
  return kOk;
}

}  // namespace velmora::sim
