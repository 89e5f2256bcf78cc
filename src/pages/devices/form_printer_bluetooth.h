// CFormPrinterBluetooth: the Bluetooth page, listing the Bluetooth printers in range.
// Entering it empties the list and the shared device list, raises the search flag and
// starts a Bluetooth search thread, which hands each printer it finds to this page by
// the synchronous message 1127; Back, Next and Cancel lower the flag, and the thread
// ends at its next look at it.
// Layout "form_printer_bluetooth.xml".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "devices/bluetooth_search.h"
#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

inline constexpr const char* kBluetoothGrid = "grid_printer_bluetooth";

class CFormPrinterBluetooth : public wizard::CWizardPage {
 public:
  CFormPrinterBluetooth() : wizard::CWizardPage("form_printer_bluetooth") {}
  // Lowers the flags of every search still running and waits for their threads.
  ~CFormPrinterBluetooth() override;
  void Init() override;
  // Empties the list, starts the background Bluetooth search.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  // Message 1127 (sent by the search thread).
  bool OnWindowMessage(ui::Message& message) override;

  // The search flag: 1 while the current search is to go on.
  bool Searching() const { return current_ != nullptr && current_->searching != 0; }
  // Finds handed to the page by message 1127 since it was built.
  int FindsReceived() const { return findsReceived_; }

 private:
  // One search: its flag and its thread. The thread holds the search; the page keeps
  // the record so that it can lower the flag and, once the thread has finished (or
  // when the page goes), join it.
  struct Search {
    std::atomic<int> searching{1};
    int64_t serial = 0;  // the second parameter of its messages 1127
    std::atomic<bool> finished{false};
    std::unique_ptr<devices::CThreadBluetoothSearch> search;
    std::thread thread;
  };
  void StopSearch();
  // Joins the threads of searches that have finished.
  void ReapFinished();
  void AddRow(size_t deviceIndex);

  ui::Grid* grid_ = nullptr;
  std::vector<std::unique_ptr<Search>> searches_;
  Search* current_ = nullptr;
  int findsReceived_ = 0;
  int64_t lastSerial_ = 0;
};

}  // namespace velmora::pages
