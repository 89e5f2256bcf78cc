/*
 * Lists the spooler's port monitors in a grid with one tick and adds a port through the ticked
 * monitor. OnInit fills the grid once, and a grid click moves the single tick. Add Port calls the
 * spooler with the first ticked monitor, sets portAdded_ on success and leaves the dialog open.
 * Cancel closes with 0.
 */
#include "pages/setup/dlg_port_monitor_list.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/spooler.h"
#include "ui/controls/controls.h"
#include "ui/toolkit.h"

namespace velmora::pages {

namespace {
constexpr int kColumnTick = 0;
constexpr int kColumnMonitor = 1;
}  // namespace

CDlgPortMonitorList::CDlgPortMonitorList() { SetWindowClassName("DlgPortMonitorList"); }

int CDlgPortMonitorList::Run(ui::Window* owner) { return DoModal(kDlgPortMonitorListLayout, owner); }

void CDlgPortMonitorList::OnInit() {
  grid_ = Find<ui::Grid>(kPortMonitorGrid);
  if (grid_ == nullptr) return;
  grid_->SetColumnCellType(kColumnTick, ui::CellType::CheckBox);
  grid_->ClearRows();
  std::vector<platform::MonitorInfo2> monitors;
  if (platform::Current().spooler->EnumMonitors(monitors) == platform::kOk) {
    for (const platform::MonitorInfo2& m : monitors) {
      const int row = grid_->AppendRow();
      grid_->SetCellText(row, kColumnMonitor, m.name);
    }
  }
  grid_->Refresh();
}

void CDlgPortMonitorList::AddPort() {
  if (grid_ == nullptr) return;
  // Data rows are numbered from 1. The return ends the loop at the first ticked row, so one click
  // makes at most one AddPort call.
  for (int row = 1; row <= grid_->DataRowCount(); ++row) {
    if (!grid_->CellChecked(row, kColumnTick)) continue;
    ui::Toolkit* toolkit = GetToolkit();
    const platform::NativeWindow owner = toolkit != nullptr ? toolkit->NativeHandle(*this) : platform::kNoOwner;
    if (platform::Current().spooler->AddPort(owner, grid_->CellText(row, kColumnMonitor)) == platform::kOk)
      portAdded_ = true;
    return;
  }
}

void CDlgPortMonitorList::OnNotify(const ui::Notify& notify) {
  if (notify.kind != ui::NotifyKind::Click) return;
  if (grid_ != nullptr && notify.sender == grid_) {
    const int row = static_cast<int>(notify.wParam);
    // The clicked row comes in wParam. A header or out-of-range row changes nothing, so the tick
    // stays where it was.
    if (row < 1 || row > grid_->DataRowCount()) return;
    grid_->UncheckAll(kColumnTick);
    grid_->SetCellChecked(row, kColumnTick, true);
  } else if (notify.SenderIs("btn_add_port")) {
    AddPort();
  } else if (notify.SenderIs("btn_cancel")) {
    Close(0);
  }
}

}  // namespace velmora::pages
