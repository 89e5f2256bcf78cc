// Print queues: the queue created on the installed driver and port, the network and
// Bluetooth install routes, the finish (final name, default printer) and the finish
// page's three actions for the new printer.
#pragma once

#include <string>

#include "engine/operation_state.h"
#include "platform/spooler.h"

namespace velmora::engine {

// The printer opened with all access, falling back to use access; closed with the
// object. When both fail, "OpenPrinter(%s) error = %d, %s" goes to the debugger output.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(const std::string& name);
  ~OpenedPrinter();
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  bool Opened() const { return handle_ != 0; }
  platform::PrinterHandle Handle() const { return handle_; }
  uint32_t Error() const { return error_; }

 private:
  platform::PrinterHandle handle_ = 0;
  uint32_t error_ = 0;
};

// The Bluetooth steps of the Bluetooth install route (pairing with the PIN order and
// the PIN dialog, the serial-port service, the COM port look-up), and the removal's
// unpairing. The Bluetooth
// component provides them; the entry point installs them.
class BluetoothSteps {
 public:
  virtual ~BluetoothSteps() = default;
  // Pairs the selection's device; false (reported by the step) when pairing fails or
  // the user cancels.
  virtual bool PairPrinter(catalogue::DriverModelRecord& selection) = 0;
  // Enables the device's serial-port service; false (reported) on failure.
  virtual bool EnableSerialService(const catalogue::DriverModelRecord& selection) = 0;
  // Stores the serial port of the device ("COM5") as the selection's port name; false
  // when none is found.
  virtual bool FindBluetoothPort(catalogue::DriverModelRecord& selection) = 0;
  // Removes the pairing of the device with that address text (the printer's
  // "BluetoothAddress"); used by the removal of a Bluetooth printer.
  virtual bool RemoveBluetoothDevice(const std::string& addressText) = 0;
};
// The installed steps (null when none are).
BluetoothSteps* GetBluetoothSteps();
void SetBluetoothSteps(BluetoothSteps* steps);

// Adds the selection's queue at level 2 on its port and driver; on success the
// selection's model name becomes its printer name.
bool CreatePrinter(OperationState& state);
// Port kinds 1 and 2: the TCP/IP port, the driver (the port goes again when the driver
// fails), the queue; sets the operation success flag.
void InstallNetworkPrinter(OperationState& state);
// Port kind 3: pairing, serial service, COM port, driver, queue, the Bluetooth printer
// data; sets the operation success flag.
void InstallBluetoothPrinter(OperationState& state);
// After a successful install: the queue gets the selection's printer name and, when
// asked, becomes the user's default printer.
void FinishPrinter(OperationState& state);
// Writes the printer's level-2 description back under the new name.
bool RenamePrinter(platform::PrinterHandle printer, const std::string& newName);
// The finish page's actions (window thread).
void PrintTestPage(const std::string& printerName);
void EditPrinterPreferences(const std::string& printerName);
void ShowPrinterProperties(const std::string& printerName);

}  // namespace velmora::engine
