#include "pages/setup/form_printer_port.h"

#include <string>

#include "engine/operation_state.h"
#include "pages/setup/form_custom_printer_mode.h"
#include "pages/setup/form_printer_mode2.h"
#include "wizard/main_frame.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

using namespace engine;  // the port kinds

const PortOption kPortOptions[7] = {
    {"chk_port_usb", "layout_port_usb", kPortUsb},
    {"chk_port_net_wifi", "layout_port_net_wifi", kPortNetWifi},
    {"chk_port_net_lan", "layout_port_net_lan", kPortNetLan},
    {"chk_port_blue_tooth_adapter", "layout_port_blue_tooth_adapter", kPortBluetoothAdapter},
    {"chk_port_blue_tooth", "layout_port_blue_tooth", kPortBluetooth},
    {"chk_port_parallel_serial", "layout_port_parallel_serial", kPortParallelSerial},
    {"chk_port_custom", "layout_port_custom", kPortCustom},
};

const PortHidingRule kPortHidingRules[6] = {
    {"Candoria", {kPortBluetoothAdapter, kPortBluetooth, kPortNetLan, kPortNetWifi, kPortParallelSerial}},
    {"CandoriaA4O", {kPortBluetoothAdapter, kPortBluetooth, kPortNetLan, kPortNetWifi, kPortParallelSerial}},
    {"Hollisbrook", {kPortBluetoothAdapter, kPortBluetooth, kPortNetLan, kPortNetWifi, kPortParallelSerial}},
    {"Quorvy", {kPortBluetoothAdapter, kPortNetLan, kPortNetWifi, kPortParallelSerial, -1}},
    {"Morvex", {kPortBluetoothAdapter, kPortParallelSerial, -1, -1, -1}},
    {"Pelloric", {kPortBluetoothAdapter, kPortNetLan, kPortNetWifi, kPortParallelSerial, -1}},
};

namespace {

// The brands whose port page shows no hint about the custom option.
constexpr const char* kNoHintBrands[] = {"Tessavrine", "Morvex"};

}  // namespace

bool PortHiddenFor(std::string_view manufacturer, int32_t portType) {
  for (const PortHidingRule& rule : kPortHidingRules) {
    if (manufacturer != rule.manufacturer) continue;
    for (int32_t hidden : rule.hiddenPortTypes)
      if (hidden == portType) return true;
  }
  return false;
}

void CFormPrinterPort::Init() { ApplyManufacturer(); }

void CFormPrinterPort::ApplyManufacturer() {
  const std::string& brand = State().op.profile.Name;
  if (applied_ && brand == shownFor_) return;
  applied_ = true;
  shownFor_ = brand;
  for (const PortOption& o : kPortOptions) {
    ui::Option* option = Find<ui::Option>(o.option);
    if (option == nullptr) continue;
    // Every kind is offered (and enabled) unless the brand hides it.
    bool shown = !PortHiddenFor(brand, o.portType);
    option->SetEnabled(true);
    option->SetVisible(shown);
    if (ui::Control* row = Find<ui::Control>(o.row)) row->SetVisible(shown);
  }
}

void CFormPrinterPort::Enter() {
  OperationState& op = State().op;
  // The brand may have changed on the manufacturer page since the window was built.
  ApplyManufacturer();
  bool hint = true;
  for (const char* brand : kNoHintBrands) hint = hint && op.profile.Name != brand;
  if (ui::Control* label = Find<ui::Control>("label_form_printer_port_msg2")) label->SetVisible(hint);
  SelectSelf();
  if (op.profile.DefaultSetupPortType >= 0) op.SetupPortType = op.profile.DefaultSetupPortType;
  for (const PortOption& o : kPortOptions) {
    if (o.portType != op.SetupPortType) continue;
    if (ui::Option* option = Find<ui::Option>(o.option)) option->Selected(true, false);
  }
}

void CFormPrinterPort::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs("btn_form_printer_port_next")) {
    Next();
  } else if (notify.SenderIs("btn_form_printer_port_pre")) {
    EnterPage("form_main");
  } else if (notify.SenderIs("btn_form_printer_port_cancel")) {
    CloseWizard();
  }
}

void CFormPrinterPort::OnSelectChanged(const ui::Notify& notify) {
  if (notify.wParam != 1) return;
  for (const PortOption& o : kPortOptions) {
    if (!notify.SenderIs(o.option)) continue;
    State().op.SetupPortType = o.portType;
    wizard::WriteSetupInt(kSettingSetupPortType, o.portType);
    return;
  }
}

void CFormPrinterPort::Next() {
  wizard::CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  switch (State().op.SetupPortType) {
    case kPortNetWifi:
    case kPortNetLan:
      if (auto* page = frame->Page<CFormPrinterMode2>()) page->Fill();
      frame->SelectPage("form_printer_mode2");
      break;
    case kPortBluetooth:
      EnterPage("form_printer_bluetooth");
      break;
    case kPortParallelSerial:
    case kPortCustom:
      if (auto* page = frame->Page<CFormCustomPrinterMode>()) page->Fill();
      frame->SelectPage("form_custom_printer_mode");
      State().devices.changed = 1;
      if (wizard::CUsbRescan* rescan = frame->UsbRescan()) rescan->StartRescanTimer(true);
      break;
    default:
      EnterPage("form_printer_search");
      break;
  }
}

}  // namespace velmora::pages
