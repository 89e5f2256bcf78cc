// The Bluetooth steps of the engine's Bluetooth install route, made of the devices'
// pairing, serial service and COM port look-up. Engine and devices are peers, so the
// application joins them here: the spooler restart of the port look-up is the
// engine's, and the PIN the user types comes from the PIN dialog, shown over the main
// window on the window's thread while the operation worker waits.
#pragma once

#include <functional>
#include <string>

#include "engine/printers.h"
#include "ui/window.h"

namespace velmora::app {

class CBluetoothInstallSteps : public engine::BluetoothSteps {
 public:
  // `mainWindow` gives the window the PIN dialog belongs to (null: there is none, as in
  // command-line mode, and the PIN prompt counts as cancelled).
  explicit CBluetoothInstallSteps(std::function<ui::Window*()> mainWindow);

  bool PairPrinter(catalogue::DriverModelRecord& selection) override;
  bool EnableSerialService(const catalogue::DriverModelRecord& selection) override;
  bool FindBluetoothPort(catalogue::DriverModelRecord& selection) override;
  bool RemoveBluetoothDevice(const std::string& addressText) override;

  // Shows the PIN dialog over the main window on its thread and waits; false when
  // cancelled or when there is no window.
  bool AskPin(std::string& pin);

 private:
  std::function<ui::Window*()> mainWindow_;
};

}  // namespace velmora::app
