#include "pages/setup/form_printer_port.h"

#include <string>

#include "base/connection_kinds.h"
#include "engine/operation_state.h"
#include "wizard/main_frame.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

namespace {

// The brands whose port page shows no hint about the custom option.
constexpr const char* kNoHintBrands[] = {"Tessavrine", "Morvex"};

}  // namespace

void CFormPrinterPort::Init() { ApplyManufacturer(); }

void CFormPrinterPort::ApplyManufacturer() {
  const std::string& brand = State().op.profile.Name;
  if (applied_ && brand == shownFor_) return;
  applied_ = true;
  shownFor_ = brand;
  for (const base::ConnectionKind& kind : base::ConnectionKinds()) {
    ui::Option* option = Find<ui::Option>(kind.portOption);
    if (option == nullptr) continue;
    // Every kind is offered (and enabled) unless the brand hides it.
    bool shown = !base::HiddenForBrand(kind, brand);
    option->SetEnabled(true);
    option->SetVisible(shown);
    if (ui::Control* row = Find<ui::Control>(kind.portRow)) row->SetVisible(shown);
  }
}

void CFormPrinterPort::Enter() {
  engine::OperationState& op = State().op;
  // The brand may have changed on the manufacturer page since the window was built.
  ApplyManufacturer();
  bool hint = true;
  for (const char* brand : kNoHintBrands) hint = hint && op.profile.Name != brand;
  if (ui::Control* label = Find<ui::Control>("label_form_printer_port_msg2")) label->SetVisible(hint);
  SelectSelf();
  if (op.profile.DefaultSetupPortType >= 0) op.SetupPortType = op.profile.DefaultSetupPortType;
  if (const base::ConnectionKind* kind = base::FindConnectionKind(op.SetupPortType)) {
    if (ui::Option* option = Find<ui::Option>(kind->portOption)) option->Selected(true, false);
  }
}

void CFormPrinterPort::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs("btn_form_printer_port_next")) {
    Next();
  } else if (notify.SenderIs("btn_form_printer_port_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_port_cancel")) {
    CloseWizard();
  }
}

void CFormPrinterPort::OnSelectChanged(const ui::Notify& notify) {
  if (notify.wParam != 1) return;
  for (const base::ConnectionKind& kind : base::ConnectionKinds()) {
    if (!notify.SenderIs(kind.portOption)) continue;
    State().op.SetupPortType = kind.kind;
    wizard::WriteSetupInt(kSettingSetupPortType, kind.kind);
    return;
  }
}

void CFormPrinterPort::Next() {
  wizard::CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  Go(wizard::Move::Next);
  const base::ConnectionKind* kind = base::FindConnectionKind(State().op.SetupPortType);
  if (kind == nullptr || !kind->rescanWhileChoosingModel) return;
  // The model page shows which models are plugged in: the first tick refreshes it.
  State().devices.changed = 1;
  if (wizard::CUsbRescan* rescan = frame->UsbRescan()) rescan->StartRescanTimer(true);
}

}  // namespace velmora::pages
