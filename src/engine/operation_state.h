// The operation request and the state the engine shares with the wizard pages and the
// command line: what to install, update or delete, and the documents it is looked up
// in. The application object holds it (it derives from it); the pages and the command
// line fill it before they start an operation, and the operation worker reads it as it
// goes, so nobody changes it while a worker runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/connection_kinds.h"
#include "catalogue/catalogue.h"
#include "catalogue/driver_model.h"
#include "catalogue/profile.h"

namespace velmora::engine {

// Operation kinds (SetupMode).
enum SetupModeValue : int32_t { kSetupInstall = 0, kSetupUpdate = 1, kSetupDelete = 2 };

// What a delete operation took away, as the removal audit checks it afterwards.
struct RemovedPrinter {
  std::string printerName;
  std::string driverName;
  std::string portName;
  std::string deviceInstanceId;  // the printing node (PnPData), "" for a queue Plug and Play did not make
  std::string queueDeviceId;     // its PrintQueue software device
  std::string grandparentId;     // the USB device node
  std::string bluetoothAddress;  // "" unless a Bluetooth printer
  bool deleted = false;          // the spooler deleted the queue
};
struct RemovedDriver {
  std::string name;
  std::string infPath;      // the driver-store package it came from
  std::string monitorName;  // its language monitor
};

struct OperationState {
  // The catalogue and the manufacturer profiles the run works with.
  catalogue::Catalogue catalogue;
  catalogue::ProfileDocument profileDocument;
  pugi::xml_node currentManufacturerElement;
  catalogue::ManufacturerProfile profile;
  // The request.
  int32_t SetupMode = kSetupInstall;
  // How the printer is attached: a base::PortKind (base/connection_kinds.h).
  int32_t SetupPortType = base::kPortUsb;
  catalogue::DriverModelRecord selection;
  std::vector<std::string> printersToDelete;
  std::vector<std::string> driversToDelete;
  std::vector<std::string> printersToUpdate;
  // Filled by a delete operation for the removal audit (emptied when one starts).
  std::vector<RemovedPrinter> removedPrinters;
  std::vector<RemovedDriver> removedDrivers;
  // The queue name page's "set as default printer" choice, used by FinishPrinter.
  int32_t setAsDefault = 0;
};

}  // namespace velmora::engine
