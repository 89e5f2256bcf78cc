/*
 * Answers architecture and folder questions through the platform layer. IsWow64Process2, where the
 * system offers it, gives the native machine; otherwise IsWow64Process is used, which only tells
 * whether this process runs under WOW64. The folder helpers report failures in message boxes owned
 * by the main window and return an empty string. The unique-name helpers add a counter to the base
 * until no existing printer or port name matches.
 */
#include "base/system_facts.h"

#include <vector>

#include "base/process_state.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::base {
namespace {

using platform::Current;

// The native machine type when the system offers IsWow64Process2.
bool NativeMachine(uint16_t& machine) {
  platform::Wow64Machines m;
  if (!Current().system->IsWow64Process2(m)) return false;
  machine = m.native;
  return true;
}

// Owner window of the helpers' message boxes: the main window once it exists.
uintptr_t MessageOwner() { return TheProcessState().mainWindow; }

}  // namespace

bool IsX64System() {
  uint16_t native = 0;
  // Without IsWow64Process2 the answer rests on whether this process runs under WOW64; a failed
  // query counts as no.
  if (NativeMachine(native)) return native == platform::kMachineAmd64;
  bool wow64 = false;
  return Current().system->IsWow64Process(wow64) && wow64;
}

bool IsArm64System() {
  uint16_t native = 0;
  // ARM64 is recognised only through IsWow64Process2; without it the answer is false.
  return NativeMachine(native) && native == platform::kMachineArm64;
}

std::string GetArchitectureFolder() {
  uint16_t native = 0;
  // ARM64 comes first, then x64; anything else, including failed queries, counts as i386.
  if (NativeMachine(native) && native == platform::kMachineArm64) return "arm64";
  return IsX64System() ? "amd64" : "i386";
}

std::string GetPrintEnvironment() {
  uint16_t native = 0;
  if (NativeMachine(native) && native == platform::kMachineArm64) return "Windows ARM64";
  return IsX64System() ? "Windows x64" : "Windows NT x86";
}

std::string GetProcessPrintEnvironment() {
  platform::Wow64Machines m;
  if (Current().system->IsWow64Process2(m)) {
    // Only a process whose machine type is i386 maps to the x86 environment; any other falls
    // through to the system's environment.
    if (m.process == platform::kMachineI386) return "Windows NT x86";
  } else {
    bool wow64 = false;
    if (Current().system->IsWow64Process(wow64) && wow64) return "Windows NT x86";
  }
  return GetPrintEnvironment();
}

bool IsVistaOrLater() { return Current().system->VersionAtLeast(6, 0, 0); }

std::string GetWorkFolder() {
  platform::Files& files = *Current().files;
  if (IsVistaOrLater()) {
    std::string local;
    if (files.LocalAppDataFolder(local) != platform::kOk || local.empty()) {
      // Without the user's folder there is no safe place to work in: never a folder
      // on the root of the current drive.
      Current().system->MessageBox(MessageOwner(), "SHGetFolderPath failed", "Error", platform::kMbOk);
      return "";
    }
    std::string shortPath;
    // When no short form can be had, the long path is kept.
    if (files.ShortPath(local, shortPath) != platform::kOk) shortPath = local;
    std::string work = text::WithTrailingBackslash(shortPath) + "Velmora\\";
    files.CreateFolderTree(work);  // the path is returned even when creation fails
    return work;
  }
  // Before Vista the working folder sits under Program Files and is neither shortened nor created
  // here.
  std::string programFiles;
  if (files.ProgramFilesFolder(programFiles) != platform::kOk) {
    Current().system->MessageBox(MessageOwner(), "SHGetSpecialFolderPath failed", "Error", platform::kMbOk);
    return "";
  }
  return text::WithTrailingBackslash(programFiles) + "Velmora\\";
}

std::string GetDriverDirectory() {
  std::string dir;
  uint32_t error = Current().spooler->GetPrinterDriverDirectory(GetPrintEnvironment(), dir);
  if (error != platform::kOk) {
    Current().system->MessageBox(MessageOwner(), "GetPrinterDriverDirectory failed", "Error", platform::kMbOk);
    return "";
  }
  return text::WithTrailingBackslash(dir);
}

namespace {

template <typename Names>
std::string MakeUnique(const std::string& base, const char* format, const Names& names) {
  // After a clash the candidate takes the next number and the scan restarts, since the new name
  // may match one already passed. For example, with names {P, P(1)} and base P: P clashes and
  // becomes P(1), which clashes and becomes P(2), which is free.
  std::string candidate = base;
  int n = 1;
  bool clash = true;
  while (clash) {
    clash = false;
    for (const std::string& name : names) {
      if (text::EqualsNoCase(name, candidate)) {
        // The number always goes on the original base, so the names never nest, as in P(1)(2).
        candidate = text::Format(format, base, n++);
        clash = true;
        break;
      }
    }
  }
  return candidate;
}

}  // namespace

std::string MakeUniquePrinterName(const std::string& base) {
  std::vector<platform::PrinterInfo2> printers;
  // When the printers cannot be listed, the base is returned unchecked.
  if (Current().spooler->EnumLocalPrinters(printers) != platform::kOk) return base;
  std::vector<std::string> names;
  for (const auto& p : printers) names.push_back(p.printerName);
  return MakeUnique(base, "%s(%d)", names);
}

std::string MakeUniquePortName(const std::string& base) {
  std::vector<platform::PortInfo2> ports;
  if (Current().spooler->EnumPorts(ports) != platform::kOk) return base;
  std::vector<std::string> names;
  for (const auto& p : ports) names.push_back(p.portName);
  // For example, with ports {X, X_1} and base X, the result is X_2.
  return MakeUnique(base, "%s_%d", names);
}

}  // namespace velmora::base
