/*
 * Keeps the shared device list current while the search page waits for USB printers. Entering
 * clears the list, runs one scan pass and starts a repeating timer attached to the loading
 * picture, and each tick of that timer runs another pass. A pass enumerates the USB printers for
 * the chosen port type, moves the wizard on to the printer mode page once any are found, and
 * refreshes the printer or custom model pages when the list changed. Going back stops the timer
 * before the port page is entered.
 */
#include "devices/pages/form_printer_search.h"

#include "devices/pages/loading_frames.h"
#include "engine/operation_state.h"
#include "wizard/form_custom_printer_mode.h"
#include "wizard/form_printer_mode.h"
#include "wizard/form_printer_port.h"
#include "wizard/main_frame.h"

namespace velmora::devices {

namespace {
constexpr const char* kLoadingPicture = "pic_form_printer_search_loading";
}  // namespace

void CFormPrinterSearch::Init() {
  // The rescan timer is attached to this picture, so without the picture no rescan timer runs.
  loading_ = Find<ui::AnimPicture>(kLoadingPicture);
  AddLoadingFrames(loading_);
}

UsbScanContext CFormPrinterSearch::ScanContext() const {
  const engine::OperationState& op = State().op;
  return UsbScanContext{&op.catalogue, op.profile.Name, op.SetupPortType};
}

void CFormPrinterSearch::Enter() {
  SelectSelf();
  State().devices.list.clear();
  ScanPass();
  StartRescanTimer(false);
}

void CFormPrinterSearch::ScanPass() {
  if (Frame() == nullptr) return;
  CPrinterDevices& devices = State().devices;
  const int32_t kind = State().op.SetupPortType;
  if (kind == engine::kPortUsb || kind == engine::kPortBluetoothAdapter) {
    EnumUsbPrinters(devices, ScanContext());
    auto* found = Frame()->Page<wizard::CFormPrinterMode>();
    if (!devices.list.empty()) {
      if (found != nullptr) found->Enter();
    } else {
      SelectSelf();
    }
    // Rows are refreshed only when the scan reported a change. The flag is cleared below, so an
    // unchanged list causes no refresh on later ticks; port kinds that return early never clear
    // it.
    if (devices.changed != 0 && found != nullptr) found->RefreshRows();
  } else if (kind == engine::kPortCustom) {
    EnumUsbPrinters(devices, ScanContext());
    if (devices.changed != 0) {
      if (auto* models = Frame()->Page<wizard::CFormCustomPrinterMode>()) models->Fill();
    }
  } else {
    // Parallel/serial (and every kind that does not scan USB): a tick does nothing.
    return;
  }
  devices.changed = 0;
}

void CFormPrinterSearch::StartRescanTimer(bool markChanged) {
  if (markChanged) State().devices.changed = 1;
  ui::Window* window = GetWindow();
  if (window == nullptr || loading_ == nullptr) return;
  timerRunning_ = window->SetTimer(loading_, kRescanTimerId, kRescanPeriodMs);
}

void CFormPrinterSearch::StopRescanTimer() {
  ui::Window* window = GetWindow();
  if (window != nullptr && loading_ != nullptr) window->KillTimer(loading_, kRescanTimerId);
  timerRunning_ = false;
}

void CFormPrinterSearch::OnTimer(const ui::Notify& notify) {
  if (loading_ == nullptr || notify.sender != loading_ || notify.wParam != kRescanTimerId) return;
  ScanPass();
}

void CFormPrinterSearch::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs("btn_form_printer_search_pre")) {
    StopRescanTimer();
    if (auto* port = Frame()->Page<wizard::CFormPrinterPort>()) port->Enter();
  } else if (notify.SenderIs("btn_form_printer_search_cancel")) {
    CloseWizard();
  }
}

}  // namespace velmora::devices
