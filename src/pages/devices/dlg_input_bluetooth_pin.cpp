/*
 * Shows a caller-owned PIN string in an edit. OK writes the edit back into it and closes with
 * kPinDialogOk; Cancel closes with kPinDialogCancel and leaves it unchanged.
 */
#include "pages/devices/dlg_input_bluetooth_pin.h"

#include "common/text.h"
#include "ui/controls/controls.h"

namespace velmora::pages {

CDlgInputBluetoothPin::CDlgInputBluetoothPin(std::string& pin) : pin_(pin) {
  SetWindowClassName("DlgInputBluetoothPin");
}

int CDlgInputBluetoothPin::Run(ui::Window* owner) { return DoModal(kDlgInputBluetoothPinLayout, owner); }

void CDlgInputBluetoothPin::OnInit() {
  if (auto* edit = Find<ui::Edit>("text_pin")) edit->SetText(pin_);
}

void CDlgInputBluetoothPin::OnNotify(const ui::Notify& notify) {
  // Other notifications and clicks with no sender are ignored, and button names are matched
  // without regard to case.
  if (notify.kind != ui::NotifyKind::Click || notify.sender == nullptr) return;
  const std::string& name = notify.sender->Name();
  if (text::EqualsNoCase(name, "btn_ok")) {
    if (auto* edit = Find<ui::Edit>("text_pin")) pin_ = edit->Text();
    Close(kPinDialogOk);
  } else if (text::EqualsNoCase(name, "btn_cancel")) {
    Close(kPinDialogCancel);
  }
}

}  // namespace velmora::pages
