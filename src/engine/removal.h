// Removal and update: the steps of the delete operation (printers with their forms,
// device nodes and Bluetooth pairing; drivers with their driver-store packages and
// language monitors; USB printing devices that are gone) and of the update operation
// (the driver of existing printers written again from the package). Each failure is
// reported per printer or driver and the loop goes on. docs/removal.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operation_state.h"
#include "platform/errors.h"
#include "platform/spooler.h"

namespace velmora::engine {

// For each printer to delete: its Bluetooth pairing, its jobs, its forms, the queue and
// its device nodes; the port of each goes onto `portsToCheck`.
void DeletePrinters(OperationState& state, std::vector<std::string>& portsToCheck);
// For each driver to delete: the driver (four attempts, with a spooler restart), its
// driver-store package and its language monitor when no driver names it any more.
void DeleteDrivers(OperationState& state);
// Removes the USB printing nodes whose device is gone and that no printer uses (their
// ports go onto `portsToCheck`); the port of a plugged-in device is taken off the list.
void CleanUpUsbDevices(OperationState& state, std::vector<std::string>& portsToCheck);
// For each printer to update: its driver installed again from the package, and the old
// driver-store package removed when the driver now comes from another one.
void UpdateDrivers(OperationState& state);

// Deletes the printer-defined forms named after the catalogue's papers (N, N-3, N-6)
// unless a local printer uses another model of the catalogue.
void DeleteForms(const OperationState& state, platform::PrinterHandle printer);

struct PrintQueueDevices {
  std::string queueDeviceId;  // the PrintQueue software device below the printing node
  std::string grandparentId;  // the printing node's parent (the USB device node)
};
// The PrintQueue software device whose parent is the printer device of that instance
// id, and that device's parent; both empty when there is none.
PrintQueueDevices FindPrintQueueDevices(const std::string& deviceInstanceId);
// Removes a device node through the device-installer tool; true on exit code 0 or 1
// (a restart is needed: reported), and after a second attempt that gives 0 or 1.
bool RemoveDeviceNode(const std::string& deviceInstanceId);

// "0x%x - NAME" for the thirteen named results, else "0x%x : " and the system's text.
std::string HResultName(platform::HResult result);

// Which catalogue models count as "another catalogue driver" for DeleteForms: every
// model of every section of the catalogue (docs/removal.md).
std::vector<std::string> CatalogueModelNames(const OperationState& state);

}  // namespace velmora::engine
