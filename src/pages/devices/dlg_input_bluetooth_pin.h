// The Bluetooth PIN dialog: one edit bound to the PIN text; OK saves the edit into
// the PIN and ends with 1, Cancel ends without saving.
#pragma once

#include <string>

#include "ui/dialog.h"
#include "ui/window.h"

namespace velmora::pages {

inline constexpr const char* kDlgInputBluetoothPinLayout = "DlgInputBluetoothPin.xml";
inline constexpr int kPinDialogOk = 1;
inline constexpr int kPinDialogCancel = 2;

class CDlgInputBluetoothPin : public ui::Dialog {
 public:
  // `pin`: the PIN text the edit shows and OK writes.
  explicit CDlgInputBluetoothPin(std::string& pin);
  // Runs the dialog modally over `owner`; 1 for OK.
  int Run(ui::Window* owner);

 protected:
  void OnInit() override;
  void OnNotify(const ui::Notify& notify) override;

 private:
  std::string& pin_;
};

}  // namespace velmora::pages
