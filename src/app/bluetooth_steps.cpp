/*
 * Adapts the device layer's Bluetooth functions to the engine's step interface. Pairing receives a
 * PIN callback, the port look-up receives the engine's spooler restart, and the other two steps
 * pass straight through. AskPin shows the PIN dialog on the UI thread, posting to that thread and
 * blocking when it is called from elsewhere.
 */
#include "app/bluetooth_steps.h"

#include <future>
#include <memory>

#include "devices/bluetooth_pairing.h"
#include "devices/bluetooth_serial.h"
#include "pages/devices/dlg_input_bluetooth_pin.h"
#include "engine/service_control.h"
#include "ui/toolkit.h"

namespace velmora::app {

CBluetoothInstallSteps::CBluetoothInstallSteps(std::function<ui::Window*()> mainWindow)
    : mainWindow_(std::move(mainWindow)) {}

bool CBluetoothInstallSteps::PairPrinter(catalogue::DriverModelRecord& selection) {
  return devices::PairPrinter(selection, [this](std::string& pin) { return AskPin(pin); });
}

bool CBluetoothInstallSteps::EnableSerialService(const catalogue::DriverModelRecord& selection) {
  return devices::EnableSerialService(selection);
}

bool CBluetoothInstallSteps::FindBluetoothPort(catalogue::DriverModelRecord& selection) {
  return devices::FindBluetoothPort(selection, [] { return engine::RestartSpooler(); });
}

bool CBluetoothInstallSteps::RemoveBluetoothDevice(const std::string& addressText) {
  return devices::RemoveBluetoothDevice(addressText);
}

bool CBluetoothInstallSteps::AskPin(std::string& pin) {
  ui::Window* window = mainWindow_ ? mainWindow_() : nullptr;
  ui::Toolkit* toolkit = ui::Toolkit::Current();
  if (window == nullptr || toolkit == nullptr || !window->IsCreated()) return false;
  // The dialog edits a copy, so pin changes only when the user confirms with OK.
  auto run = [&pin](ui::Window& owner) {
    std::string typed = pin;
    pages::CDlgInputBluetoothPin dlg(typed);
    const bool ok = dlg.Run(&owner) == pages::kPinDialogOk;
    if (ok) pin = typed;
    return ok;
  };
  if (toolkit->IsUiThread()) return run(*window);
  // The promise is shared with the posted task. If the task is destroyed without running, the
  // promise ends unfulfilled and get throws the future_error caught below.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> result = answer->get_future();
  // A failed post returns false at once instead of waiting on a future that would never be set.
  if (!toolkit->PostTask(window->Handle(), [answer, run](ui::Window& owner) { answer->set_value(run(owner)); }))
    return false;
  try {
    return result.get();
  } catch (const std::future_error&) {
    return false;  // the window went away before the dialog could be shown
  }
}

}  // namespace velmora::app
