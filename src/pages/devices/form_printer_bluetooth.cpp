#include "pages/devices/form_printer_bluetooth.h"

#include <chrono>
#include <string>

#include "wizard/views/loading_frames.h"
#include "devices/printer_devices.h"
#include "platform/bluetooth_types.h"
#include "ui/toolkit.h"
#include "wizard/main_frame.h"
#include "wizard/worker_sinks.h"

namespace velmora::pages {

CFormPrinterBluetooth::~CFormPrinterBluetooth() {
  // Each thread ends at its next look at the flag. One that waits in its message 1127
  // to the main window (which is gone by now) is released when the toolkit's queue
  // reaches the message, so the queue is answered while waiting.
  for (auto& s : searches_) s->searching = 0;
  for (auto& s : searches_) {
    while (!s->finished) {
      ui::Toolkit* toolkit = ui::Toolkit::Current();
      if (toolkit != nullptr && toolkit->IsUiThread()) {
        toolkit->WaitForPosted(std::chrono::milliseconds(10));
        toolkit->DispatchPosted();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    if (s->thread.joinable()) s->thread.join();
  }
}

void CFormPrinterBluetooth::Init() {
  grid_ = Find<ui::Grid>(kBluetoothGrid);
  if (grid_ != nullptr) grid_->SetColumnCellType(0, ui::CellType::CheckBox);
  wizard::AddLoadingFrames(Find<ui::AnimPicture>("pic_loading_search_bluetooth"));
}

void CFormPrinterBluetooth::Enter() {
  SelectSelf();
  if (grid_ != nullptr) {
    grid_->ClearRows();
    grid_->Refresh();
  }
  State().devices.list.clear();
  StopSearch();
  ReapFinished();
  ui::Window* window = GetWindow();
  if (window == nullptr) return;
  auto search = std::make_unique<Search>();
  Search* s = search.get();
  s->serial = ++lastSerial_;
  s->search = std::make_unique<devices::CThreadBluetoothSearch>(s->searching, wizard::SendBluetoothFound(window->Handle(), s->serial));
  s->thread = std::thread([s] {
    s->search->Run();
    s->finished = true;
  });
  current_ = s;
  searches_.push_back(std::move(search));
}

void CFormPrinterBluetooth::StopSearch() {
  if (current_ != nullptr) current_->searching = 0;
  current_ = nullptr;
}

void CFormPrinterBluetooth::ReapFinished() {
  for (auto it = searches_.begin(); it != searches_.end();) {
    Search& s = **it;
    if (s.finished && &s != current_) {
      if (s.thread.joinable()) s.thread.join();
      it = searches_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CFormPrinterBluetooth::OnWindowMessage(ui::Message& message) {
  // The wizard closes: the search ends (the close goes on to the others).
  if (message.id == ui::kMsgClose) {
    StopSearch();
    return false;
  }
  if (message.id != devices::kMsgBluetoothPrinterFound) return false;
  ++findsReceived_;
  const auto* device = message.payload.Get<platform::BluetoothDeviceInfo>();
  // Only finds of the search that runs now are taken: one that arrives after the user
  // left the page (its thread had not looked at the flag yet) is not, as the device
  // list may serve another port kind by now, nor one of an earlier visit.
  if (message.wParam != 1 || device == nullptr || !Searching() || message.lParam != current_->serial) return true;
  auto& list = State().devices.list;
  if (devices::AcceptFoundPrinter(list, *device)) AddRow(list.size() - 1);
  return true;
}

void CFormPrinterBluetooth::AddRow(size_t deviceIndex) {
  if (grid_ == nullptr) return;
  const catalogue::DriverModelRecord& device = State().devices.list[deviceIndex];
  const int row = grid_->AppendRow();
  grid_->SetRowTag(row, static_cast<int64_t>(deviceIndex));
  grid_->SetRowUserData(row, std::to_string(deviceIndex));
  grid_->SetCellText(row, 1, device.bluetoothInfo.name);
  grid_->SetCellText(row, 2, device.bluetoothAddress);
  grid_->Refresh();
}

void CFormPrinterBluetooth::OnClick(const ui::Notify& notify) {
  if (grid_ != nullptr && notify.sender == grid_) {
    const int row = grid_->CurrentRow();
    if (row < 1 || row > grid_->DataRowCount()) return;
    const int64_t index = grid_->RowTag(row);
    auto& list = State().devices.list;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    grid_->UncheckAll(0);
    grid_->SetCellChecked(row, 0, true);
    const catalogue::DriverModelRecord& device = list[static_cast<size_t>(index)];
    catalogue::DriverModelRecord& selection = State().op.selection;
    selection.bluetoothInfo = device.bluetoothInfo;
    selection.modelName = device.modelName;
    selection.bluetoothAddress = device.bluetoothAddress;
  } else if (notify.SenderIs("btn_form_printer_bluetooth_pre")) {
    StopSearch();
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_bluetooth_next")) {
    StopSearch();
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_printer_bluetooth_cancel")) {
    StopSearch();
    CloseWizard();
  }
}

}  // namespace velmora::pages
