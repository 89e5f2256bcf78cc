// The driver-and-queue route's driver step: the driver files copied from the extracted
// package into the spooler's driver directory, the model's language monitor, and the
// driver registered at level 6 with the data of its INF. The package layout below the
// working folder ({work}Drivers\):
//   {Name}\{Name}{i}.inf             the numbered INFs
//   {mode}\{arch}\{Name}UNI.dll      rendering DLL, {Name}UI.dll configuration DLL,
//   {mode}\{arch}\{mode}LM.dll       language monitor
//   {mode}\...\{model}.dat           one data file per model, anywhere below {mode}
//   {mode}\*.cat                     catalogue (signature) files
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/driver_model.h"
#include "engine/operation_state.h"

namespace velmora::engine {

// Answers of RemoveMonitorIfNotInUse.
enum MonitorRemoval : int { kMonitorNotRemoved = 0, kMonitorRemoved = 1, kMonitorInUse = 2 };

// Copies the model's files and registers the driver `modelName` (the catalogue name of
// the model, which is the driver name) for the manufacturer mode `mode`. True when the
// spooler took the driver; copy failures are reported one by one and do not stop it.
// `error` (when given) receives the spooler's answer to the registration.
bool InstallPrinterDriver(const OperationState& state, const std::string& modelName, const std::string& mode,
                          uint32_t* error = nullptr);

// The same driver for the program's own environment ("Windows NT x86" for the 32-bit
// build on 64-bit Windows), from the package's i386 files; copy failures are reported as in the main step, the
// driver's registration only as a debug line. Windows finds a queue's driver in the system's environment; a spooler that
// looks in the caller's environment instead (Wine's) answers 1797 to AddPrinter, and
// CreatePrinter then calls this and tries once more. False when the environments are
// the same or the spooler refused the driver.
bool InstallDriverForProcessEnvironment(const OperationState& state, const std::string& modelName,
                                        const std::string& mode);

// Installs the language monitor of the model's manufacturer mode ("{mode} Language
// Monitor", "{mode}LM.dll" in the system folder); the monitor's name, or "" after a
// reported failure. A monitor that an installed driver uses is kept as it is.
std::string InstallLanguageMonitor(const catalogue::DriverModelRecord& record);

// Deletes the monitor unless an installed driver uses it (kMonitorInUse); a deletion the
// spooler refuses is tried once more after a spooler restart.
int RemoveMonitorIfNotInUse(const std::string& monitorName);

// The driver date of an INF's DriverVer (month/day/year) as a FILETIME (100 ns units
// since 1601-01-01); 0 for a date that is no date. And the version "a.b.c.d" packed as
// four 16-bit parts, most significant first (0 when it is not four numbers).
uint64_t DriverDateToFileTime(uint32_t year, uint32_t month, uint32_t day);
uint64_t PackDriverVersion(const std::string& version);

}  // namespace velmora::engine
