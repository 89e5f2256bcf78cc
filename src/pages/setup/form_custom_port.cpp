/*
 * Builds the custom port page: a grid of the spooler's ports, where the ticked row mirrors the
 * shared selection's portName. Fill rebuilds the grid from EnumPorts when the page is entered and
 * after a port is added or deleted, keeping ticked the port the selection names, or "FILE:" when
 * it names none. TickRow clears every tick before setting one and writes the chosen port into the
 * selection. The delete and configure buttons act on the ticked port through the spooler, and
 * adding a port goes through the port monitor dialog, after which the list is rebuilt.
 */
#include "pages/setup/form_custom_port.h"

#include <vector>

#include "base/translate.h"
#include "common/text.h"
#include "engine/operation_state.h"
#include "platform/platform.h"
#include "platform/spooler.h"
#include "platform/system.h"
#include "ui/toolkit.h"
#include "pages/setup/dlg_port_monitor_list.h"
#include "wizard/main_frame.h"

namespace velmora::pages {

namespace {

// Pairs a port type flag with the text the type column shows for it; the order of the table is the
// order of the texts.
struct PortTypeFlag {
  uint32_t flag;
  const char* text;
};
constexpr PortTypeFlag kPortTypeFlags[] = {
    {platform::kPortTypeWrite, "+w"},
    {platform::kPortTypeRead, "+r"},
    {platform::kPortTypeRedirected, "+d"},
    {platform::kPortTypeNetAttached, "+n"},
};

// Name prefixes kept for a connection kind whose onlyLocalPorts is set; they are matched without
// regard to case.
constexpr const char* kParallelSerialPrefixes[] = {"LPT", "COM"};

// Grid columns after the tick column.
constexpr int kColumnTick = 0;
constexpr int kColumnPort = 1;
constexpr int kColumnMonitor = 2;
constexpr int kColumnType = 3;
constexpr int kColumnDescription = 4;

}  // namespace

// Appends the text of each set flag in table order, so a port with the write and read flags gives
// "+w+r"; a type with none of the four flags gives an empty string.
std::string PortTypeText(uint32_t portType) {
  std::string out;
  for (const PortTypeFlag& f : kPortTypeFlags)
    if ((portType & f.flag) != 0) out += f.text;
  return out;
}

// An unknown kind, or one without onlyLocalPorts, keeps every port; otherwise only names starting
// with a prefix pass, so "com3" is kept and "FILE:" is dropped.
bool ListsPortForKind(std::string_view portName, int32_t portKind) {
  const base::ConnectionKind* kind = base::FindConnectionKind(portKind);
  if (kind == nullptr || !kind->onlyLocalPorts) return true;
  for (const char* prefix : kParallelSerialPrefixes)
    if (text::StartsWithNoCase(portName, prefix)) return true;
  return false;
}

void CFormCustomPort::Init() {
  grid_ = Find<ui::Grid>(kCustomPortGrid);
  // Column 0 holds check boxes; the other columns stay text.
  if (grid_ != nullptr) grid_->SetColumnCellType(kColumnTick, ui::CellType::CheckBox);
  // The port manager button is hidden each time the page initialises.
  if (auto* manager = Find<ui::Control>("btn_port_manager")) manager->SetVisible(false);
}

void CFormCustomPort::Enter() {
  Fill();
  SelectSelf();
}

void CFormCustomPort::Fill() {
  // Without a grid or a frame the list is left as it was.
  if (grid_ == nullptr || Frame() == nullptr) return;
  grid_->ClearRows();
  engine::OperationState& op = State().op;
  // With no port chosen yet, "FILE:" is ticked, and the selection takes it, so that
  // what the page shows ticked is what Next goes on with.
  const bool noPort = op.selection.portName.empty();
  const std::string wanted = noPort ? std::string(kDefaultCustomPort) : op.selection.portName;
  std::vector<platform::PortInfo2> ports;
  // A failing enumeration leaves the grid empty but still refreshed.
  if (platform::Current().spooler->EnumPorts(ports) == platform::kOk) {
    for (const platform::PortInfo2& port : ports) {
      // The filter uses the kind stored in SetupPortType.
      if (!ListsPortForKind(port.portName, op.SetupPortType)) continue;
      const int row = grid_->AppendRow();
      grid_->SetCellText(row, kColumnPort, port.portName);
      grid_->SetCellText(row, kColumnMonitor, port.monitorName);
      grid_->SetCellText(row, kColumnType, PortTypeText(port.portType));
      grid_->SetCellText(row, kColumnDescription, port.description);
      // Exact, case-sensitive match against the wanted name.
      if (port.portName == wanted) {
        grid_->SetCellChecked(row, kColumnTick, true);
        grid_->SelectRow(row);
        // The selection is written only when the default port is really listed; if the kind
        // filters "FILE:" out, nothing is ticked and portName stays empty.
        if (noPort) op.selection.portName = port.portName;
      }
    }
  }
  grid_->Refresh();
}

std::string CFormCustomPort::TickedPort() const {
  if (grid_ == nullptr) return {};
  // Rows are 1-based and the first ticked row wins.
  for (int row = 1; row <= grid_->DataRowCount(); ++row)
    if (grid_->CellChecked(row, kColumnTick)) return grid_->CellText(row, kColumnPort);
  return {};
}

void CFormCustomPort::TickRow(int row) {
  // An out-of-range row, such as a bad wParam, leaves ticks and selection untouched.
  if (grid_ == nullptr || row < 1 || row > grid_->DataRowCount()) return;
  grid_->UncheckAll(kColumnTick);
  grid_->SetCellChecked(row, kColumnTick, true);
  State().op.selection.portName = grid_->CellText(row, kColumnPort);
}

int CFormCustomPort::ShowMessage(const std::string& text, uint32_t flags) {
  ui::Window* window = GetWindow();
  ui::Toolkit* toolkit = window != nullptr ? window->GetToolkit() : nullptr;
  // Without a window or toolkit no box is shown and kIdCancel is returned, which DeleteTickedPort
  // treats as a refusal.
  if (toolkit == nullptr) return platform::kIdCancel;
  return toolkit->MessageBox(window, text, window->Title(), flags);
}

void CFormCustomPort::DeleteTickedPort() {
  const std::string port = TickedPort();
  if (port.empty()) return;
  const std::string ask =
      text::FormatOr(base::Translate(kAskDeletePortFormat), kAskDeletePortFormat, {port});
  if (ShowMessage(ask, platform::kMbOkCancel) != platform::kIdOk) return;
  const uint32_t rc = platform::Current().spooler->DeletePort(OwnerWindow(), port);
  if (rc == platform::kOk) {
    // The selection does not keep naming a port that is gone.
    std::string& chosen = State().op.selection.portName;
    // Compared without regard to case, so a selection of "com1" is cleared when "COM1" is deleted.
    if (text::EqualsNoCase(chosen, port)) chosen.clear();
    ShowMessage(text::FormatOr(base::Translate(kDeletePortSuccessFormat), kDeletePortSuccessFormat, {port}),
                platform::kMbOk);
    // With the selection cleared, Fill ticks "FILE:" again if it is listed.
    Fill();
  } else {
    // On failure the grid is not refilled; the message carries the code both as a number and as
    // the system's text for it.
    ShowMessage(text::FormatOr(base::Translate(kDeletePortFailedFormat), kDeletePortFailedFormat,
                               {port, static_cast<int>(rc), platform::Current().system->ErrorText(rc)}),
                platform::kMbOk);
  }
}

void CFormCustomPort::ConfigureTickedPort() {
  const std::string port = TickedPort();
  if (port.empty()) return;
  platform::Current().spooler->ConfigurePort(OwnerWindow(), port);
}

void CFormCustomPort::AddPort() {
  CDlgPortMonitorList dialog;
  dialog.Run(GetWindow());
  // The list is refilled only when the dialog reports a successful add.
  if (dialog.PortAdded()) Fill();
}

void CFormCustomPort::OnClick(const ui::Notify& notify) {
  // The grid is matched by pointer before any button name, and its wParam is taken as the clicked
  // row.
  if (grid_ != nullptr && notify.sender == grid_) {
    TickRow(static_cast<int>(notify.wParam));
  } else if (notify.SenderIs("btn_add_port")) {
    AddPort();
  } else if (notify.SenderIs("btn_delete_port")) {
    DeleteTickedPort();
  } else if (notify.SenderIs("btn_configure_port")) {
    ConfigureTickedPort();
  } else if (notify.SenderIs("btn_form_custom_port_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_custom_port_next")) {
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_custom_port_cancel")) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
