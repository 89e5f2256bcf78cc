#include "pages/devices/form_printer_search.h"

#include "wizard/views/loading_frames.h"
#include "engine/operation_state.h"
#include "wizard/main_frame.h"

namespace velmora::pages {

namespace {
constexpr const char* kLoadingPicture = "pic_form_printer_search_loading";
}  // namespace

void CFormPrinterSearch::Init() {
  loading_ = Find<ui::AnimPicture>(kLoadingPicture);
  wizard::AddLoadingFrames(loading_);
}

devices::UsbScanContext CFormPrinterSearch::ScanContext() const {
  const engine::OperationState& op = State().op;
  return devices::UsbScanContext{&op.catalogue, op.profile.Name, op.SetupPortType};
}

void CFormPrinterSearch::Enter() {
  SelectSelf();
  State().devices.list.clear();
  ScanPass();
  StartRescanTimer(false);
}

void CFormPrinterSearch::ScanPass() {
  if (Frame() == nullptr) return;
  devices::CPrinterDevices& devices = State().devices;
  // The kinds that do not walk USB (parallel/serial among them): a tick does nothing.
  const base::ConnectionKind* kind = base::FindConnectionKind(State().op.SetupPortType);
  if (kind == nullptr || !kind->rescanWalks) return;
  devices::EnumUsbPrinters(devices, ScanContext());
  // The kinds whose found printers have a page of their own: it shows as soon as one is
  // found, this page while none is.
  if (Frame()->RouteFrom(PageName(), wizard::Move::Found) != nullptr) {
    if (devices.list.empty() || !Go(wizard::Move::Found)) SelectSelf();
  }
  // The pages that show the list refresh it.
  if (devices.changed != 0) Frame()->DeviceListChanged();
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
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_search_cancel")) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
