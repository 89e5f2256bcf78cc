// spooler x files: the files a driver is registered with and the libraries of
// monitors. AddPrinterDriver finds the driver's files in the environment's driver
// directory (where the installer copied them) and copies them into its version folder,
// where the driver then names them; a monitor's library must be in the system folder.
// The spooler is a native service: its paths are never redirected.
#include <filesystem>
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The driver's file names in one list: its three files, the help file and the
// dependent files, each once.
std::vector<std::string*> DriverFiles(DriverInfo& d) {
  std::vector<std::string*> files = {&d.driverPath, &d.dataFile, &d.configFile};
  if (!d.helpFile.empty()) files.push_back(&d.helpFile);
  for (auto& f : d.dependentFiles) files.push_back(&f);
  return files;
}

}  // namespace

uint32_t InstallDriverFiles(Core& core, const PrintEnvironment& env, DriverInfo& driver) {
  std::string directory;
  {
    std::lock_guard lock(core.mutex);
    directory = DriverDirectory(core.state.program.windowsFolder, env);
  }
  const std::string version = directory + "\\" + std::to_string(driver.version);
  std::vector<std::string*> files = DriverFiles(driver);
  // Every file first: a missing one leaves everything as it was.
  std::vector<fs::path> sources;
  for (std::string* f : files) {
    if (f->empty()) return kErrorInvalidParameter;
    const std::string source = f->find('\\') == std::string::npos ? directory + "\\" + *f : *f;
    ResolvedPath r = core.Resolve(source);
    if (r.error) return r.error;
    if (!r.Exists() || r.lastFoundIsFolder) return kErrorFileNotFound;
    sources.push_back(r.host);
  }
  ResolvedPath folder = core.Resolve(version);
  std::error_code ec;
  if (!folder.error && !folder.Exists()) fs::create_directories(folder.host, ec);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = version + "\\" + FileNameOf(*files[i]);
    ResolvedPath t = core.Resolve(target);
    if (t.error) return t.error;
    if (!fs::equivalent(sources[i], t.host, ec)) {
      if (uint32_t error = CopyHostFile(sources[i], t.host)) return error;
    }
    *files[i] = target;  // named from the driver directory as the spooler spells it
  }
  return kOk;
}

void RemoveDriverFiles(Core& core, const SimDriver& driver, uint32_t flags) {
  if ((flags & (kDpdDeleteUnusedFiles | kDpdDeleteAllFiles)) == 0) return;
  std::vector<std::string> remove;
  {
    std::lock_guard lock(core.mutex);
    DriverInfo copy = driver.info;
    for (std::string* f : DriverFiles(copy)) {
      bool used = false;
      for (const SimDriver& other : core.state.spooler.drivers) {
        if (&other == &driver || !text::EqualsNoCase(other.info.environment, driver.info.environment)) continue;
        DriverInfo o = other.info;
        for (std::string* g : DriverFiles(o)) used = used || text::EqualsNoCase(*f, *g);
      }
      if (!used || (flags & kDpdDeleteAllFiles)) remove.push_back(*f);
    }
  }
  for (const auto& f : remove) {
    ResolvedPath r = core.Resolve(f);
    std::error_code ec;
    if (r.Exists() && !r.lastFoundIsFolder) fs::remove(r.host, ec);
  }
}

uint32_t FindMonitorLibrary(Core& core, const std::string& dll) {
  std::string windows;
  {
    std::lock_guard lock(core.mutex);
    windows = core.state.program.windowsFolder;
  }
  if (dll.empty() || dll.find_first_of("\\/") != std::string::npos) return kErrorModNotFound;
  ResolvedPath r = core.Resolve(windows + "\\System32\\" + dll);
  return r.Exists() && !r.lastFoundIsFolder ? static_cast<uint32_t>(kOk) : static_cast<uint32_t>(kErrorModNotFound);
}

}  // namespace velmora::sim::rules
